/*
 * Reuses the absolute spline move by setting its origin to the target's position at the start.
 */
#include "action/CardinalSplineBy.h"

#include <utility>

#include "scene/Node.h"

namespace keel {

Ref<CardinalSplineBy> CardinalSplineBy::create(float duration, std::vector<Vec2> points, float tension)
{
    return makeObject<CardinalSplineBy>(duration, std::move(points), tension);
}

void CardinalSplineBy::startWithTarget(Node* target)
{
    CardinalSplineTo::startWithTarget(target);
    // Must follow the base call, which resets origin_ to (0, 0).
    origin_ = target->getPosition();
}

Ref<Action> CardinalSplineBy::clone() const
{
    return create(duration_, points_, tension_);
}

Ref<FiniteTimeAction> CardinalSplineBy::reverse() const
{
    // Needs a non-empty list, which init ensures. Points (0, 0), (10, 0), (10, 5) become (0, 0),
    // (0, -5), (-10, -5).
    const Vec2 last = points_.back();
    std::vector<Vec2> back;
    back.reserve(points_.size());
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
        back.push_back(*it - last);
    }
    return create(duration_, std::move(back), tension_);
}

}  // namespace keel
