// Kinds of enemy movement. The values are those stored in the enemy files; a record may carry
// any other number, which enemy creation treats as air (only 0 walks).
#pragma once

#include <cstdint>

enum class EnemyType : int32_t {
    LAND = 0,  // walks its path on the ground
    AIR = 1,   // flies; only rocket towers shoot it
};
