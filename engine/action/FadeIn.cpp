/*
 * Fixes the goal of the inherited fade at 255, leaving the stepping to FadeTo.
 */
#include "action/FadeIn.h"

#include "action/FadeOut.h"

namespace keel {

Ref<FadeIn> FadeIn::create(float duration)
{
    return makeObject<FadeIn>(duration);
}

bool FadeIn::init(float duration)
{
    return FadeTo::init(duration, 255);
}

Ref<Action> FadeIn::clone() const
{
    return create(duration_);
}

Ref<FiniteTimeAction> FadeIn::reverse() const
{
    // The reverse goes to 0, not to the opacity this fade started from.
    return FadeOut::create(duration_);
}

}  // namespace keel
