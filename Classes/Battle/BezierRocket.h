// The homing move of a rocket: a cubic Bézier flight whose end follows its enemy every step and
// which turns the rocket to face its way. When the enemy is gone it asks its tower for the enemy
// nearest the tower and, if the rocket is still 20 units or more from the end, bends towards that
// one and flies longer (the elapsed time stays, so the rocket goes on from an earlier point of the
// new curve), its tail smoking as much longer. Otherwise it flies on to the old end.
//
// Ownership: the move holds counted references to its enemy and to its tower, so both stay valid
// to be asked while it flies. A removed enemy is only asked `isDead`. A tower that has been sold
// (taken off the battlefield) during the flight is no longer asked for a new enemy: the rocket
// lands at its last end.
#pragma once

#include "Battle/Enemy.h"
#include "action/BezierTo.h"
#include "core/Ref.h"

class Tower;

class BezierRocket : public keel::BezierTo {
public:
    // Units the rocket must still be from its end to take a new enemy.
    static constexpr float MIN_DISTANCE_RETARGET = 20.0F;

    // A flight of `duration` seconds to the absolute end through the two absolute control points.
    static keel::Ref<BezierRocket> create(float duration, const keel::BezierConfig& config);

    // The homing step at normalised time t: the end follows the enemy (or a new one), then the
    // curve's step, then the rocket faces the way it moved.
    void update(float t) override;

    void setEnemyTarget(Enemy* enemy) { enemyTarget = enemy; }
    // The enemy the rocket is heading for now (it may have changed on the way); null if none.
    Enemy* getEnemy() const { return enemyTarget.get(); }
    void setTower(Tower* firing) { tower = firing; }

    // --- state ---------------------------------------------------------------------------
    keel::Ref<Enemy> enemyTarget;  // the enemy the rocket is heading for
    keel::Ref<Tower> tower;        // the tower that fired it, to find a new enemy
    float timeLeft = 0.0F;         // not used
};
