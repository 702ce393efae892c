/*
 * Switches the target's visibility by where the time falls within a blink. The visibility saved at
 * the start is put back both by update at t = 1 and by stop, which covers a run cut short.
 */
#include "action/Blink.h"

#include <cmath>

#include "scene/Node.h"

namespace keel {

Ref<Blink> Blink::create(float duration, unsigned blinks)
{
    return makeObject<Blink>(duration, blinks);
}

bool Blink::init(float duration, unsigned blinks)
{
    blinks_ = blinks;
    return initWithDuration(duration, "Blink");
}

void Blink::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t)
{
    if (target_ == nullptr || blinks_ == 0) {
        return;
    }
    if (t >= 1.0F) {
        target_->setVisible(originalVisible_);
        return;
    }
    // With 2 blinks a slice is 0.5: t = 0.1 is hidden, t = 0.3 is shown, and t = 0.6 leaves 0.1,
    // hidden again.
    const float slice = 1.0F / static_cast<float>(blinks_);
    target_->setVisible(std::fmod(t, slice) > slice / 2.0F);
}

void Blink::stop()
{
    if (target_ != nullptr && blinks_ > 0) {
        target_->setVisible(originalVisible_);
    }
    IntervalAction::stop();
}

Ref<Action> Blink::clone() const
{
    return create(duration_, blinks_);
}

Ref<FiniteTimeAction> Blink::reverse() const
{
    return create(duration_, blinks_);
}

}  // namespace keel
