// Runs a finite action again and again on the same target until it is stopped (by tag, by
// its node's cleanup, …); it is never done. Time left over at the end of one run goes to the
// next in the same frame. An action that takes no time runs once per frame, so a repeated
// call-back cannot lock up a frame.
#pragma once

#include "action/Action.h"
#include "action/FiniteTimeAction.h"

namespace keel {

class RepeatForever : public Action {
public:
    // At most this many runs are finished within one step (a guard against tiny durations).
    static constexpr int MAX_RUNS_PER_STEP = 1000;

    // Null when the action is null.
    static Ref<RepeatForever> create(const Ref<FiniteTimeAction>& action);
    bool init(const Ref<FiniteTimeAction>& action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    Ref<Action> clone() const override;
    // Repeats the reversed action for ever; null when it has no reverse.
    Ref<RepeatForever> reverse() const;

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

private:
    Ref<FiniteTimeAction> inner_;
    bool innerStarted_ = false;
};

}  // namespace keel
