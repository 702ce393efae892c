/*
 * Places the target at the sum of an origin, the spline point for the time, and the offset
 * gathered from others' moves. The start resets all the state behind that sum, and each step
 * records the position it set so that the next can tell what others added.
 */
#include "action/CardinalSplineTo.h"

#include <utility>

#include "core/CardinalSpline.h"
#include "core/Log.h"
#include "scene/Node.h"

namespace keel {

Ref<CardinalSplineTo> CardinalSplineTo::create(float duration, std::vector<Vec2> points, float tension)
{
    return makeObject<CardinalSplineTo>(duration, std::move(points), tension);
}

bool CardinalSplineTo::init(float duration, std::vector<Vec2> points, float tension)
{
    if (points.empty()) {
        log("keel: CardinalSplineTo needs at least one point");
        return false;
    }
    points_ = std::move(points);
    tension_ = tension;
    return initWithDuration(duration, "CardinalSplineTo");
}

void CardinalSplineTo::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    origin_ = Vec2();
    accumulatedOffset_ = Vec2();
    previousPosition_ = target->getPosition();
}

Vec2 CardinalSplineTo::splinePoint(float t) const
{
    return cardinalSplinePoint(points_, tension_, t);
}

void CardinalSplineTo::updatePosition(const Vec2& position)
{
    target_->setPosition(position);
    previousPosition_ = position;
}

void CardinalSplineTo::update(float t)
{
    if (target_ == nullptr) {
        return;
    }
    // If others move the target by (3, 0) between two steps, the offset grows by (3, 0) and stays
    // in later positions. The recorded position already includes it, so the next step does not
    // count it twice.
    accumulatedOffset_ += target_->getPosition() - previousPosition_;
    updatePosition(origin_ + splinePoint(t) + accumulatedOffset_);
}

Ref<Action> CardinalSplineTo::clone() const
{
    return create(duration_, points_, tension_);
}

Ref<FiniteTimeAction> CardinalSplineTo::reverse() const
{
    std::vector<Vec2> back(points_.rbegin(), points_.rend());
    return create(duration_, std::move(back), tension_);
}

}  // namespace keel
