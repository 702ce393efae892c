// One tower kind at one upgrade level, as read from its configuration file. Immutable after
// construction and shared by every tower at that level. Sizes and ranges are radii in mesh cells;
// times are seconds of battle time.
#pragma once

#include <cstdint>
#include <string>

#include "Data/TowerType.h"
#include "core/Object.h"

class DataTower : public keel::Object {
public:
    // What a tower file holds, one member per key.
    struct Stats {
        float size = 0;                   // footprint radius in cells; blocks other towers
        float fireTime = 0;               // seconds between volleys
        float bulletSpeed = 0;            // map units per second of bullets and rockets
        float range = 0;                  // firing radius in cells
        TowerType type = TowerType::GUN;  // which tower class is built
        float damage = 0;                 // per hit
        float costUnlock = 0;             // kept in the record; nothing reads it
        float costBuild = 0;              // price of building (level 0); the sale refunds 70 % of it
        float costUpgrade = 0;            // price of the upgrade to the next level
        std::string img;                  // picture of the turret
        std::string bulletImg;            // picture of a bullet or rocket
        int32_t numFrame = 0;             // kept in the record; nothing reads it
        float affectSpeed = 0;            // slowing fraction of an ice hit (0.3 = 30 % slower)
        float buildTime = 0;              // seconds the construction takes
        int32_t numBarrel = 0;            // targets served per volley
        float affectFireHealth = 0;       // health burnt per frame after a fire hit
        float affectFireTime = 0;         // seconds the burning lasts
        std::string name;                 // display name
        float upgradeTime = 0;            // seconds an upgrade from this level takes
        std::string imgFloor;             // floor plate picture; empty keeps the previous level's
        float distanceAffect = 0;         // radius in cells around a hit that the shot also affects
    };

    DataTower(int32_t id, int32_t level, Stats stats);

    int32_t getId() const { return id; }
    int32_t getLevel() const { return level; }
    float getSize() const { return stats.size; }
    float getFireTime() const { return stats.fireTime; }
    float getBulletSpeed() const { return stats.bulletSpeed; }
    float getRange() const { return stats.range; }
    TowerType getType() const { return stats.type; }
    float getDamage() const { return stats.damage; }
    float getCostUnlock() const { return stats.costUnlock; }
    float getCostBuild() const { return stats.costBuild; }
    float getCostUpgrade() const { return stats.costUpgrade; }
    const std::string& getImg() const { return stats.img; }
    const std::string& getBulletImg() const { return stats.bulletImg; }
    int32_t getNumFrame() const { return stats.numFrame; }
    float getAffectSpeed() const { return stats.affectSpeed; }
    float getBuildTime() const { return stats.buildTime; }
    int32_t getNumBarrel() const { return stats.numBarrel; }
    float getAffectFireHealth() const { return stats.affectFireHealth; }
    float getAffectFireTime() const { return stats.affectFireTime; }
    const std::string& getName() const { return stats.name; }
    float getUpgradeTime() const { return stats.upgradeTime; }
    const std::string& getImgFloor() const { return stats.imgFloor; }
    float getDistanceAffect() const { return stats.distanceAffect; }

private:
    const int32_t id;
    const int32_t level;
    const Stats stats;
};
