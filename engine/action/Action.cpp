/*
 * Holds an action's target bookkeeping: stop() clears the current target, not the original.
 */
#include "action/Action.h"

namespace keel {

void Action::startWithTarget(Node* target)
{
    target_ = target;
    originalTarget_ = target;
}

void Action::stop()
{
    target_ = nullptr;
}

void Action::step(float /*dt*/) {}

void Action::update(float /*t*/) {}

}  // namespace keel
