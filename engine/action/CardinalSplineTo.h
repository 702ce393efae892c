// Moves its target through a list of k absolute points along a cardinal spline, the curve of
// core/CardinalSpline.h: the points at equal times, tension 0 the Catmull-Rom curve through
// every point. At t = 1 the target is exactly at the last point; a single point holds the
// target there.
//
// Stacking: what others moved the target by between steps is summed into an accumulated
// offset that is added to every later position, so a second move on the same node adds on.
// Subclasses may override update() (to turn the target along its path, say) and call this
// one for the step; the previous position and the offset are theirs to read.
#pragma once

#include <vector>

#include "action/IntervalAction.h"
#include "core/Vec2.h"

namespace keel {

class CardinalSplineTo : public IntervalAction {
public:
    // Null when the list is empty.
    static Ref<CardinalSplineTo> create(float duration, std::vector<Vec2> points, float tension);
    bool init(float duration, std::vector<Vec2> points, float tension);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override;
    // The same points walked backwards.
    Ref<FiniteTimeAction> reverse() const override;

    const std::vector<Vec2>& getPoints() const { return points_; }
    float getTension() const { return tension_; }

    // The curve's point at normalised time t, before any origin or offset is added.
    Vec2 splinePoint(float t) const;

protected:
    // Sets the target's position and remembers it for the stacking of the next step.
    void updatePosition(const Vec2& position);

    std::vector<Vec2> points_;
    float tension_ = 0.0F;
    Vec2 origin_;             // added to every point: (0, 0) here, the start for CardinalSplineBy
    Vec2 accumulatedOffset_;  // sum of others' moves since the start
    Vec2 previousPosition_;   // where this action last put the target
};

}  // namespace keel
