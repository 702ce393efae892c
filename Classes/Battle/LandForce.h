// A walking enemy: drawn under the towers (z-order 1), its health bar above its feet-anchored
// picture.
#pragma once

#include "Battle/Enemy.h"

class LandForce : public Enemy {
public:
    static constexpr int Z_ORDER = 1;

    // Null when the record is null. Neither record is owned.
    static keel::Ref<LandForce> create(DataEnemy* record, DataPath* path, float delay);
    using Enemy::init;
    bool init(DataEnemy* record, DataPath* path, float delay);
};
