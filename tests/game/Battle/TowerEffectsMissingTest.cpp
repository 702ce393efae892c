// Every tower kind without its effect files (the pictures and effects may come later than the
// code): each missing file is logged once, the effect is skipped, and the tower still fires and
// does what its shots do.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Battle/GunTower.h"
#include "TowerFixture.h"

namespace {

struct MissingCase {
    TowerType type;
    std::vector<std::string> files;  // the effects this kind makes, all missing
};

void PrintTo(const MissingCase& c, std::ostream* os)
{
    *os << "kind " << static_cast<int>(c.type);
}

class TowerEffectsMissingTest : public TowerKindTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(TowerEffectsMissingTest, EachMissingFileIsLoggedOnceAndTheTowerStillFiresAndHurts)
{
    const MissingCase& c = GetParam();
    // No generated content to fall back on.
    keel::Files::getInstance()->setSearchPaths({content.path()});
    for (const std::string& file : c.files) {
        std::remove(content.file(file).c_str());
    }
    battle::forgetParticleFiles();
    TowerLevel towerLevel;
    towerLevel.type = c.type;
    towerLevel.range = 10.0F;
    towerLevel.damage = 10.0F;
    towerLevel.fireTime = 0.6F;  // a volley every half second
    towerLevel.bulletSpeed = 300.0F;
    towerLevel.distanceAffect = 2.0F;
    towerLevel.affectSpeed = 0.5F;
    towerLevel.affectFireHealth = 0.1F;
    towerLevel.affectFireTime = 1.0F;
    Tower* tower = build(towerLevel, {400, 300});
    ASSERT_NE(tower, nullptr);
    const keel::Ref<Enemy> enemy(enemyAt({460, 300}));
    headless.advance(2.0F);
    if (c.type == TowerType::ICE) {
        EXPECT_GT(enemy->getSpeedAffect(), 0.0F);
    } else {
        EXPECT_LT(enemy->getHealth(), 100.0F - 2.0F * 10.0F);  // hit several times
    }
    for (const std::string& file : c.files) {
        EXPECT_EQ(headless.log().count("\"" + file + "\" is missing"), 1U) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TowerEffectsMissingTest,
    ::testing::Values(MissingCase{TowerType::GUN, {"Particle/Bullet_Explosion.plist"}},
                      MissingCase{TowerType::TANK, {"Particle/Tank_Shoot.plist", "Particle/Tank_Explosion.plist"}},
                      MissingCase{TowerType::ROCKET, {"Particle/Rocket_Tail.plist", "Particle/Rocket_Explosion.plist"}},
                      MissingCase{TowerType::ELECTRICITY, {"Particle/Lightning.plist"}},
                      MissingCase{TowerType::FIRE, {"Particle/Shoot_Fire.plist"}},
                      MissingCase{TowerType::ICE, {"Particle/Shoot_Cold_Air.plist"}}));

}  // namespace
