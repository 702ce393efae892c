// The cardinal-spline move with points relative to where the target stands when the action
// starts (the first point is usually (0, 0)). Same segment maths and stacking as
// CardinalSplineTo.
#pragma once

#include "action/CardinalSplineTo.h"

namespace keel {

class CardinalSplineBy : public CardinalSplineTo {
public:
    // Null when the list is empty.
    static Ref<CardinalSplineBy> create(float duration, std::vector<Vec2> points, float tension);

    void startWithTarget(Node* target) override;
    Ref<Action> clone() const override;
    // Walks back from the last point: the reversed list, re-based on the last point.
    Ref<FiniteTimeAction> reverse() const override;
};

}  // namespace keel
