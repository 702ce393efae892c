/*
 * Walks a list of actions with an index and a flag that tells whether the action at that index has
 * been started. advance() does the work: it starts, steps and stops actions for as long as time is
 * handed back. update() turns normalised time into seconds and feeds them to advance(), so both
 * routes share the same state.
 */
#include "action/Sequence.h"

#include <algorithm>
#include <utility>

#include "core/Log.h"

namespace keel {

Ref<Sequence> Sequence::create(std::vector<Ref<FiniteTimeAction>> actions)
{
    return makeObject<Sequence>(std::move(actions));
}

bool Sequence::init(std::vector<Ref<FiniteTimeAction>> actions)
{
    actions_.clear();
    float total = 0.0F;
    for (auto& action : actions) {
        if (!action) {
            log("keel: Sequence given a null action; skipped");
            continue;
        }
        total += action->getDuration();
        actions_.push_back(std::move(action));
    }
    // Tested after the filtering, so a list of nothing but null entries fails as an empty one
    // does.
    if (actions_.empty()) {
        log("keel: Sequence needs at least one action");
        return false;
    }
    return initWithDuration(total, "Sequence");
}

void Sequence::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop()
{
    // Only the action under way needs stopping: earlier ones were stopped as they ended and later
    // ones have not started.
    if (currentStarted_ && current_ < actions_.size()) {
        actions_[current_]->stop();
    }
    currentStarted_ = false;
    IntervalAction::stop();
}

bool Sequence::isDone() const
{
    return current_ >= actions_.size();
}

float Sequence::advance(float dt)
{
    dt = dt > 0.0F ? dt : 0.0F;  // negative or NaN: no time
    elapsed_ += dt;
    float remaining = dt;
    while (current_ < actions_.size()) {
        // The list never changes after init, and whoever steps this sequence holds it: a
        // call-back that stops the sequence leaves both alive until the step returns.
        FiniteTimeAction* action = actions_[current_].get();
        if (!currentStarted_) {
            // Starting this late lets the action read the state its predecessors left, such as the
            // position where a move ended.
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        // With two 0.5 s actions and a dt of 0.7, the first hands back about 0.2 and the second
        // receives it. An instant action hands back all it was given.
        remaining = action->advance(remaining);
        if (target_ == nullptr) {
            return 0.0F;  // stopped from inside the step (a call-back removed it)
        }
        if (!action->isDone()) {
            return 0.0F;
        }
        // Stop first, then move on: the flag and the index must change together, or the next
        // action would be taken as already started.
        action->stop();
        currentStarted_ = false;
        ++current_;
    }
    return remaining;
}

void Sequence::update(float t)
{
    if (target_ == nullptr) {
        return;
    }
    if (t >= 1.0F) {
        // Finish whatever is left, whatever lengths the actions have now.
        for (size_t round = 0; round <= actions_.size() && !isDone() && target_ != nullptr; ++round) {
            // The extra second gets past rounding errors and actions that have grown longer. The
            // limit on rounds keeps an action that does not finish from holding the loop.
            advance(static_cast<float>(std::max(static_cast<double>(duration_) - elapsed_, 0.0)) + 1.0F);
        }
        return;
    }
    // For a duration of 2 s, t = 0.5 means 1 s; with 0.6 s elapsed, 0.4 s is fed in. An earlier
    // goal does nothing.
    const double goal = static_cast<double>(t) * static_cast<double>(duration_);
    if (goal > elapsed_) {
        advance(static_cast<float>(goal - elapsed_));
    }
}

FiniteTimeAction* Sequence::getAction(size_t index) const
{
    return index < actions_.size() ? actions_[index].get() : nullptr;
}

Ref<Action> Sequence::clone() const
{
    std::vector<Ref<FiniteTimeAction>> copies;
    copies.reserve(actions_.size());
    for (const auto& action : actions_) {
        // Each action is copied because it carries its own run state, which two sequences could
        // not share.
        copies.push_back(action->cloneFinite());
    }
    return create(std::move(copies));
}

Ref<FiniteTimeAction> Sequence::reverse() const
{
    std::vector<Ref<FiniteTimeAction>> back;
    back.reserve(actions_.size());
    // Undoing starts with what was done last: a, b, c becomes the reverses of c, b, a. One missing
    // reverse gives up the whole, as a partial undo would end elsewhere.
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        Ref<FiniteTimeAction> reversed = (*it)->reverse();
        if (!reversed) {
            log("keel: Sequence has an action without a reverse; no reverse");
            return nullptr;
        }
        back.push_back(std::move(reversed));
    }
    return create(std::move(back));
}

}  // namespace keel
