#include "action/FiniteTimeAction.h"

#include "core/Log.h"

namespace keel {

void FiniteTimeAction::setDuration(float duration)
{
    duration_ = duration >= 0.0F ? duration : 0.0F;
}

Ref<FiniteTimeAction> FiniteTimeAction::cloneFinite() const
{
    const Ref<Action> copy = clone();
    // The clone of a finite action is of the same dynamic type.
    return Ref<FiniteTimeAction>(static_cast<FiniteTimeAction*>(copy.get()));
}

float FiniteTimeAction::checkedDuration(float duration, const char* actionName)
{
    if (duration >= 0.0F) {
        return duration;
    }
    log("keel: %s duration %g is not valid; using 0", actionName, static_cast<double>(duration));
    return 0.0F;
}

}  // namespace keel
