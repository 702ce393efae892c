/*
 * Converts absolute points to offsets at the start of each run and leaves the stepping to
 * BezierBy.
 */
#include "action/BezierTo.h"

#include "scene/Node.h"

namespace keel {

Ref<BezierTo> BezierTo::create(float duration, const BezierConfig& absolute)
{
    return makeObject<BezierTo>(duration, absolute);
}

bool BezierTo::init(float duration, const BezierConfig& absolute)
{
    absoluteConfig_ = absolute;
    config_ = absolute;
    return initWithDuration(duration, "BezierTo");
}

void BezierTo::startWithTarget(Node* target)
{
    // The base call comes first because it sets startPosition_: from (30, 10), an absolute end of
    // (100, 50) becomes (70, 40).
    BezierBy::startWithTarget(target);
    config_.endPosition = absoluteConfig_.endPosition - startPosition_;
    config_.controlPoint1 = absoluteConfig_.controlPoint1 - startPosition_;
    config_.controlPoint2 = absoluteConfig_.controlPoint2 - startPosition_;
}

void BezierTo::setAbsoluteEndPosition(const Vec2& end)
{
    absoluteConfig_.endPosition = end;
    config_.endPosition = end - startPosition_;
}

Ref<Action> BezierTo::clone() const
{
    // Built from the absolute points, since config_ is tied to the start of this run.
    return create(duration_, absoluteConfig_);
}

}  // namespace keel
