// One walker or flyer of a wave: built by the battle manager from an enemy record and one of the
// map's paths, it follows the path as a Catmull-Rom curve on its own lane at the speed that its
// record, the battle speed and ice shots set; it shows a health bar while being hurt, carries the
// burning, chill and electric effects, and either dies to the towers (paying its bounty) or
// reaches the end of its path (costing the player one health).
//
// Ownership: the battle manager's list holds the enemy; its components (animation, health bar)
// belong to the container, the three particle effects to the enemy, attached only while their
// effect lasts. The records are DataManager's. Towers may keep a Ref to an enemy after it has
// been removed: a removed enemy has `isDead` set and is only ever asked that.
#pragma once

#include <cstdint>
#include <vector>

#include "Halyard/HContainer.h"
#include "core/Ref.h"
#include "scene/ParticleSystem.h"

class DataEnemy;
class DataPath;

class Enemy : public HContainer {
public:
    // Seconds the health bar stays after a change of health.
    static constexpr float TIME_SHOW_HEALTH = 2.0F;
    // Seconds of battle time a chill lasts after an ice hit.
    static constexpr float TIME_COLD = 1.0F;
    // Seconds the electric effect shows after a lightning hit.
    static constexpr float TIME_EFF_LIGHTNING = 0.5F;
    // Tag of the path movement (the speed wrapper) among the enemy's actions.
    static constexpr int TAG_MOVE_ACTION = 1;

    using HContainer::init;
    // Construction: `delay` is the time per frame of the walking animation. Neither record is
    // owned. False only when the record is null.
    bool init(DataEnemy* record, DataPath* path, float delay);

    float getHealth() const { return health; }
    // Stores max(h, 0); with a bar, shows it for 2 s at the new percentage and colour.
    void setHealth(float h);
    // The bounty paid when the enemy is killed.
    int getMoney() const;
    // Kills the enemy with an explosion and pays its bounty; nothing once removed.
    void die();
    // Shows the electric effect for 0.5 s; the flag is not used.
    void setEffLightningVisible(bool visible);
    void setPlay(bool play);
    void setDelayAnimation(float delay);
    // The record's speed × the battle speed ratio × (1 − the slowing fraction).
    float getSpeed() const;
    // The speed factor of the running path movement; nothing when it is not running.
    virtual void setSpeed(float speed);
    float getSpeedRatio() const { return speedRatio; }
    void setSpeedRatio(float ratio);
    float getSpeedAffect() const { return speedAffect; }
    // Also restarts the chill: 1 s of battle time, even when the slow is lifted (0).
    void setSpeedAffect(float affect);
    // The lane: 0 the centre line, 1 to 4 the diagonal offsets of one cell, anything else 0.
    virtual void setStartLine(int line);
    // Builds and runs the movement from destination number `start` of the path to its end.
    virtual void setupPath(int start);
    // The end of the path: removed without bounty, one health lost, the battle lost at 0.
    void reachDestination();

    // Turns the animation only, so the health bar stays upright.
    void setRotation(float degrees) override;
    // Plain entering: an enemy registers no touch listener.
    void onEnter() override;
    // The per-frame step (effects, health bar, burning, chill); the battle manager calls it
    // with the frame time while the battle is playing. Nothing once removed.
    void update(float dt) override;

    // Forgets the records, clears the components and drops the particle effects.
    void cleanAll();

    // --- state read and written by the battle manager and the towers -------------------
    float health = 0.0F;                        // never below 0
    HImage* imgHealthBg = nullptr;              // component; null once cleared
    HProgressBar* progressHealth = nullptr;     // component; null once cleared
    HSheetAnimation* animationEnemy = nullptr;  // component; the only part that rotates
    float startOffsetX = 0.0F;                  // lane offset added to every path point (map units)
    float startOffsetY = 0.0F;
    float speedRatio = 1.2F;                  // battle speed factor: 1.2 normal, 2.0 fast
    float speedAffect = 0.0F;                 // slowing fraction of ice shots: 0.3 is 30 % slower
    keel::Ref<keel::ParticleSystem> effFire;  // null when its file is missing
    keel::Ref<keel::ParticleSystem> effCold;
    keel::Ref<keel::ParticleSystem> effLightning;
    float timeEffLightning = 0.0F;   // seconds left to show effLightning (real time)
    DataEnemy* dataEnemy = nullptr;  // not owned; null once cleared
    DataPath* dataPath = nullptr;    // not owned; null once cleared
    float timeShowHealth = 0.0F;     // seconds left to show the health bar (real time)
    float timeCold = 0.0F;           // seconds of battle time left of the chill
    int32_t id = 0;                  // number within the battle, from 1; set by the battle manager
    bool isDead = false;             // set when the battle manager removes the enemy
    float healthExpected = 0.0F;     // health once the volley being fired has hit (towers write it)
    float fireDamage = 0.0F;         // health taken per frame while burning (fire towers write it)
    float timeFire = 0.0F;           // seconds of battle time left of the burning

protected:
    // Attaches the effect at the enemy's origin unless it is attached or missing.
    void attachEffect(keel::ParticleSystem* effect);
    static void detachEffect(keel::ParticleSystem* effect);
};

// The enemies a tower looks at, as counted references.
using EnemyList = std::vector<keel::Ref<Enemy>>;

namespace battle {

// Holds, or lets go, what moves on the enemies by itself — the walking animation and the burning,
// chill and electric effects, attached or not — so that a battle that is not being played stands
// still and goes on where it stopped. The path movement is held by its speed instead. Holding or
// letting go twice is harmless.
void holdEnemies(const EnemyList& enemies, bool hold);

}  // namespace battle
