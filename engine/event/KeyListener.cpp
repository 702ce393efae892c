/*
 * Builds a key listener whose call-backs the caller then fills in.
 */
#include "event/KeyListener.h"

namespace keel {

Ref<KeyListener> KeyListener::create()
{
    return makeObject<KeyListener>();
}

}  // namespace keel
