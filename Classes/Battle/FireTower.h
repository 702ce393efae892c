// The fire tower sprays flames at the nearest walker and, one reload period after the shot, hurts
// that enemy and every other enemy near it (flying ones too) for its full damage and sets them all
// burning; a new hit replaces an enemy's burning, it does not add to it. It never aims at flying
// enemies and does not stick to the enemy it shot last. Its clip's cooldown is shared with the ice
// tower's (the same clip).
//
// Ownership: the stream is a child of nodeEff. The delayed effect runs on the tower and holds its
// enemy by a counted reference: an enemy removed during the delay gets nothing, nor does its area,
// and a tower sold during the delay does nothing at all.
#pragma once

#include "Battle/Tower.h"
#include "core/Ref.h"
#include "scene/ParticleSystem.h"

class FireTower : public Tower {
public:
    // A fire tower of the record; null when the record is null.
    static keel::Ref<FireTower> create(DataTower* record);
    using Tower::init;
    // Tower construction and the flame stream.
    bool init(DataTower* record);

    // The tower's frame and the stream's time (real time); the clip stops once the stream is out.
    void update(float dt) override;
    // The nearest walker, without sticking to the enemy shot last.
    Enemy* chooseTarget(const EnemyList& list) override;
    // Aims, starts the stream and the clip, and schedules the effect one reload period later.
    void fireToSingleTarget(keel::Node* node, Enemy* enemy, int barrel) override;
    // Stops the clip, then the tower's own clean-up.
    void cleanAll() override;
    // The clip shared with the ice tower.
    void enableSoundShoot(bool enable) override;

    // The delayed effect: damage and burning on the enemy and around it, unless it was removed.
    void finishFire(keel::Node* node, Enemy* enemy);
    // Health the burning takes per frame.
    float getAffectFireHealth() const;

    // --- state ---------------------------------------------------------------------------
    float timeEffShoot = 0.0F;                 // seconds left to show the stream (real time)
    keel::Ref<keel::ParticleSystem> effShoot;  // the stream; null when its file is missing

private:
    // Burns one enemy: damage, then the burning replaced; true when that killed it.
    bool burn(Enemy* enemy) const;
};
