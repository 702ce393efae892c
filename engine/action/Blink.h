// Blinks its target n times over a duration: each blink is 1/n of it, hidden for the first
// half and shown for the second. When it ends, or is stopped early, the target gets back
// the visibility it had when the blink started. Zero blinks leave the target alone.
#pragma once

#include "action/IntervalAction.h"

namespace keel {

class Blink : public IntervalAction {
public:
    static Ref<Blink> create(float duration, unsigned blinks);
    bool init(float duration, unsigned blinks);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Ref<Action> clone() const override;
    Ref<FiniteTimeAction> reverse() const override;

    unsigned getBlinks() const { return blinks_; }

private:
    unsigned blinks_ = 0;
    bool originalVisible_ = true;
};

}  // namespace keel
