/*
 * Fixes the goal of the inherited fade at 0, leaving the stepping to FadeTo.
 */
#include "action/FadeOut.h"

#include "action/FadeIn.h"

namespace keel {

Ref<FadeOut> FadeOut::create(float duration)
{
    return makeObject<FadeOut>(duration);
}

bool FadeOut::init(float duration)
{
    return FadeTo::init(duration, 0);
}

Ref<Action> FadeOut::clone() const
{
    return create(duration_);
}

Ref<FiniteTimeAction> FadeOut::reverse() const
{
    // The reverse goes to 255, even if this fade started from a lower opacity.
    return FadeIn::create(duration_);
}

}  // namespace keel
