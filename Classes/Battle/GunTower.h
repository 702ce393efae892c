// The gun tower: visible bullets that fly in a straight line from the muzzle to where the enemy
// stood when the shot was fired, and hurt that enemy when they arrive, wherever it is by then. It
// shows muzzle flashes at one, two or three barrels by level and plays a machine-gun clip while
// enemies are in range; all gun towers share the clip's cooldown, so it starts at most once every
// 3.9 s however many fire. The tank tower derives from it (its shells splash).
//
// Ownership: the flashes are children of nodeEff. A bullet lives on the effects layer from the
// shot until its arrival removes it; its flight holds counted references to the tower and to the
// enemy, so a bullet still in the air when its tower is sold lands and hurts as any other, and
// one whose enemy was removed meanwhile only disappears (the enemy is asked `isDead`, nothing
// more).
#pragma once

#include "Battle/Tower.h"
#include "Halyard/HImage.h"

class GunTower : public Tower {
public:
    // Seconds the muzzle flashes show after a shot.
    static constexpr float TIME_EFF_SHOOT = 0.02F;
    // Seconds the shared machine-gun cooldown is set to when a clip starts.
    static constexpr float TIME_SOUND_GUN = 3.9F;

    // A gun tower of the record; null when the record is null.
    static keel::Ref<GunTower> create(DataTower* record);
    using Tower::init;
    // Tower construction, then the gun's muzzle flashes when the record is a gun tower's.
    bool init(DataTower* record);

    // Creates the three flashes, lays them out for the level and hides the effect holder.
    void initEff();

    // The bullet arrived: it goes, and the enemy, unless removed meanwhile, is hurt.
    virtual void finishFire(keel::Node* bullet, Enemy* enemy);
    // Places and shows the muzzle effects for the record's level.
    virtual void updateEffShoot();

    // The tower's frame, then the muzzle effects' time (real time); stops the clip once no enemy
    // is in range.
    void update(float dt) override;
    // Aims, starts the clip, shows the flashes and fires a bullet at where the enemy stands.
    void fireToSingleTarget(keel::Node* node, Enemy* enemy, int barrel) override;
    // The next level, and the muzzle layout of that level.
    void startUpgrade() override;
    // Stops the clip, then the tower's own clean-up.
    void cleanAll() override;
    // The shared machine-gun clip of gun towers; nothing for any other kind of record.
    void enableSoundShoot(bool enable) override;

    // --- state ---------------------------------------------------------------------------
    HImage* imgEffFire1 = nullptr;  // muzzle flashes, children of nodeEff; null for a tank
    HImage* imgEffFire2 = nullptr;
    HImage* imgEffFire3 = nullptr;
    float timeEffShoot = 0.0F;  // seconds left to show the muzzle effects (real time)

protected:
    // How many muzzles a level shows: 1 at levels 0 and 1, 2 at levels 2 and 3, 3 above.
    static int countMuzzles(int level);
    // Where flash `index` (0 to 2) sits in nodeEff, which turns with the turret (x along the
    // barrel): at the edge of the footprint circle, the outer two 10 units either side of the
    // barrel, the third 15 units behind.
    keel::Vec2 muzzlePosition(int index) const;
};
