// Base of every action: something that changes a node over time, stepped once a frame by
// the ActionManager. The manager holds a Ref to each running action and to its target, so
// neither dies while the action runs; an action never owns its target beyond that.
//
// Two families derive from it: FiniteTimeAction (instant and interval actions, which can be
// put in sequences and repeats) and the open-ended wrappers (RepeatForever, SpeedAction).
// An action runs on one target at a time; clone() gives a fresh, unstarted copy to run on
// another. Every action is made through its `static Ref<X> create(...)`, which is null when
// the arguments cannot make a working action.
#pragma once

#include "core/Object.h"
#include "core/Ref.h"

namespace keel {

class Node;

class Action : public Object {
public:
    static constexpr int INVALID_TAG = -1;

    // Called when the action starts on a target (by the manager, or by the composite that
    // runs it). Overrides call the base first.
    virtual void startWithTarget(Node* target);
    // Called once the action is done or removed; clears the target. Safe to call twice.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances the action by dt seconds of its target's time.
    virtual void step(float dt);
    // Applies the action at normalised time t in [0, 1] (interval actions).
    virtual void update(float t);
    // A fresh copy that has not started.
    virtual Ref<Action> clone() const = 0;

    // The node the action is running on, or null when it is not running. Not owned.
    Node* getTarget() const { return target_; }
    bool isRunning() const { return target_ != nullptr; }
    // The node the action was first run on; a wrapped inner action sees the same.
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;          // not owned: the manager holds the Ref
    Node* originalTarget_ = nullptr;  // not owned
    int tag_ = INVALID_TAG;
};

}  // namespace keel
