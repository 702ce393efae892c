/*
 * Works out an end scale from the target's scale at each start and leaves the blending to ScaleTo.
 * One flag chooses between multiplying and dividing by the factors.
 */
#include "action/ScaleBy.h"

#include "core/Log.h"
#include "scene/Node.h"

namespace keel {

Ref<ScaleBy> ScaleBy::create(float duration, float factor)
{
    return create(duration, factor, factor);
}

Ref<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY)
{
    return makeObject<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY)
{
    factorX_ = factorX;
    factorY_ = factorY;
    return initWithDuration(duration, "ScaleBy");
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // Needs the start scale read by the base call. A start scale of 2 with factor 1.5 ends at 3;
    // the reverse gives 3 / 1.5 = 2.
    endScaleX_ = divide_ ? startScaleX_ / factorX_ : startScaleX_ * factorX_;
    endScaleY_ = divide_ ? startScaleY_ / factorY_ : startScaleY_ * factorY_;
}

Ref<Action> ScaleBy::clone() const
{
    Ref<ScaleBy> copy = create(duration_, factorX_, factorY_);
    // create() leaves the flag false, so without this line the copy of a reverse would multiply.
    copy->divide_ = divide_;
    return copy;
}

Ref<FiniteTimeAction> ScaleBy::reverse() const
{
    if (factorX_ == 0.0F || factorY_ == 0.0F) {
        log("keel: ScaleBy with a factor of 0 has no reverse");
        return nullptr;
    }
    // The factors are kept and the flag flipped, since a reciprocal such as 1 / 3 would add a
    // rounding of its own.
    Ref<ScaleBy> back = create(duration_, factorX_, factorY_);
    back->divide_ = !divide_;
    return back;
}

}  // namespace keel
