// An action that runs over a duration and applies itself through update(t) with the
// normalised time t = elapsed / duration in [0, 1]. Time is counted from the first step on:
// the first step after the start counts its whole dt (the action was started before that
// frame's time began), so an action of d seconds ends on the frame where d seconds have
// passed. The last step always applies t = 1 exactly; a duration of 0 ends on its first step.
#pragma once

#include "action/FiniteTimeAction.h"

namespace keel {

class IntervalAction : public FiniteTimeAction {
public:
    // Elapsed times within this much of the duration count as the end, so that frame times
    // that add up to the duration in real numbers do so in floating point too.
    static constexpr double TIME_EPSILON = 1e-6;

    void startWithTarget(Node* target) override;
    float advance(float dt) override;
    bool isDone() const override;
    // Seconds since the start.
    float getElapsed() const { return static_cast<float>(elapsed_); }

protected:
    bool initWithDuration(float duration, const char* actionName);

    double elapsed_ = 0.0;  // double: thousands of frames add up without drift
};

}  // namespace keel
