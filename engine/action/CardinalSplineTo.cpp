#include "action/CardinalSplineTo.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
    const int k = static_cast<int>(points_.size());
    if (k == 1 || t >= 1.0F) {
        return points_.back();
    }
    const float segments = static_cast<float>(k - 1);
    const float scaled = std::max(t, 0.0F) * segments;
    const int p = std::min(static_cast<int>(std::floor(scaled)), k - 2);
    const float u = scaled - static_cast<float>(p);
    const auto at = [&](int i) { return points_[static_cast<size_t>(std::clamp(i, 0, k - 1))]; };

    const float s = (1.0F - tension_) / 2.0F;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float b1 = s * (-u3 + 2.0F * u2 - u);
    const float b2 = s * (-u3 + u2) + (2.0F * u3 - 3.0F * u2 + 1.0F);
    const float b3 = s * (u3 - 2.0F * u2 + u) + (-2.0F * u3 + 3.0F * u2);
    const float b4 = s * (u3 - u2);
    return at(p - 1) * b1 + at(p) * b2 + at(p + 1) * b3 + at(p + 2) * b4;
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
