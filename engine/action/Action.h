// Base of every action: something that changes a node over time, stepped once a frame by
// the ActionManager. The manager holds a Ref to each running action and to its target, so
// neither dies while the action runs; an action never owns its target beyond that.
#pragma once

#include "core/Object.h"
#include "core/Ref.h"

namespace keel {

class Node;

class Action : public Object {
public:
    static constexpr int INVALID_TAG = -1;

    // Called by the manager when the action starts on a target.
    virtual void startWithTarget(Node* target);
    // Called by the manager once the action is done or removed; clears the target.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances the action by dt seconds of its target's time.
    virtual void step(float dt);
    // Applies the action at normalised time t in [0, 1] (interval actions).
    virtual void update(float t);
    // A fresh copy that has not started.
    virtual Ref<Action> clone() const = 0;

    Node* getTarget() const { return target_; }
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
