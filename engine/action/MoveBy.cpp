/*
 * Places the target on a straight line from a start point that is corrected at each step for
 * outside moves, which is what lets several moves add up.
 */
#include "action/MoveBy.h"

#include "scene/Node.h"

namespace keel {

Ref<MoveBy> MoveBy::create(float duration, const Vec2& delta)
{
    return makeObject<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta)
{
    delta_ = delta;
    return initWithDuration(duration, "MoveBy");
}

void MoveBy::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    startPosition_ = target->getPosition();
    previousPosition_ = startPosition_;
}

void MoveBy::update(float t)
{
    if (target_ == nullptr) {
        return;
    }
    // Take a delta of 10 from 0: at t = 0.5 the target is put at 5. If something else moves it to
    // 8, the start becomes 3 and the move ends at 13.
    startPosition_ += target_->getPosition() - previousPosition_;
    const Vec2 next = startPosition_ + delta_ * t;
    target_->setPosition(next);
    previousPosition_ = next;
}

Ref<Action> MoveBy::clone() const
{
    return create(duration_, delta_);
}

Ref<FiniteTimeAction> MoveBy::reverse() const
{
    return create(duration_, -delta_);
}

}  // namespace keel
