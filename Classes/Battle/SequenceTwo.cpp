/*
 * Hands both actions, in running order, to keel::makeObject for construction.
 */
#include "Battle/SequenceTwo.h"

keel::Ref<SequenceTwo> SequenceTwo::createWithTwoActions(keel::FiniteTimeAction* first, keel::FiniteTimeAction* second)
{
    return keel::makeObject<SequenceTwo>(first, second);
}
