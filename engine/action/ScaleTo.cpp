/*
 * Blends x and y scale separately between the values read at the start and the end values. ScaleBy
 * reuses this with end values it replaces at each start.
 */
#include "action/ScaleTo.h"

#include "scene/Node.h"

namespace keel {

Ref<ScaleTo> ScaleTo::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

Ref<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return makeObject<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY)
{
    endScaleX_ = scaleX;
    endScaleY_ = scaleY;
    return initWithDuration(duration, "ScaleTo");
}

void ScaleTo::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    startScaleX_ = target->getScaleX();
    startScaleY_ = target->getScaleY();
}

void ScaleTo::update(float t)
{
    if (target_ == nullptr) {
        return;
    }
    if (t >= 1.0F) {
        // Sets the end values directly, as start + (end - start) can be off by a rounding error.
        target_->setScale(endScaleX_, endScaleY_);
        return;
    }
    // From 1 to 3 at t = 0.25 this gives 1 + 2 * 0.25 = 1.5.
    target_->setScale(startScaleX_ + (endScaleX_ - startScaleX_) * t, startScaleY_ + (endScaleY_ - startScaleY_) * t);
}

Ref<Action> ScaleTo::clone() const
{
    // Only the goal is copied; the start scale is read when the copy starts.
    return create(duration_, endScaleX_, endScaleY_);
}

}  // namespace keel
