/*
 * Builds a sequence from two actions and rebuilds it for copies and reversals; because init
 * refuses a null on either side, clone and reverse index both slots without checking.
 */
#include "action/TwoStepSequence.h"

#include "core/Log.h"

namespace keel {

Ref<TwoStepSequence> TwoStepSequence::create(const Ref<FiniteTimeAction>& first, const Ref<FiniteTimeAction>& second)
{
    return makeObject<TwoStepSequence>(first, second);
}

bool TwoStepSequence::init(const Ref<FiniteTimeAction>& first, const Ref<FiniteTimeAction>& second)
{
    if (first == nullptr || second == nullptr) {
        log("keel: TwoStepSequence needs two actions");
        return false;
    }
    return Sequence::init({Ref<FiniteTimeAction>(first), Ref<FiniteTimeAction>(second)});
}

Ref<Action> TwoStepSequence::clone() const
{
    return create(actions_[0]->cloneFinite(), actions_[1]->cloneFinite());
}

Ref<FiniteTimeAction> TwoStepSequence::reverse() const
{
    // Running A then B backwards means B reversed, then A reversed, so the slots swap; one missing
    // reverse gives up the whole result.
    const Ref<FiniteTimeAction> first = actions_[1]->reverse();
    const Ref<FiniteTimeAction> second = actions_[0]->reverse();
    if (!first || !second) {
        log("keel: TwoStepSequence has an action without a reverse; no reverse");
        return nullptr;
    }
    return create(first, second);
}

}  // namespace keel
