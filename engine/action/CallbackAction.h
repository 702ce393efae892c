// An instant action that calls a function: with no argument, or with the node it runs on.
// The function runs on the main thread inside the frame's action step; it may stop or start
// actions, its own included, and remove its node. What it captures it owns: capture a Ref
// to anything that may be gone by the time it runs.
#pragma once

#include <functional>

#include "action/InstantAction.h"

namespace keel {

class CallbackAction : public InstantAction {
public:
    using Callback = std::function<void()>;
    using NodeCallback = std::function<void(Node*)>;

    // Null when the function is empty.
    static Ref<CallbackAction> create(Callback callback);
    static Ref<CallbackAction> createWithNode(NodeCallback callback);

    bool init(Callback callback);
    bool initWithNode(NodeCallback callback);

    // Calls the function now; the node variant gets the target (null when not running).
    // Lets a holder run the call-back directly, without any node.
    void execute();

    void update(float t) override;
    Ref<Action> clone() const override;
    // A call-back undone is the same call-back.
    Ref<FiniteTimeAction> reverse() const override;

private:
    Callback callback_;
    NodeCallback nodeCallback_;
};

}  // namespace keel
