// Moves its target by a distance over a duration, in a straight line.
// Moves stack: whatever others (another action, game code) moved the target by between two
// steps is kept and added on, so two moves running together add up.
#pragma once

#include "action/IntervalAction.h"
#include "core/Vec2.h"

namespace keel {

class MoveBy : public IntervalAction {
public:
    static Ref<MoveBy> create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override;
    Ref<FiniteTimeAction> reverse() const override;

    const Vec2& getDelta() const { return delta_; }

protected:
    Vec2 delta_;
    Vec2 startPosition_;     // where the move started, shifted by others' moves since
    Vec2 previousPosition_;  // where this action last put the target
};

}  // namespace keel
