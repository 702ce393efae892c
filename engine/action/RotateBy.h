// Turns its target by an angle (degrees, clockwise; negative turns anticlockwise) over a
// duration. Any angle, several turns included.
#pragma once

#include "action/IntervalAction.h"

namespace keel {

class RotateBy : public IntervalAction {
public:
    static Ref<RotateBy> create(float duration, float degrees);
    bool init(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override;
    Ref<FiniteTimeAction> reverse() const override;

    float getAngle() const { return angle_; }

private:
    float angle_ = 0.0F;
    float startAngle_ = 0.0F;
};

}  // namespace keel
