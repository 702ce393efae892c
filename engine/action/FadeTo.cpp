/*
 * Blends the target's opacity from the value read at the start to a fixed goal, computing each
 * step afresh from those two ends, so rounding does not build up.
 */
#include "action/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "scene/Node.h"

namespace keel {

Ref<FadeTo> FadeTo::create(float duration, uint8_t opacity)
{
    return makeObject<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity)
{
    toOpacity_ = opacity;
    return initWithDuration(duration, "FadeTo");
}

void FadeTo::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    fromOpacity_ = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (target_ == nullptr) {
        return;
    }
    // From 200 to 100 at t = 0.25 this gives 200 - 100 * 0.25 = 175. A t above 1 counts as 1.
    const float value = static_cast<float>(fromOpacity_) +
                        (static_cast<float>(toOpacity_) - static_cast<float>(fromOpacity_)) * std::min(t, 1.0F);
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
}

Ref<Action> FadeTo::clone() const
{
    return create(duration_, toOpacity_);
}

}  // namespace keel
