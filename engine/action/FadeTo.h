// Changes its target's opacity (0 … 255) to a value over a duration, linearly, rounded to
// the nearest step; it ends with exactly the opacity given. FadeIn and FadeOut are the
// two ends, each the reverse of the other.
#pragma once

#include <cstdint>

#include "action/IntervalAction.h"

namespace keel {

class FadeTo : public IntervalAction {
public:
    static Ref<FadeTo> create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override;

    uint8_t getToOpacity() const { return toOpacity_; }

protected:
    uint8_t fromOpacity_ = 255;
    uint8_t toOpacity_ = 255;
};

}  // namespace keel
