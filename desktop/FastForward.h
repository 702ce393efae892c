// The desktop's fast-forward key: F switches the running battle between the battle manager's
// normal and fast speeds. Every battle still starts at normal speed: the HUD asks for it each
// time it is shown, so a fast battle never carries over into the next one. Outside a battle
// (the HUD hidden, or the battle over) the key does nothing.
#pragma once

#include "core/Ref.h"
#include "event/KeyListener.h"

class FastForward {
public:
    // Registers the key with the application's dispatcher (again after an engine reset).
    static void install();
    // What the key does: true when a running battle changed speed.
    static bool toggle();

private:
    static keel::Ref<keel::KeyListener> listener;
};
