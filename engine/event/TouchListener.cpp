/*
 * Builds a touch listener, enabled and not swallowing until told otherwise.
 */
#include "event/TouchListener.h"

namespace keel {

Ref<TouchListener> TouchListener::create()
{
    return makeObject<TouchListener>();
}

}  // namespace keel
