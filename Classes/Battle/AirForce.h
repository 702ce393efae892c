// A flying enemy: drawn above the towers (z-order 110, towers are at most 108); only rocket
// towers shoot it.
#pragma once

#include "Battle/Enemy.h"

class AirForce : public Enemy {
public:
    static constexpr int Z_ORDER = 110;

    // Null when the record is null. Neither record is owned.
    static keel::Ref<AirForce> create(DataEnemy* record, DataPath* path, float delay);
    using Enemy::init;
    bool init(DataEnemy* record, DataPath* path, float delay);
};
