// Scales its target by x and y factors of its scale at the start, over a duration. The
// reverse divides by the same factors, so a scale-by followed by its reverse comes back to
// the scale it started from (to the rounding of one multiply and one divide).
#pragma once

#include "action/ScaleTo.h"

namespace keel {

class ScaleBy : public ScaleTo {
public:
    static Ref<ScaleBy> create(float duration, float factor);
    static Ref<ScaleBy> create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;
    Ref<Action> clone() const override;
    // Null (with a log line) when a factor is 0: there is no way back from a zero scale.
    Ref<FiniteTimeAction> reverse() const override;

    float getFactorX() const { return divide_ ? 1.0F / factorX_ : factorX_; }
    float getFactorY() const { return divide_ ? 1.0F / factorY_ : factorY_; }

private:
    float factorX_ = 1.0F;
    float factorY_ = 1.0F;
    bool divide_ = false;  // a reverse: divides by the factors instead of multiplying
};

}  // namespace keel
