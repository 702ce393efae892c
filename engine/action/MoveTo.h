// Moves its target to a position over a duration, in a straight line, stacking with other
// moves as MoveBy does (the end point shifts by what others moved the target).
#pragma once

#include "action/MoveBy.h"

namespace keel {

class MoveTo : public MoveBy {
public:
    static Ref<MoveTo> create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    Ref<Action> clone() const override;
    // No reverse: the start is known only once running.
    Ref<FiniteTimeAction> reverse() const override { return nullptr; }

    const Vec2& getEndPosition() const { return endPosition_; }

private:
    Vec2 endPosition_;
};

}  // namespace keel
