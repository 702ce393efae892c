#include "action/InstantAction.h"

namespace keel {

void InstantAction::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

float InstantAction::advance(float dt)
{
    if (!done_) {
        done_ = true;  // first, so that work which restarts or stops the action sees it finished
        update(1.0F);
    }
    return dt > 0.0F ? dt : 0.0F;
}

}  // namespace keel
