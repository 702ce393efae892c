// Runs an interval action at a speed factor: every step hands the inner action dt × factor,
// so a factor of 2 finishes it in half the time and 0 freezes it where it is. The factor can
// be changed while the action runs; a negative factor counts as 0 (time does not run back).
// It is done when the inner action is.
#pragma once

#include "action/Action.h"
#include "action/IntervalAction.h"

namespace keel {

class SpeedAction : public Action {
public:
    // Null when the action is null.
    static Ref<SpeedAction> create(const Ref<IntervalAction>& action, float speed);
    bool init(const Ref<IntervalAction>& action, float speed);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    Ref<Action> clone() const override;
    // The reversed inner action at the same speed; null when it has no reverse.
    Ref<SpeedAction> reverse() const;

    float getSpeed() const { return speed_; }
    void setSpeed(float speed);
    IntervalAction* getInnerAction() const { return inner_.get(); }

private:
    Ref<IntervalAction> inner_;
    float speed_ = 1.0F;
};

}  // namespace keel
