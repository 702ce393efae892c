// Fades its target out to full transparency (0) over a duration; the reverse is a FadeIn.
#pragma once

#include "action/FadeTo.h"

namespace keel {

class FadeOut : public FadeTo {
public:
    static Ref<FadeOut> create(float duration);
    bool init(float duration);

    Ref<Action> clone() const override;
    Ref<FiniteTimeAction> reverse() const override;
};

}  // namespace keel
