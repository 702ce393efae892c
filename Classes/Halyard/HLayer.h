// One of the five stacked layers on the game's one scene. A layer is transparent to touches:
// it declines every touch and registers no listener, so touches reach the containers on it.
#pragma once

#include <cstdint>

#include "scene/Layer.h"

class HLayer : public keel::Layer {
public:
    static keel::Ref<HLayer> create(uint16_t layerId);
    using keel::Layer::init;
    bool init(uint16_t id);

    uint16_t getLayerId() const { return layerId; }

    bool onTouchBegan(keel::Touch* touch) override;
    void onTouchMoved(keel::Touch* touch) override;
    void onTouchEnded(keel::Touch* touch) override;

private:
    uint16_t layerId = 0;  // 0 … 4
};
