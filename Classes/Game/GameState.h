// The game's state, shared by the whole program. Only PLAYING lets a battle advance; the values
// are fixed (0 … 4) because screens and logs refer to them by number.
#pragma once

#include <cstdint>

enum class GameState : int32_t {
    NONE = 0,     // no battle: splash, world map and the other home screens
    PLAYING = 1,  // a battle is running
    PAUSED = 2,   // a battle is frozen (pause, dialogs, tutorials, reward payout)
    WIN = 3,      // the battle was won
    LOSE = 4,     // the battle was lost
};
