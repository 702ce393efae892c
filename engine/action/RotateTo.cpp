/*
 * Picks the shorter signed turn when the action starts, then follows it until the last step sets
 * the goal itself.
 */
#include "action/RotateTo.h"

#include <cmath>

#include "scene/Node.h"

namespace keel {

Ref<RotateTo> RotateTo::create(float duration, float degrees)
{
    return makeObject<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees)
{
    angle_ = degrees;
    return initWithDuration(duration, "RotateTo");
}

void RotateTo::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    startAngle_ = target->getRotation();
    // From 10 to 350 the difference is 340, which becomes -20.
    turn_ = std::remainder(angle_ - startAngle_, 360.0F);
}

void RotateTo::update(float t)
{
    if (target_ == nullptr) {
        return;
    }
    // The sum may end whole turns away from the goal: here 10 - 20 = -10, where 350 was asked for.
    target_->setRotation(t >= 1.0F ? angle_ : startAngle_ + turn_ * t);
}

Ref<Action> RotateTo::clone() const
{
    return create(duration_, angle_);
}

}  // namespace keel
