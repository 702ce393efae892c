// Turns its target to an angle (degrees, clockwise) over a duration, the short way round:
// never more than 180° either way. It ends with the rotation set to exactly the angle given.
#pragma once

#include "action/IntervalAction.h"

namespace keel {

class RotateTo : public IntervalAction {
public:
    static Ref<RotateTo> create(float duration, float degrees);
    bool init(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override;

    float getAngle() const { return angle_; }

private:
    float angle_ = 0.0F;
    float startAngle_ = 0.0F;
    float turn_ = 0.0F;  // signed, within [−180, 180]
};

}  // namespace keel
