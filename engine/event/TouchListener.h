// A single-touch listener: each finger is offered to it separately. Returning true from
// onBegan claims that finger for this listener (it then gets moved/ended/cancelled for it);
// with swallowing on, a claimed finger is not offered to any listener after this one.
// A node has at most one: registering another for the same node replaces the first.
#pragma once

#include <functional>

#include "core/Object.h"
#include "core/Ref.h"

namespace keel {

class Node;
class Touch;

class TouchListener : public Object {
public:
    static Ref<TouchListener> create();
    bool init() { return true; }

    std::function<bool(Touch*)> onBegan;
    std::function<void(Touch*)> onMoved;
    std::function<void(Touch*)> onEnded;
    std::function<void(Touch*)> onCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The node whose draw order sets this listener's priority (null for fixed priority).
    Node* getTarget() const { return target_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }
    bool isPaused() const { return paused_; }

private:
    friend class InputDispatcher;
    Node* target_ = nullptr;  // not owned
    int fixedPriority_ = 0;
    bool swallow_ = false;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
};

}  // namespace keel
