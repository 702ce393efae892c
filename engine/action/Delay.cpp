/*
 * Builds a timed action from nothing but its duration, so clone and reverse both give a new one of
 * equal length.
 */
#include "action/Delay.h"

namespace keel {

Ref<Delay> Delay::create(float duration)
{
    return makeObject<Delay>(duration);
}

bool Delay::init(float duration)
{
    return initWithDuration(duration, "Delay");
}

Ref<Action> Delay::clone() const
{
    return create(duration_);
}

Ref<FiniteTimeAction> Delay::reverse() const
{
    return create(duration_);
}

}  // namespace keel
