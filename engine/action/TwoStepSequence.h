// A sequence of exactly two actions that lets its holder reach them: a call-back run as the
// second step can ask the sequence for the first one (a projectile's flight, say, to learn
// where it ended up). Subclasses reuse init(first, second).
#pragma once

#include "action/Sequence.h"

namespace keel {

class TwoStepSequence : public Sequence {
public:
    // Null when either action is null.
    static Ref<TwoStepSequence> create(const Ref<FiniteTimeAction>& first, const Ref<FiniteTimeAction>& second);
    bool init(const Ref<FiniteTimeAction>& first, const Ref<FiniteTimeAction>& second);

    // Not owned by the caller; valid while the sequence lives.
    FiniteTimeAction* getFirstAction() const { return actions_[0].get(); }
    FiniteTimeAction* getSecondAction() const { return actions_[1].get(); }

    Ref<Action> clone() const override;
    Ref<FiniteTimeAction> reverse() const override;
};

}  // namespace keel
