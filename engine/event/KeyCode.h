// Key codes that listeners receive. Back (Android) and Escape (desktop) are the same key, 6.
#pragma once

namespace keel {

enum class KeyCode : int {
    NONE = 0,
    BACK = 6,  // also Escape
    ENTER = 35,
    SPACE = 59,
    F11 = 57,
    LEFT = 26,
    RIGHT = 27,
    UP = 28,
    DOWN = 29,
    F = 129,  // the letter key
    OTHER = 1000,
};

}  // namespace keel
