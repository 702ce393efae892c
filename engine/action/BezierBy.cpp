/*
 * Draws a cubic curve relative to a start position that moves along with the target. Each update
 * first adds what others moved the target by, then places it and remembers the spot for the next
 * comparison.
 */
#include "action/BezierBy.h"

#include "scene/Node.h"

namespace keel {

Ref<BezierBy> BezierBy::create(float duration, const BezierConfig& config)
{
    return makeObject<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config)
{
    config_ = config;
    return initWithDuration(duration, "BezierBy");
}

void BezierBy::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    startPosition_ = target->getPosition();
    previousPosition_ = startPosition_;
}

Vec2 BezierBy::pointAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t)
{
    const float u = 1.0F - t;
    return p0 * (u * u * u) + p1 * (3.0F * t * u * u) + p2 * (3.0F * t * t * u) + p3 * (t * t * t);
}

void BezierBy::update(float t)
{
    if (target_ == nullptr) {
        return;
    }
    // If something else moved the target by (5, 0) since the last step, the start shifts by (5, 0)
    // and the rest of the curve with it.
    startPosition_ += target_->getPosition() - previousPosition_;
    const Vec2 next =
        startPosition_ + pointAt(Vec2(), config_.controlPoint1, config_.controlPoint2, config_.endPosition, t);
    target_->setPosition(next);
    previousPosition_ = next;
}

Ref<Action> BezierBy::clone() const
{
    return create(duration_, config_);
}

// For end (10, 0) and controls (2, 5) and (8, 5), the way back has end (-10, 0) and controls (-2,
// 5) and (-8, 5).
Ref<FiniteTimeAction> BezierBy::reverse() const
{
    // Seen from the end point, the curve back has the control points in the other order.
    const BezierConfig back{-config_.endPosition, config_.controlPoint2 - config_.endPosition,
                            config_.controlPoint1 - config_.endPosition};
    return create(duration_, back);
}

}  // namespace keel
