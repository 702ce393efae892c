// The common base of the six tower kinds. It owns the pictures every tower has, runs the build
// and upgrade countdowns, turns the turret towards its target at most 5° a frame, finds the
// enemies in range every frame and fires volleys on a reload timer: it plans which enemy each
// barrel shoots and schedules one shot per barrel, slightly staggered. What a shot does is the
// kinds' business, through the virtual hooks below.
//
// Drawing order inside a tower, bottom to top: size circle, range circle, radar, floor plate,
// turret, effect holder (nodeEff, turns with the turret), progress label. Everything a kind adds
// on top goes after these.
//
// Ownership: the battle manager's list holds the tower; the pictures are components of the
// container, nodeEff is a plain child. `target` and `listTarget` hold counted references, so an
// enemy the battle manager has removed stays valid to be asked `isDead`, and every delayed shot
// captures its enemy the same way. The shots run as actions on the tower itself: removing the
// tower (sold, or all towers cleared) stops them, so a sold tower's pending shots never run.
//
// The hooks a kind overrides (each has a working base version):
// - update(dt): the per-frame step; an override calls Tower::update first.
// - chooseTarget(list): the enemy for one barrel (nearest by the truncated-distance rule).
// - fireToTargets(list): plans and schedules a volley (one shot per barrel).
// - fireToSingleTarget(node, enemy, barrel): one barrel's shot; the base only aims and keeps
//   the volley's bookkeeping, so a kind calls it first and then hits its enemy.
// - startUpgrade(): completes an upgrade (next record, pictures).
// - cleanAll(): lets go of what the tower holds when it is removed; an override calls the base.
// - enableSoundShoot(on): starts or stops the kind's looping firing sound (soundId).
// - setSpeedRatio(ratio), rotateToTarget(enemy, immediate).
#pragma once

#include <cstdint>

#include "Battle/Enemy.h"
#include "Halyard/HContainer.h"
#include "core/Ref.h"
#include "scene/Sprite.h"

class DataTower;

class Tower : public HContainer {
public:
    // `state` values.
    static constexpr int STATE_BUILDING = 0;
    static constexpr int STATE_READY = 1;
    static constexpr int STATE_UPGRADING = 2;
    // Degrees the turret turns at most per frame.
    static constexpr float TURN_PER_FRAME = 5.0F;

    // A tower with the base behaviour; null when the record is null. The record is not owned.
    static keel::Ref<Tower> create(DataTower* record);
    using HContainer::init;
    // Construction: builds the pictures from the record.
    bool init(DataTower* record);

    void showCircleSize(bool show);
    // On show the radar also turns, once every 2 s for ever; on hide it stops and hides.
    void showCircleRange(bool show);
    void hideCircleRange();
    // Turns the turret and the effect holder; the tower node itself never rotates.
    void setRotation(float degrees) override;
    // The turret's rotation, 0 without a turret.
    float getRotation() const;
    float getSpeedRatio() const { return speedRatio; }
    // Enemies at a distance below this (map units) are in range.
    float getRangeDistance() const;
    // The record's damage per hit.
    float getDamage() const;
    // Starts the upgrade countdown of the current level (the panel has taken the money).
    void upgrade();
    // Picks an enemy to aim at while none is in range: the nearest within twice the range.
    Enemy* detectTarget(const EnemyList& list);
    // Whether the tower cannot shoot this enemy: a flying enemy for any tower but the rocket
    // tower (and an enemy without a record).
    bool isExcluded(const Enemy* enemy) const;

