/*
 * Wraps one interval action and passes start, step, stop and completion on to it, changing only
 * the time it is given, so init must have stored that action before anything else is called.
 */
#include "action/SpeedAction.h"

#include "core/Log.h"

namespace keel {

Ref<SpeedAction> SpeedAction::create(const Ref<IntervalAction>& action, float speed)
{
    return makeObject<SpeedAction>(action, speed);
}

bool SpeedAction::init(const Ref<IntervalAction>& action, float speed)
{
    if (action == nullptr) {
        log("keel: SpeedAction needs an action");
        return false;
    }
    inner_ = action;
    setSpeed(speed);
    return true;
}

void SpeedAction::setSpeed(float speed)
{
    // The comparison is false for NaN as well, so that also ends up as 0.
    speed_ = speed > 0.0F ? speed : 0.0F;
}

void SpeedAction::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void SpeedAction::stop()
{
    if (target_ != nullptr) {
        inner_->stop();
    }
    Action::stop();
}

void SpeedAction::step(float dt)
{
    inner_->advance(dt * speed_);
}

bool SpeedAction::isDone() const
{
    return inner_->isDone();
}

Ref<Action> SpeedAction::clone() const
{
    const Ref<FiniteTimeAction> copy = inner_->cloneFinite();
    return create(static_cast<IntervalAction*>(copy.get()), speed_);
}

Ref<SpeedAction> SpeedAction::reverse() const
{
    const Ref<FiniteTimeAction> back = inner_->reverse();
    // The cast yields null both when there is no reverse and when the reverse is not an interval
    // action, so one check covers the two cases.
    auto* interval = dynamic_cast<IntervalAction*>(back.get());
    if (interval == nullptr) {
        log("keel: SpeedAction of an action without a reverse; no reverse");
        return nullptr;
    }
    return create(interval, speed_);
}

}  // namespace keel
