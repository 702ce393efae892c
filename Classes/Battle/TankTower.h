// The tank tower: a gun tower whose shell explodes where it lands, hurting the enemy it was fired
// at for the full damage and every other enemy near that enemy (flying ones too) for half. Kills
// by a shell pay the bounty without the death explosion. Muzzle smoke at one, two or three barrels
// by level, and one cannon sound per shot.
//
// Ownership: the three smoke effects are the tank's (counted references) and are attached to
// nodeEff only at the barrels in use. A shell's flight holds the tank and its enemy as a bullet's
// does; the splash goes around where that enemy stands even when it was removed meanwhile.
#pragma once

#include <string>

#include "Battle/GunTower.h"
#include "core/Ref.h"
#include "scene/ParticleSystem.h"

class TankTower : public GunTower {
public:
    // Seconds the muzzle smoke shows after a shot.
    static constexpr float TIME_EFF_SHOOT = 0.05F;

    // A tank tower of the record; null when the record is null.
    static keel::Ref<TankTower> create(DataTower* record);
    using GunTower::init;
    // The gun tower's construction, then the tank's muzzle smoke when the record is a tank's.
    bool init(DataTower* record);

    // Creates the three smoke effects, lays them out for the level and hides the effect holder.
    void initEff();

    // The gun's shot, then the cannon sound.
    void fireToSingleTarget(keel::Node* node, Enemy* enemy, int barrel) override;
    // The shell arrived: full damage to its enemy, half to every other enemy near it.
    void finishFire(keel::Node* shell, Enemy* enemy) override;
    // Attaches the smoke at the barrels of the record's level and detaches the others.
    void updateEffShoot() override;

    // --- state ---------------------------------------------------------------------------
    keel::Ref<keel::ParticleSystem> effShoot1;  // muzzle smoke; null when its file is missing
    keel::Ref<keel::ParticleSystem> effShoot2;
    keel::Ref<keel::ParticleSystem> effShoot3;
    std::string nameEffShoot;  // the smoke's property list
};
