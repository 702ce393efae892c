// A key listener. Key events go to every registered, unpaused listener in registration order.
#pragma once

#include <functional>

#include "core/Object.h"
#include "core/Ref.h"
#include "event/KeyCode.h"

namespace keel {

class Node;

class KeyListener : public Object {
public:
    static Ref<KeyListener> create();
    bool init() { return true; }

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

    Node* getTarget() const { return target_; }
    bool isPaused() const { return paused_; }
    bool isRegistered() const { return registered_; }

private:
    friend class InputDispatcher;
    Node* target_ = nullptr;  // not owned
    bool paused_ = false;
    bool registered_ = false;
};

}  // namespace keel