    // --- hooks of the kinds, in this order ----------------------------------------------
    virtual void setSpeedRatio(float ratio);
    // Aims at the enemy: at once, or by setting the rotation the turret turns towards.
    virtual void rotateToTarget(Enemy* enemy, bool immediate);
    // The enemy for one barrel: the enemy shot last if listed, else the nearest; null if none.
    virtual Enemy* chooseTarget(const EnemyList& list);
    // Plans a volley over the enemies in range and schedules one shot per barrel; the list is
    // the tower's to change (planned kills are taken out of it).
    virtual void fireToTargets(EnemyList& list);
    // One barrel's shot, run on the tower (`node`) after its delay; the enemy may be dead by then.
    virtual void fireToSingleTarget(keel::Node* node, Enemy* enemy, int barrel);
    // Completes an upgrade when its countdown has run out.
    virtual void startUpgrade();
    // Stops the looping sound, clears the components, stops the actions and schedules.
    virtual void cleanAll();
    // Starts or stops the looping firing sound; the base has none.
    virtual void enableSoundShoot(bool enable);

    // Plain entering: a tower registers no touch listener (the HUD finds towers by position).
    void onEnter() override;
    // The per-frame step by state; the battle manager calls it while the battle is playing.
    void update(float dt) override;

    // --- state ---------------------------------------------------------------------------
    HImage* imageFloor = nullptr;      // floor plate under the turret; does not rotate
    HImage* imgTower = nullptr;        // the turret
    HImage* imgCircleRange = nullptr;  // range circle, diameter 2 × range cells
    HImage* imgRada = nullptr;         // radar sweep over the range circle, hidden at rest
    HLabel* labelProgress = nullptr;   // build or upgrade progress, "n%"
    keel::Sprite* nodeEff = nullptr;   // holder of muzzle effects, turns with the turret; a child
    float speedRatio = 1.0F;           // battle speed factor (set right after creation)
    float rotationTarget = 0.0F;       // degrees the turret turns towards
    int32_t idLastTarget = 0;          // id of the enemy chosen last (ids start at 1)
    keel::Ref<Enemy> target;           // the enemy the turret follows
    EnemyList listTarget;              // enemies of the volley in progress, in barrel order
    bool hasEnemyInRange = false;      // false while building or upgrading
    int32_t soundId = 0;               // the looping firing sound now playing, 0 when none
    HImage* imgCircleSize = nullptr;   // footprint circle, diameter 2 × size cells
    int32_t state = STATE_BUILDING;
    float timeBuild = 0.0F;          // seconds of build left (battle time)
    float timeUpgrade = 0.0F;        // seconds of upgrade left (battle time)
    DataTower* dataTower = nullptr;  // record of the current level; not owned
    int32_t id = 0;                  // number within the battle, from 1; set by the battle manager
    float timeNextFire = 0.0F;       // reload left before the next volley (battle time)

protected:
    // Scales the circles and the radar to the current record's size and range.
    void scaleCircles();
    // The volley's start: every listed enemy's expected health reset, listTarget emptied, the
    // reload begun.
    void startVolley(EnemyList& list);
    // Plans one barrel: the enemy chooseTarget picks becomes the target (barrel 0) and the one
    // chosen last, is listed in listTarget and has its expected health lowered by the damage;
    // planned dead, it leaves `list`. Null when no enemy qualifies (the barrel stays idle).
    Enemy* planBarrel(EnemyList& list, int barrel);
    // The volley's bookkeeping once barrel `barrel` has fired: the target becomes that barrel's
    // enemy, and after the last barrel listTarget is emptied (re-targeting may happen again).
    void advanceVolley(int barrel);
    // Takes the enemy out of the list, if listed.
    static void removeFromList(EnemyList& list, const Enemy* enemy);
    // The nearest enemy by the truncated running best; `idLast` wins at once when not 0 and
    // `reach` (map units, negative for none) bounds the distance. Excluded enemies are skipped.
    Enemy* nearest(const EnemyList& list, int32_t idLast, float reach) const;

private:
    // The steps of update() by state.
    void updateBuilding(float dt);
    void updateUpgrading(float dt);
    void updateReady(float dt);
    // Shows "n%" for the part of `total` done when `left` remains.
    void showProgress(float left, float total);
};
