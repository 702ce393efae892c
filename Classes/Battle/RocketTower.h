// The rocket tower, the only tower that shoots flying enemies. A volley launches one homing rocket
// per barrel from staggered points around the turret, barrel j after j × 0.15 s of real time
// whatever the battle speed; rockets of one volley go to different enemies while more than one is
// in range. Each rocket flies a Bézier curve whose end follows its enemy, trails smoke and explodes
// on arrival for the tower's damage. All rocket towers share the launch sound's 1.7 s cooldown.
//
// Ownership: a rocket lives on the effects layer from its launch to its arrival, which removes it;
// its tail is its child. Its move holds the tower and the enemy (see BezierRocket), so the tower
// may be sold while rockets fly. The delayed launches run on the tower and end with it.
#pragma once

#include "Battle/Tower.h"

class RocketTower : public Tower {
public:
    // Seconds between the launches of successive barrels (real time).
    static constexpr float DELAY_BARREL = 0.15F;
    // Seconds the shared rocket-sound cooldown is set to when the sound plays.
    static constexpr float TIME_SOUND_ROCKET = 1.7F;
    // Tag of a rocket's flight-and-arrival sequence.
    static constexpr int TAG_ROCKET_SEQUENCE = 100;

    // A rocket tower of the record; null when the record is null.
    static keel::Ref<RocketTower> create(DataTower* record);
    using Tower::init;

    // The tower's frame (the rocket tower adds nothing to it).
    void update(float dt) override;
    // Plans the volley as the base does, spreading the rockets over different enemies, and
    // schedules the launches: barrel 0 at once after the launch sound, barrel j after j × 0.15 s.
    void fireToTargets(EnemyList& list) override;
    // Launches rocket j at the enemy unless it was removed meanwhile.
    void fireToSingleTarget(keel::Node* node, Enemy* enemy, int barrel) override;

    // Turns the turret smoothly towards the target and plays the launch sound unless its shared
    // cooldown runs.
    void playRocketSound();
    // The rocket arrived: it explodes on the enemy it was last heading for (which is hurt) or,
    // with that enemy gone, where it is. `position` is not used; the explosion point replaces it.
    void finishFire(keel::Node* rocket, Enemy* enemy, const keel::Vec2& position);

    // Where rocket j leaves the turret, relative to the point `size` × c + 5 ahead of the centre,
    // for a turret turned by `degrees`: alternately to either side, pairs stepped on and back;
    // barrels 8 and more at that point itself.
    static keel::Vec2 launchOffset(int barrel, float degrees);
};
