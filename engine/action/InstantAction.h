// An action that does its work at once, in the step (or sequence step) that reaches it,
// and hands the whole of that step's time on. Subclasses do their work in update().
#pragma once

#include "action/FiniteTimeAction.h"

namespace keel {

class InstantAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

}  // namespace keel
