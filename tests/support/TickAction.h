// An action for engine tests that never finishes and counts the steps it was given, so a
// test can tell whether a node's actions are running, paused or gone.
#pragma once

#include "action/Action.h"
#include "core/Ref.h"

namespace keel::test {

class TickAction : public Action {
public:
    static Ref<TickAction> create() { return Ref<TickAction>(new TickAction()); }

    bool isDone() const override { return false; }
    void step(float dt) override
    {
        ++steps;
        elapsed += dt;
    }
    Ref<Action> clone() const override { return create(); }

    int steps = 0;
    float elapsed = 0.0F;
};

}  // namespace keel::test
