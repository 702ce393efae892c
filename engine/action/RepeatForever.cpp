/*
 * Restarts one inner action each time it ends, passing leftover time straight into the next run.
 * It takes raw seconds through step() and has no duration, so it cannot itself be put in a
 * sequence or a repeat.
 */
#include "action/RepeatForever.h"

#include "core/Log.h"

namespace keel {

Ref<RepeatForever> RepeatForever::create(const Ref<FiniteTimeAction>& action)
{
    return makeObject<RepeatForever>(action);
}

bool RepeatForever::init(const Ref<FiniteTimeAction>& action)
{
    if (action == nullptr) {
        log("keel: RepeatForever needs an action");
        return false;
    }
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    innerStarted_ = false;
}

void RepeatForever::stop()
{
    // A run is open only between its start and its end in step(), so the inner action is not
    // stopped twice.
    if (innerStarted_) {
        inner_->stop();
        innerStarted_ = false;
    }
    Action::stop();
}

void RepeatForever::step(float dt)
{
    float remaining = dt > 0.0F ? dt : 0.0F;
    FiniteTimeAction* inner = inner_.get();  // never changes after init
    // With runs of 0.25 s and a dt of 0.6, two runs finish and a third starts with about 0.1. If
    // the limit is reached, the time still left is dropped.
    for (int run = 0; run < MAX_RUNS_PER_STEP; ++run) {
        if (!innerStarted_) {
            inner->startWithTarget(target_);
            innerStarted_ = true;
        }
        remaining = inner->advance(remaining);
        if (target_ == nullptr || !inner->isDone()) {
            return;
        }
        inner->stop();
        innerStarted_ = false;
        // An action without length hands back all the time it is given, so without the second test
        // it would run up to the limit in each frame.
        if (remaining <= 0.0F || inner->getDuration() <= 0.0F) {
            return;  // the next run starts with the next frame's time
        }
    }
}

Ref<Action> RepeatForever::clone() const
{
    return create(inner_->cloneFinite());
}

Ref<RepeatForever> RepeatForever::reverse() const
{
    const Ref<FiniteTimeAction> back = inner_->reverse();
    if (!back) {
        log("keel: RepeatForever of an action without a reverse; no reverse");
        return nullptr;
    }
    return create(back);
}

}  // namespace keel
