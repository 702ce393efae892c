// The six tower kinds by the number stored in the tower files. A record may carry a number
// outside 0 … 5; the battle then builds no tower for it.
#pragma once

#include <cstdint>

enum class TowerType : int32_t {
    GUN = 0,
    ROCKET = 1,  // the only kind that shoots air enemies
    ICE = 2,
    ELECTRICITY = 3,
    FIRE = 4,
    TANK = 5,
};
