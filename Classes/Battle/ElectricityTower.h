// The electricity tower strikes at once: a shot hits its enemy and then jumps up to five times,
// each time to the enemy nearest the one struck last within the record's reach (flying enemies
// included), hurting every enemy of the chain. The chain shows as jagged bolts drawn at the
// tower's place in the draw order, in world coordinates, with fresh kinks every frame, for the
// tower's fireTime after the shot (real time) while the battle plays. A crackle sits on the turret
// while enemies are in range, and all electricity towers share one clip's cooldown.
//
// Ownership: listLightning holds counted references; an enemy removed meanwhile is only asked
// `isDead` (it ends the drawn chain there). The drawing only reads the tower and the enemies; the
// chain it finds run out is emptied by the tower's next frame, which shows the same as emptying it
// while drawing.
#pragma once

#include <cstdint>
#include <random>

#include "Battle/Tower.h"
#include "core/Color.h"
#include "core/Ref.h"
#include "render/DrawList.h"
#include "scene/ParticleSystem.h"

class ElectricityTower : public Tower {
public:
    // Jumps of a shot after the first strike.
    static constexpr int NUM_JUMP = 5;
    // Kink size of a fresh bolt; below the smallest a piece is drawn straight.
    static constexpr float KINK_START = 50.0F;
    static constexpr float KINK_MIN = 5.0F;
    // The bolts' colour.
    static constexpr keel::Rgba COLOR_LIGHTNING{255, 153, 255, 255};
    // Seconds the shared electricity-sound cooldown is set to when the clip starts.
    static constexpr float TIME_SOUND_ELECTRICITY = 2.82F;

    // An electricity tower of the record; null when the record is null.
    static keel::Ref<ElectricityTower> create(DataTower* record);
    using Tower::init;
    // Tower construction, the crackle on the turret and the chain drawing.
    bool init(DataTower* record);

    // The tower's frame, the chain's time (real time), the crackle and the clip while enemies
    // are in range.
    void update(float dt) override;
    // The chain strike (the tower's aiming part is not run: the turret keeps following the
    // first barrel's enemy between volleys).
    void fireToSingleTarget(keel::Node* node, Enemy* enemy, int barrel) override;
    // Stops the clip, lets go of the chain, then the tower's own clean-up.
    void cleanAll() override;
    // The shared electricity clip.
    void enableSoundShoot(bool enable) override;
    // A shot's arrival, as the other kinds have it: a strike lands at once, so nothing is left
    // to do.
    void finishFire(keel::Node* node, Enemy* enemy);

    // The enemy of the list other than `from` nearest to it within `reach` (inclusive); ties go
    // to the earlier one. Null when none.
    static Enemy* findNearestEnemy(const Enemy* from, const EnemyList& list, float reach);
    // One jagged bolt from `start` to `end` (world coordinates): halved at a randomly displaced
    // midpoint until the kink size falls below the smallest, so a fresh bolt has 16 pieces.
    void drawLighting(keel::DrawList& list, float width, const keel::Vec2& start, const keel::Vec2& end, float kink);
    // The chain drawing that commandDraw runs: nothing unless the battle is playing; otherwise a
    // bolt from the tower to the first enemy, c wide, and on along the chain, c / 2 wide, up to
    // the first enemy removed.
    void drawChain(keel::DrawList& list, const keel::AffineTransform& nodeToWorld);

    // --- state ---------------------------------------------------------------------------
    keel::Node::DrawHook commandDraw;              // runs drawChain in the tower's draw
    EnemyList listLightning;                       // the last shot's chain, first the enemy shot at
    keel::Ref<keel::ParticleSystem> effLightning;  // crackle on the turret; null if its file is missing
    float timeLightning = 0.0F;                    // seconds left to draw the chain (real time)

private:
    bool chainRunOut = false;  // a drawn frame found the chain's time over: the next frame empties it
    std::mt19937 boltRandom;   // the kinks; a seed of its own from the engine's sequence (runs repeat)
};
