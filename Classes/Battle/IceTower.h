// The ice tower sprays cold air at the nearest walker and, one reload period after the shot, slows
// that enemy and every other enemy near it (flying ones too); it does no damage. Slows replace
// each other and each restarts the enemy's one second of chill. It never aims at flying enemies
// and does not stick to the enemy it shot last. Its clip and cooldown are the fire tower's.
//
// Ownership: as the fire tower's (the stream a child of nodeEff; the delayed effect on the tower,
// its enemy held by a counted reference).
#pragma once

#include "Battle/Tower.h"
#include "core/Ref.h"
#include "scene/ParticleSystem.h"

class IceTower : public Tower {
public:
    // An ice tower of the record; null when the record is null.
    static keel::Ref<IceTower> create(DataTower* record);
    using Tower::init;
    // Tower construction and the cold-air stream.
    bool init(DataTower* record);

    // The tower's frame and the stream's time (real time); the clip stops once the stream is out.
    void update(float dt) override;
    // The nearest walker, without sticking to the enemy shot last.
    Enemy* chooseTarget(const EnemyList& list) override;
    // Aims, starts the stream and the clip, and schedules the effect one reload period later.
    void fireToSingleTarget(keel::Node* node, Enemy* enemy, int barrel) override;
    // Stops the clip, then the tower's own clean-up.
    void cleanAll() override;
    // The clip shared with the fire tower.
    void enableSoundShoot(bool enable) override;

    // The delayed effect: the record's slow on the enemy and around it, unless it was removed.
    void finishFire(keel::Node* node, Enemy* enemy);

    // --- state ---------------------------------------------------------------------------
    float timeEffShoot = 0.0F;                 // seconds left to show the stream (real time)
    keel::Ref<keel::ParticleSystem> effShoot;  // the stream; null when its file is missing
};
