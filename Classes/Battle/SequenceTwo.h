// A sequence of exactly two actions whose first step stays reachable: a call-back run as the
// second step can ask for the action that ran before it (a rocket's flight, to learn where it
// ended).
#pragma once

#include "action/TwoStepSequence.h"
#include "core/Ref.h"

class SequenceTwo : public keel::TwoStepSequence {
public:
    // Runs `first`, then `second`; null when either is null.
    static keel::Ref<SequenceTwo> createWithTwoActions(keel::FiniteTimeAction* first, keel::FiniteTimeAction* second);

    // The first action (not owned by the caller; valid while the sequence lives).
    keel::FiniteTimeAction* getFirstAction() const { return TwoStepSequence::getFirstAction(); }
};
