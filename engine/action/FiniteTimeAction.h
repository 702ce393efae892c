// Actions with a known end: instant actions (duration 0) and interval actions. They are the
// building blocks of sequences and repeats, which drive them with advance(): time goes in,
// and the time left over after the action finished comes out, so the next step of a
// sequence can use the rest of the same frame.
#pragma once

#include "action/Action.h"

namespace keel {

class FiniteTimeAction : public Action {
public:
    // Seconds; never negative.
    float getDuration() const { return duration_; }
    // Changes the length of a running action too (the elapsed time stays, so the
    // normalised time jumps). A negative duration becomes 0.
    void setDuration(float duration);

    // Advances by dt seconds (negative counts as 0) and returns the part of dt that was
    // left over once the action finished; 0 while it is still running.
    virtual float advance(float dt) = 0;
    void step(float dt) override { advance(dt); }

    // The action that undoes this one, unstarted; null where there is no such thing
    // (absolute "to" actions do not know where they started until they run).
    virtual Ref<FiniteTimeAction> reverse() const { return nullptr; }
    // clone(), typed for composites that hold finite actions.
    Ref<FiniteTimeAction> cloneFinite() const;

protected:
    // A duration read from outside: negative or NaN is logged and becomes 0.
    static float checkedDuration(float duration, const char* actionName);

    float duration_ = 0.0F;
};

}  // namespace keel
