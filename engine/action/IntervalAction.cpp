#include "action/IntervalAction.h"

#include <algorithm>

namespace keel {

bool IntervalAction::initWithDuration(float duration, const char* actionName)
{
    duration_ = checkedDuration(duration, actionName);
    return true;
}

void IntervalAction::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

bool IntervalAction::isDone() const
{
    return elapsed_ + TIME_EPSILON >= static_cast<double>(duration_);
}

float IntervalAction::advance(float dt)
{
    elapsed_ += dt > 0.0F ? dt : 0.0F;  // negative or NaN: no time
    const float t = isDone() ? 1.0F : static_cast<float>(elapsed_ / static_cast<double>(duration_));
    update(t);
    // update() may have lengthened the action (a homing move that found a new target).
    if (!isDone()) {
        return 0.0F;
    }
    return static_cast<float>(std::max(elapsed_ - static_cast<double>(duration_), 0.0));
}

}  // namespace keel
