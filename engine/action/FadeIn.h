// Fades its target in to full opacity (255) over a duration; the reverse is a FadeOut.
#pragma once

#include "action/FadeTo.h"

namespace keel {

class FadeIn : public FadeTo {
public:
    static Ref<FadeIn> create(float duration);
    bool init(float duration);

    Ref<Action> clone() const override;
    Ref<FiniteTimeAction> reverse() const override;
};

}  // namespace keel
