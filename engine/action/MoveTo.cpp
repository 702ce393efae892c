/*
 * Turns a fixed end point into a distance when the action starts, then lets MoveBy do the
 * stepping.
 */
#include "action/MoveTo.h"

#include "scene/Node.h"

namespace keel {

Ref<MoveTo> MoveTo::create(float duration, const Vec2& position)
{
    return makeObject<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position)
{
    endPosition_ = position;
    return initWithDuration(duration, "MoveTo");
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Must follow the base call, which reads startPosition_. Each start works out the distance
    // again.
    delta_ = endPosition_ - startPosition_;
}

Ref<Action> MoveTo::clone() const
{
    return create(duration_, endPosition_);
}

}  // namespace keel
