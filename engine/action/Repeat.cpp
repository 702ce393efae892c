/*
 * Drives one inner action through a counted number of runs, starting and stopping it around each.
 * The run count decides when the repeat is done; elapsed_ only tells update() how much time is
 * still to be fed to advance().
 */
#include "action/Repeat.h"

#include <algorithm>

#include "core/Log.h"

namespace keel {

Ref<Repeat> Repeat::create(const Ref<FiniteTimeAction>& action, unsigned times)
{
    return makeObject<Repeat>(action, times);
}

bool Repeat::init(const Ref<FiniteTimeAction>& action, unsigned times)
{
    if (action == nullptr) {
        log("keel: Repeat needs an action");
        return false;
    }
    inner_ = action;
    times_ = times;
    // A snapshot: three runs of 0.5 s give 1.5 s, and a later change to the inner action's length
    // does not alter it.
    return initWithDuration(action->getDuration() * static_cast<float>(times), "Repeat");
}

void Repeat::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    count_ = 0;
    innerStarted_ = false;
}

void Repeat::stop()
{
    // The inner action is stopped only if a run is open; between runs advance() has already
    // stopped it.
    if (innerStarted_) {
        inner_->stop();
        innerStarted_ = false;
    }
    IntervalAction::stop();
}

float Repeat::advance(float dt)
{
    dt = dt > 0.0F ? dt : 0.0F;  // negative or NaN: no time
    elapsed_ += dt;
    float remaining = dt;
    FiniteTimeAction* inner = inner_.get();  // never changes after init
    while (count_ < times_) {
        if (!innerStarted_) {
            inner->startWithTarget(target_);
            innerStarted_ = true;
        }
        // With runs of 0.5 s and a dt of 0.7, the first run hands back about 0.2, which the next
        // pass gives to the second run.
        remaining = inner->advance(remaining);
        // The target is gone when the repeat was stopped from inside the inner step; the run must
        // then not be counted or stopped again.
        if (target_ == nullptr) {
            return 0.0F;
        }
        if (!inner->isDone()) {
            return 0.0F;
        }
        inner->stop();
        innerStarted_ = false;
        ++count_;
    }
    return remaining;
}

void Repeat::update(float t)
{
    if (target_ == nullptr) {
        return;
    }
    if (t >= 1.0F) {
        // The extra second carries the runs past rounding errors and past an inner action that has
        // grown longer. The round limit ends the loop even if the inner action still does not
        // finish.
        for (unsigned round = 0; round <= times_ && !isDone() && target_ != nullptr; ++round) {
            advance(static_cast<float>(std::max(static_cast<double>(duration_) - elapsed_, 0.0)) + 1.0F);
        }
        return;
    }
    const double goal = static_cast<double>(t) * static_cast<double>(duration_);
    if (goal > elapsed_) {
        advance(static_cast<float>(goal - elapsed_));
    }
}

Ref<Action> Repeat::clone() const
{
    // The inner action is copied too, as it holds the state of its own run and two repeats sharing
    // it would disturb each other.
    return create(inner_->cloneFinite(), times_);
}

Ref<FiniteTimeAction> Repeat::reverse() const
{
    const Ref<FiniteTimeAction> back = inner_->reverse();
    if (!back) {
        log("keel: Repeat of an action without a reverse; no reverse");
        return nullptr;
    }
    return create(back, times_);
}

}  // namespace keel
