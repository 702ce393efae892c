// Waits for a duration and changes nothing: the pause between the steps of a sequence.
#pragma once

#include "action/IntervalAction.h"

namespace keel {

class Delay : public IntervalAction {
public:
    static Ref<Delay> create(float duration);
    bool init(float duration);

    Ref<Action> clone() const override;
    Ref<FiniteTimeAction> reverse() const override;
};

}  // namespace keel
