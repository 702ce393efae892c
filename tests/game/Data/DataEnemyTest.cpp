// Normal mode lowers an enemy's health by a factor of its kind; hard mode keeps it whole. The
// factors 0.83, 0.78, 0.8 and 0.9 are applied in double and rounded to float, 0.75 in float: the
// healths below are chosen so that a float multiplication would give a different last bit.
#include <ostream>

#include <gtest/gtest.h>

#include "Data/DataEnemy.h"
#include "Game/GameManager.h"

namespace {

struct HealthCase {
    int id;
    float health;
    float normal;
};

// Names the case in test listings.
void PrintTo(const HealthCase& c, std::ostream* os)
{
    *os << "kind " << c.id << " health " << c.health;
}

class DataEnemyHealthTest : public ::testing::TestWithParam<HealthCase> {};

TEST_P(DataEnemyHealthTest, NormalModeScalesByKindAndHardModeKeepsTheFullHealth)
{
    const HealthCase& c = GetParam();
    const DataEnemy enemy(c.id, EnemyType::LAND, 1.0F, c.health, 8, 0.0F, 5, "Enemy_");
    EXPECT_EQ(enemy.getHealth(false), c.normal) << "kind " << c.id;
    EXPECT_EQ(enemy.getHealth(true), c.health) << "kind " << c.id;
}

INSTANTIATE_TEST_SUITE_P(EveryBand, DataEnemyHealthTest,
                         ::testing::Values(HealthCase{-1, 333.0F, 333.0F},  // 1 or less: whole
                                           HealthCase{0, 333.0F, 333.0F}, HealthCase{1, 100.0F, 100.0F},
                                           HealthCase{2, 333.0F, 276.390015F},  // × 0.83 (float: 276.389984)
                                           HealthCase{3, 333.0F, 276.390015F}, HealthCase{4, 100.0F, 75.0F},
                                           HealthCase{4, 37.0F, 27.75F},        // × 0.75
                                           HealthCase{5, 37.0F, 28.8600006F},   // × 0.78 (float: 28.8599987)
                                           HealthCase{6, 777.0F, 621.599976F},  // × 0.8 (float: 621.600037)
                                           HealthCase{7, 333.0F, 276.390015F}, HealthCase{8, 333.0F, 276.390015F},
                                           HealthCase{9, 333.0F, 276.390015F}, HealthCase{10, 777.0F, 621.599976F},
                                           HealthCase{11, 333.0F, 299.700012F},  // × 0.9 (float: 299.699982)
                                           HealthCase{40, 333.0F, 299.700012F}));

TEST(DataEnemyModeTest, TheModeIsReadAtEachCall)
{
    const DataEnemy enemy(4, EnemyType::LAND, 1.0F, 100.0F, 8, 0.0F, 5, "Enemy4_");
    GameManager::getInstance()->isHard = false;
    EXPECT_EQ(enemy.getHealth(), 75.0F);
    GameManager::getInstance()->isHard = true;
    EXPECT_EQ(enemy.getHealth(), 100.0F);
    GameManager::getInstance()->isHard = false;
    EXPECT_EQ(enemy.getHealth(), 75.0F);
}

}  // namespace
