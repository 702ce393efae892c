// Runs finite actions one after the other on the same target. Time is handed on: when a
// step's dt carries an action past its end, the rest of that dt goes to the next action in
// the same frame, so two 0.5 s moves end on the frame where 1 s has passed. Instant actions
// run in the frame they are reached. Each action starts (takes its start state) only when
// it is reached, and is stopped as soon as it ends.
//
// The sequence holds a Ref to each of its actions. Its duration is the sum of theirs at
// creation; it is done when the last one is, even if one changed its length meanwhile.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "action/IntervalAction.h"

namespace keel {

class Sequence : public IntervalAction {
public:
    // Null when the list holds no action; null entries are logged and skipped.
    static Ref<Sequence> create(std::vector<Ref<FiniteTimeAction>> actions);
    // Sequence::create(a, b, c): actions given as Refs or raw pointers.
    template <class First, class... Rest>
    static Ref<Sequence> create(First&& first, Rest&&... rest)
    {
        return create(std::vector<Ref<FiniteTimeAction>>{Ref<FiniteTimeAction>(std::forward<First>(first)),
                                                         Ref<FiniteTimeAction>(std::forward<Rest>(rest))...});
    }
    bool init(std::vector<Ref<FiniteTimeAction>> actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    float advance(float dt) override;
    // Brings the sequence to time t × duration (forwards only): for wrappers that drive it
    // by normalised time.
    void update(float t) override;
    bool isDone() const override;
    Ref<Action> clone() const override;
    // The reversed actions in reverse order; null when one of them has no reverse.
    Ref<FiniteTimeAction> reverse() const override;

    size_t getActionCount() const { return actions_.size(); }
    // The i-th action (not owned by the caller); null past the end.
    FiniteTimeAction* getAction(size_t index) const;

protected:
    std::vector<Ref<FiniteTimeAction>> actions_;
    size_t current_ = 0;           // index of the running (or next) action
    bool currentStarted_ = false;  // has actions_[current_] been started?
};

}  // namespace keel
