/*
 * Wraps one of two kinds of function in an action; update ignores the time and passes straight to
 * execute, which can also be called directly. The plain function is tried first, the node one
 * otherwise.
 */
#include "action/CallbackAction.h"

#include <utility>

namespace keel {

Ref<CallbackAction> CallbackAction::create(Callback callback)
{
    return makeObject<CallbackAction>(std::move(callback));
}

Ref<CallbackAction> CallbackAction::createWithNode(NodeCallback callback)
{
    // Built by hand because the node variant has its own initWithNode instead of init.
    Ref<CallbackAction> action(new CallbackAction());
    if (!action->initWithNode(std::move(callback))) {
        return nullptr;
    }
    return action;
}

bool CallbackAction::init(Callback callback)
{
    callback_ = std::move(callback);
    return static_cast<bool>(callback_);
}

bool CallbackAction::initWithNode(NodeCallback callback)
{
    nodeCallback_ = std::move(callback);
    return static_cast<bool>(nodeCallback_);
}

void CallbackAction::execute()
{
    // Keep this action alive while its function runs: the function may remove it.
    const Ref<CallbackAction> keep(this);
    if (callback_) {
        callback_();
    } else if (nodeCallback_) {
        nodeCallback_(target_);
    }
}

void CallbackAction::update(float /*t*/)
{
    execute();
}

Ref<Action> CallbackAction::clone() const
{
    // Skips init and copies both members, so one path serves either kind; each copy holds its own
    // copy of the function object.
    Ref<CallbackAction> copy(new CallbackAction());
    copy->callback_ = callback_;
    copy->nodeCallback_ = nodeCallback_;
    return copy;
}

Ref<FiniteTimeAction> CallbackAction::reverse() const
{
    return cloneFinite();
}

}  // namespace keel
