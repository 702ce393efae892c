/*
 * Turns the target by a signed angle measured from the rotation read at the start.
 */
#include "action/RotateBy.h"

#include "scene/Node.h"

namespace keel {

Ref<RotateBy> RotateBy::create(float duration, float degrees)
{
    return makeObject<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees)
{
    angle_ = degrees;
    return initWithDuration(duration, "RotateBy");
}

void RotateBy::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    startAngle_ = target->getRotation();
}

void RotateBy::update(float t)
{
    if (target_ != nullptr) {
        // Set from the start angle, so rotation changes made by others between steps are
        // overwritten, unlike in MoveBy. From 30 by 90 degrees, t = 0.5 gives 75.
        target_->setRotation(startAngle_ + angle_ * t);
    }
}

Ref<Action> RotateBy::clone() const
{
    return create(duration_, angle_);
}

Ref<FiniteTimeAction> RotateBy::reverse() const
{
    return create(duration_, -angle_);
}

}  // namespace keel
