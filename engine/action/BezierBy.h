// Moves its target along a cubic Bézier curve over a duration. The curve runs from the
// target's start position through two control points to an end point, all given relative to
// the start. Others' moves of the target are carried along, as with MoveBy.
//
// Subclasses (homing moves) may bend the curve while it runs: the relative configuration,
// the start position and the previous position are theirs to read and change in update()
// before calling the base step.
#pragma once

#include "action/IntervalAction.h"
#include "core/Vec2.h"

namespace keel {

// The points of a cubic curve besides its start (relative or absolute, as the action says).
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

class BezierBy : public IntervalAction {
public:
    static Ref<BezierBy> create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    // Puts the target at start + B(t), B the cubic with points 0, control 1, control 2, end.
    void update(float t) override;
    Ref<Action> clone() const override;
    // The same curve walked from its end back to its start.
    Ref<FiniteTimeAction> reverse() const override;

    const BezierConfig& getConfig() const { return config_; }
    const Vec2& getStartPosition() const { return startPosition_; }

    // B(t) for the four points of a cubic: (1-t)^3 p0 + 3t(1-t)^2 p1 + 3t^2(1-t) p2 + t^3 p3.
    static Vec2 pointAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t);

protected:
    BezierConfig config_;    // relative to startPosition_: what the curve is drawn from
    Vec2 startPosition_;     // where the curve starts, shifted by others' moves since
    Vec2 previousPosition_;  // where this action last put the target
};

}  // namespace keel
