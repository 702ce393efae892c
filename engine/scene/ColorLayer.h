// A layer filled with one colour (the node's colour and opacity).
#pragma once

#include "render/DrawList.h"
#include "scene/Layer.h"

namespace keel {

class ColorLayer : public Layer {
public:
    static Ref<ColorLayer> create(const Rgba& color);
    static Ref<ColorLayer> create(const Rgba& color, float width, float height);
    bool init() override;
    bool init(const Rgba& color);
    bool init(const Rgba& color, float width, float height);

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace keel
