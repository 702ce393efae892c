// Runs a finite action a number of times in a row on the same target, restarting it each
// time (so a move-by goes on from where the last run ended). Time left over at the end of
// one run goes to the next in the same frame, as in a Sequence. Zero times is done at once.
#pragma once

#include "action/IntervalAction.h"

namespace keel {

class Repeat : public IntervalAction {
public:
    // Null when the action is null.
    static Ref<Repeat> create(const Ref<FiniteTimeAction>& action, unsigned times);
    bool init(const Ref<FiniteTimeAction>& action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    float advance(float dt) override;
    // Brings the repeat to time t × duration (forwards only).
    void update(float t) override;
    bool isDone() const override { return count_ >= times_; }
    Ref<Action> clone() const override;
    // The reversed action, as many times; null when it has no reverse.
    Ref<FiniteTimeAction> reverse() const override;

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

private:
    Ref<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned count_ = 0;  // runs finished since the start
    bool innerStarted_ = false;
};

}  // namespace keel
