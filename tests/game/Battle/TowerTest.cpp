// The tower base: its pictures, the build and upgrade countdowns, the turret turn, the enemies
// in range, target choice, volleys and their barrels, and what happens to shots whose tower or
// enemy is gone.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Battle/Tower.h"
#include "BattleFixture.h"
#include "Data/DataManager.h"
#include "Data/DataTower.h"
#include "Halyard/HLayerMgr.h"
#include "render/TextureCache.h"

namespace {

constexpr float FRAME = keel::test::HeadlessApp::FRAME;
constexpr int GUN = 40;     // range 3 cells, 1 barrel
constexpr int ROCKET = 41;  // the rocket kind: shoots flyers

// A base tower that notes every barrel's shot before the base part runs.
class RecordingTower : public Tower {
public:
    struct Shot {
        int frame;
        int32_t enemy;
        int barrel;
    };
    void fireToSingleTarget(keel::Node* node, Enemy* enemy, int barrel) override
    {
        shots.push_back({*frameCounter, enemy->id, barrel});
        Tower::fireToSingleTarget(node, enemy, barrel);
    }
    std::vector<Shot> shots;
    const int* frameCounter = nullptr;
};

class TowerTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        // The circles and radar, should the generated sheet not provide them.
        writePicture("Tower/CircleFloor.png", 100, 100);
        writePicture("Tower/CircleRange.png", 100, 100);
        writePicture("Tower/Rada.png", 50, 50);
        writePicture("Tower/A.png", 40, 40);
        writePicture("Tower/B.png", 40, 40);
        writePicture("Tower/FloorA.png", 60, 60);
        writePicture("Tower/FloorB.png", 60, 60);
        TowerLevel gun;
        gun.img = "Tower/A.png";
        gun.imgFloor = "Tower/FloorA.png";
        writeTower(GUN, 0, gun);
        TowerLevel rocket = gun;
        rocket.type = TowerType::ROCKET;
        writeTower(ROCKET, 0, rocket);
        writeMap(5, {straightPath(104)}, 2);
        writeWave(5, 0, {{0.0F, 1000.0F, 1, {{WALKER, 0, 1}}}});
        enter(5);
    }

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            headless.step();
            ++frame;
        }
    }

    // A tower of the kind at the tower spot, ready to fire.
    Tower* ready(int kind)
    {
        Tower* tower = objects()->createTower(kind, 0, spot);
        if (tower != nullptr) {
            tower->state = Tower::STATE_READY;
        }
        return tower;
    }

    // A recording tower of the record, ready, standing at the spot in the battle.
    RecordingTower* recording(int kind)
    {
        keel::Ref<RecordingTower> tower =
            keel::makeObject<RecordingTower>(DataManager::getInstance()->getDataTower(kind, 0));
        tower->frameCounter = &frame;
        tower->setSpeedRatio(objects()->getRatioSpeed());
        tower->id = ++objects()->numTower;
        tower->setPosition(spot);
        tower->state = Tower::STATE_READY;
        HLayerMgr::getInstance()->getLayer(1)->addChild(tower, 50);
        objects()->listTower.push_back(tower);
        return tower;
    }

    // A recording tower of `barrels` barrels doing `damage` a hit (fireTime 1.2).
    RecordingTower* volleyTower(int barrels, float damage)
    {
        TowerLevel level;
        level.numBarrel = barrels;
        level.damage = damage;
        writeTower(42, 0, level);
        return recording(42);
    }

    // An enemy of the kind standing still at that offset from the tower spot.
    Enemy* standing(int kind, const keel::Vec2& offset)
    {
        Enemy* enemy = objects()->createEnemy(kind, objects()->dataMap->getListPath().front());
        if (enemy != nullptr) {
            enemy->setPosition(spot + offset);
        }
        return enemy;
    }

    // The circles drawn as wide as the footprint and the range (uniformly scaled), the radar as
    // wide as the range circle.
    static void expectDiameters(const Tower* tower, float size, float range)
    {
        for (const HImage* image : {tower->imgCircleSize, tower->imgCircleRange, tower->imgRada}) {
            ASSERT_GT(image->getContentSize().width, 0.0F);
            EXPECT_FLOAT_EQ(image->getScaleX(), image->getScaleY());
        }
        EXPECT_FLOAT_EQ(tower->imgCircleSize->getWidth(), size);
        EXPECT_FLOAT_EQ(tower->imgCircleRange->getWidth(), range);
        EXPECT_FLOAT_EQ(tower->imgRada->getWidth(), range);
    }

    // The whole percentage the progress label shows.
    static int percentShown(const Tower* tower)
    {
        const std::string& text = tower->labelProgress->getString();
        return text.empty() || text.back() != '%' ? -1 : std::stoi(text.substr(0, text.size() - 1));
    }

    const keel::Vec2 spot{400, 400};
    int frame = 0;
};

TEST_F(TowerTest, ConstructionStacksThePicturesScaledToTheRecord)
{
    Tower* tower = objects()->createTower(GUN, 0, spot);
    ASSERT_NE(tower, nullptr);
    // Bottom to top: size circle, range circle, radar, floor, turret, effect holder, label.
    const std::vector<keel::Node*> order = {tower->imgCircleSize, tower->imgCircleRange, tower->imgRada,
                                            tower->imageFloor,    tower->imgTower,       tower->nodeEff,
                                            tower->labelProgress};
    ASSERT_EQ(tower->getChildren().size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_NE(order[i], nullptr) << i;
        EXPECT_EQ(tower->getChildren()[i].get(), order[i]) << i;
    }
    // Footprint 1.5 cells: 30 units across; range 3 cells: 60 units; the radar as wide.
    expectDiameters(tower, 30.0F, 60.0F);
    EXPECT_EQ(tower->imgCircleSize->getColor(), GameConst::COLOR_CIRCLE);
    EXPECT_EQ(tower->imgCircleRange->getColor(), GameConst::COLOR_CIRCLE);
    EXPECT_FALSE(tower->imgRada->isVisible());
    EXPECT_FALSE(tower->nodeEff->isVisible());
    EXPECT_EQ(tower->state, Tower::STATE_BUILDING);
    EXPECT_FLOAT_EQ(tower->timeBuild, 10.0F);
    EXPECT_EQ(tower->target, nullptr);
    // The turret and its effect holder turn; the tower node does not.
    tower->setRotation(30.0F);
    EXPECT_FLOAT_EQ(tower->getRotation(), 30.0F);
    EXPECT_FLOAT_EQ(tower->nodeEff->getRotation(), 30.0F);
    EXPECT_FLOAT_EQ(tower->keel::Node::getRotation(), 0.0F);
    EXPECT_FLOAT_EQ(tower->imageFloor->getRotation(), 0.0F);
}

// --- build and upgrade ----------------------------------------------------------------------

TEST_F(TowerTest, ABuildOfTenSecondsAtNormalSpeedEndsAfterAboutEightAndAThirdWithTheLabelCounting)
{
    Tower* tower = objects()->createTower(GUN, 0, spot);
    ASSERT_NE(tower, nullptr);
    step();
    EXPECT_TRUE(tower->labelProgress->isVisible());
    EXPECT_EQ(tower->labelProgress->getString(), "0%");
    step(249);  // 250 frames: half the build
    EXPECT_NEAR(percentShown(tower), 50, 1);
    EXPECT_EQ(tower->state, Tower::STATE_BUILDING);
    EXPECT_FALSE(tower->hasEnemyInRange);
    step(249);
    EXPECT_EQ(tower->state, Tower::STATE_BUILDING);
    EXPECT_EQ(tower->labelProgress->getString(), "99%");
    step(2);
    EXPECT_EQ(tower->state, Tower::STATE_READY);
    EXPECT_FALSE(tower->labelProgress->isVisible());
    EXPECT_GE(tower->rotationTarget, 90.0F);
    EXPECT_LE(tower->rotationTarget, 180.0F);
    // The new tower's range circle was up: the radar sweeps twice in 4 s, then the circles go.
    EXPECT_TRUE(tower->imgRada->isVisible());
    headless.advance(3.9F);
    EXPECT_TRUE(tower->imgCircleRange->isVisible());
    headless.advance(0.2F);
    EXPECT_FALSE(tower->imgCircleRange->isVisible());
    EXPECT_FALSE(tower->imgCircleSize->isVisible());
    EXPECT_FALSE(tower->imgRada->isVisible());
}

TEST_F(TowerTest, AtFastSpeedTheBuildTakesFiveSecondsAndWithoutCirclesNoRadarRuns)
{
    objects()->changeSpeed(true);
    Tower* tower = objects()->createTower(GUN, 0, spot);
    ASSERT_NE(tower, nullptr);
    objects()->showTowerCircleRange(false);
    step(299);
    EXPECT_EQ(tower->state, Tower::STATE_BUILDING);
    step(2);
    EXPECT_EQ(tower->state, Tower::STATE_READY);
    EXPECT_FALSE(tower->imgRada->isVisible());
    EXPECT_EQ(tower->imgRada->countRunningActions(), 0U);
}

class TowerNoBuildTimeTest : public TowerTest, public ::testing::WithParamInterface<float> {};

TEST_P(TowerNoBuildTimeTest, ARecordWithoutABuildTimeGivesATowerReadyInItsFirstFrame)
{
    TowerLevel instant;
    instant.buildTime = GetParam();
    writeTower(43, 0, instant);
    Tower* tower = objects()->createTower(43, 0, spot);
    ASSERT_NE(tower, nullptr);
    step();
    EXPECT_EQ(tower->state, Tower::STATE_READY);
    EXPECT_FALSE(tower->labelProgress->isVisible());
}

// A negative build time would otherwise never count down to done.
INSTANTIATE_TEST_SUITE_P(BuildTimes, TowerNoBuildTimeTest, ::testing::Values(0.0F, -1.0F));

struct UpgradeCase {
    const char* name;
    bool nextLevel;
    std::string nextFloor;
    const char* floorAfter;
};

void PrintTo(const UpgradeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TowerUpgradeTest : public TowerTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(TowerUpgradeTest, AnUpgradeCountsDownThenTakesTheNextLevel)
{
    const UpgradeCase& c = GetParam();
    if (c.nextLevel) {
        TowerLevel next;
        next.range = 4.0F;
        next.size = 2.0F;
        next.img = "Tower/B.png";
        next.imgFloor = c.nextFloor;
        writeTower(GUN, 1, next);
    }
    Tower* tower = ready(GUN);
    ASSERT_NE(tower, nullptr);
    keel::Texture* turret = tower->imgTower->getTexture();
    tower->upgrade();
    EXPECT_EQ(tower->state, Tower::STATE_UPGRADING);
    EXPECT_FLOAT_EQ(tower->timeUpgrade, 5.0F);
    // 5 s of upgrade at 1.2: 250 frames, and the level changes in the frame after it ran out.
    step(125);
    EXPECT_NEAR(percentShown(tower), 50, 1);
    step(125);
    EXPECT_EQ(tower->state, Tower::STATE_UPGRADING);
    step(2);
    EXPECT_EQ(tower->state, Tower::STATE_READY);
    EXPECT_FALSE(tower->labelProgress->isVisible());
    EXPECT_EQ(plays("Audio/Upgrade.wav"), 1U);
    EXPECT_EQ(tower->dataTower->getLevel(), c.nextLevel ? 1 : 0);
    expectDiameters(tower, c.nextLevel ? 40.0F : 30.0F, c.nextLevel ? 80.0F : 60.0F);
    EXPECT_EQ(tower->imgTower->getTexture() != turret, c.nextLevel);
    EXPECT_EQ(tower->imageFloor->getTexture(), keel::TextureCache::getInstance()->addImage(c.floorAfter));
}

INSTANTIATE_TEST_SUITE_P(Levels, TowerUpgradeTest,
                         ::testing::Values(UpgradeCase{"next_floor", true, "Tower/FloorB.png", "Tower/FloorB.png"},
                                           UpgradeCase{"empty_floor_keeps_the_floor", true, "", "Tower/FloorA.png"},
                                           UpgradeCase{"last_level", false, "", "Tower/FloorA.png"}),
                         [](const ::testing::TestParamInfo<UpgradeCase>& p) { return std::string(p.param.name); });

// --- the turret -----------------------------------------------------------------------------

struct TurnCase {
    float target;
    int frames;  // until the turret stands at the target
};

void PrintTo(const TurnCase& c, std::ostream* os)
{
    *os << "to " << c.target;
}

class TowerTurnTest : public TowerTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TowerTurnTest, TheTurretTurnsAtMostFiveDegreesAFrame)
{
    const TurnCase& c = GetParam();
    Tower* tower = ready(GUN);
    ASSERT_NE(tower, nullptr);
    tower->rotationTarget = c.target;
    step(c.frames - 1);
    EXPECT_NE(tower->getRotation(), c.target);
    EXPECT_NEAR(std::abs(tower->getRotation()), 5.0F * static_cast<float>(c.frames - 1), 1e-3);
    step();
    EXPECT_FLOAT_EQ(tower->getRotation(), c.target);
    step(5);
    EXPECT_FLOAT_EQ(tower->getRotation(), c.target);
}

INSTANTIATE_TEST_SUITE_P(Targets, TowerTurnTest,
                         ::testing::Values(TurnCase{170, 34}, TurnCase{12, 3}, TurnCase{-20, 4}, TurnCase{-181, 37}));

TEST_F(TowerTest, TheTurretTurnsTheSameAtFastSpeedAndInLongFrames)
{
    objects()->changeSpeed(true);
    Tower* tower = ready(GUN);
    ASSERT_NE(tower, nullptr);
    tower->rotationTarget = 90.0F;
    headless.step(3, 0.25F);
    EXPECT_FLOAT_EQ(tower->getRotation(), 15.0F);
}

TEST_F(TowerTest, FollowingATargetTakesTheSmallerWayRound)
{
    Tower* tower = ready(GUN);
    ASSERT_NE(tower, nullptr);
    // The target straight below (−90 clockwise is up; +90 is down) while the turret points at 170.
    tower->setRotation(170.0F);
    Enemy* enemy = standing(WALKER, {0, -20});
    ASSERT_NE(enemy, nullptr);
    tower->rotateToTarget(enemy, false);
    EXPECT_FLOAT_EQ(tower->rotationTarget, 90.0F);
    tower->setRotation(-170.0F);
    tower->rotateToTarget(enemy, false);
    EXPECT_FLOAT_EQ(tower->rotationTarget, -270.0F);  // 80° back rather than 260° on
    enemy->setPosition(spot + keel::Vec2(0, 20));
    tower->setRotation(170.0F);
    tower->rotateToTarget(enemy, false);
    EXPECT_FLOAT_EQ(tower->rotationTarget, 270.0F);
    tower->rotateToTarget(enemy, true);
    EXPECT_FLOAT_EQ(tower->getRotation(), -90.0F);
    EXPECT_FLOAT_EQ(tower->rotationTarget, -90.0F);
    tower->rotateToTarget(nullptr, true);
    EXPECT_FLOAT_EQ(tower->getRotation(), -90.0F);
}

// --- range and targets ----------------------------------------------------------------------

struct RangeCase {
    const char* name;
    int tower;
    int enemy;
    float distance;
    bool inRange;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TowerRangeTest : public TowerTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(TowerRangeTest, AnEnemyIsInRangeStrictlyInsideAndFlyersOnlyForRockets)
{
    const RangeCase& c = GetParam();
    Tower* tower = ready(c.tower);
    ASSERT_NE(tower, nullptr);
    Enemy* enemy = standing(c.enemy, {c.distance, 0});
    ASSERT_NE(enemy, nullptr);
    step();
    EXPECT_EQ(tower->hasEnemyInRange, c.inRange) << c.name;
    // A tower that has reloaded fires in the first frame an enemy is in range.
    EXPECT_FLOAT_EQ(tower->timeNextFire, c.inRange ? 1.2F : 0.0F) << c.name;
    EXPECT_EQ(tower->idLastTarget, c.inRange ? enemy->id : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Enemies, TowerRangeTest,
                         ::testing::Values(RangeCase{"at_29_9", GUN, WALKER, 29.9F, true},
                                           RangeCase{"at_30", GUN, WALKER, 30.0F, false},
                                           RangeCase{"flyer_over_a_gun", GUN, FLYER, 0.0F, false},
                                           RangeCase{"flyer_near_a_rocket", ROCKET, FLYER, 5.0F, true},
                                           RangeCase{"walker_near_a_rocket", ROCKET, WALKER, 29.0F, true}),
                         [](const ::testing::TestParamInfo<RangeCase>& p) { return std::string(p.param.name); });

struct ChoiceCase {
    const char* name;
    std::vector<float> distances;
    int lastShot;  // index of the enemy shot last, −1 for none
    int chosen;    // index, −1 for none
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class TowerChoiceTest : public TowerTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(TowerChoiceTest, TheNearestWinsByTheTruncatedRunningBestUnlessTheLastShotIsListed)
{
    const ChoiceCase& c = GetParam();
    Tower* tower = ready(GUN);
    ASSERT_NE(tower, nullptr);
    EnemyList list;
    for (float d : c.distances) {
        list.emplace_back(standing(WALKER, {0, d}));
    }
    if (c.lastShot >= 0) {
        tower->idLastTarget = list[static_cast<size_t>(c.lastShot)]->id;
    }
    Enemy* chosen = tower->chooseTarget(list);
    EXPECT_EQ(chosen, c.chosen >= 0 ? list[static_cast<size_t>(c.chosen)].get() : nullptr) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Lists, TowerChoiceTest,
                         ::testing::Values(ChoiceCase{"later_within_the_truncated_best", {10.4F, 10.2F}, -1, 0},
                                           ChoiceCase{"later_below_the_truncated_best", {10.4F, 9.8F}, -1, 1},
                                           ChoiceCase{"equal_distances", {12.0F, 12.0F, 12.0F}, -1, 0},
                                           ChoiceCase{"nearest_of_three", {25.0F, 14.0F, 3.5F}, -1, 2},
                                           ChoiceCase{"last_shot_sticks", {3.0F, 28.0F}, 1, 1},
                                           ChoiceCase{"empty", {}, -1, -1}),
                         [](const ::testing::TestParamInfo<ChoiceCase>& p) { return std::string(p.param.name); });

TEST_F(TowerTest, DetectingAimsAtTheNearestWithinTwiceTheRangeSkippingFlyers)
{
    Tower* tower = ready(GUN);
    ASSERT_NE(tower, nullptr);
    EnemyList list;
    list.emplace_back(standing(FLYER, {0, 31}));
    list.emplace_back(standing(WALKER, {60.01F, 0}));
    EXPECT_EQ(tower->detectTarget(list), nullptr);
    list.emplace_back(standing(WALKER, {0, -60}));
    EXPECT_EQ(tower->detectTarget(list), list[2].get());
    // The tower aims at it while nothing is in range.
    step();
    EXPECT_EQ(tower->target, list[2]);
    EXPECT_FALSE(tower->hasEnemyInRange);
}

// --- volleys --------------------------------------------------------------------------------

TEST_F(TowerTest, ThreeBarrelsFireAnEighthOfTheReloadApartAndTheTowerReloadsInASecond)
{
    RecordingTower* tower = volleyTower(3, 10.0F);
    Enemy* enemy = standing(WALKER, {10, 0});
    ASSERT_NE(enemy, nullptr);
    step(90);
    ASSERT_GE(tower->shots.size(), 6U);
    const auto at = [&](size_t i) { return static_cast<float>(tower->shots[i].frame) * FRAME; };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(tower->shots[i].barrel, static_cast<int>(i % 3));
        EXPECT_EQ(tower->shots[i].enemy, enemy->id);
    }
    EXPECT_NEAR(at(1) - at(0), 0.125F, FRAME);
    EXPECT_NEAR(at(2) - at(0), 0.25F, FRAME);
    // fireTime 1.2 at the speed of 1.2: a second between volleys (to within the frame that
    // finds the reload done and one more where rounding leaves it a hair above 0).
    EXPECT_NEAR(at(3) - at(0), 1.0F, 2.5F * FRAME);
    EXPECT_NEAR(at(4) - at(3), 0.125F, FRAME);
}

TEST_F(TowerTest, BarrelsStayOnAnEnemyUntilThePlannedDamageKillsItThenTakeTheNextNearest)
{
    RecordingTower* tower = volleyTower(3, 10.0F);
    Enemy* weak = standing(WALKER, {8, 0});
    Enemy* far = standing(WALKER, {0, 25});
    Enemy* near = standing(WALKER, {-15, 0});
    ASSERT_TRUE(weak != nullptr && far != nullptr && near != nullptr);
    weak->setHealth(15.0F);
    EnemyList list = {weak, far, near};
    tower->fireToTargets(list);
    ASSERT_EQ(tower->listTarget.size(), 3U);
    EXPECT_EQ(tower->listTarget[0].get(), weak);
    EXPECT_EQ(tower->listTarget[1].get(), weak);
    EXPECT_EQ(tower->listTarget[2].get(), near);
    EXPECT_FLOAT_EQ(weak->healthExpected, -5.0F);
    EXPECT_FLOAT_EQ(near->healthExpected, near->getHealth() - 10.0F);
    EXPECT_FLOAT_EQ(far->healthExpected, far->getHealth());
    EXPECT_EQ(tower->target.get(), weak);
    EXPECT_EQ(tower->idLastTarget, near->id);
    EXPECT_EQ(list.size(), 2U);  // the planned kill is out
}

TEST_F(TowerTest, WithNoOtherEnemyTheLastBarrelStaysIdle)
{
    RecordingTower* tower = volleyTower(3, 10.0F);
    Enemy* weak = standing(WALKER, {8, 0});
    ASSERT_NE(weak, nullptr);
    weak->setHealth(15.0F);
    step(20);
    ASSERT_EQ(tower->shots.size(), 2U);
    EXPECT_EQ(tower->shots[0].barrel, 0);
    EXPECT_EQ(tower->shots[1].barrel, 1);
    // The last planned barrel has fired: the volley is over.
    EXPECT_TRUE(tower->listTarget.empty());
    EXPECT_EQ(tower->target.get(), weak);
}

TEST_F(TowerTest, DuringAVolleyTheTowerKeepsADeadTargetUntilTheLastBarrelHasFired)
{
    RecordingTower* tower = volleyTower(2, 100.0F);
    const keel::Ref<Enemy> first = standing(WALKER, {5, 0});
    const keel::Ref<Enemy> second = standing(WALKER, {20, 0});
    step();
    ASSERT_EQ(tower->listTarget.size(), 2U);
    ASSERT_EQ(tower->target, first);
    first->die();
    step(3);
    EXPECT_EQ(tower->target, first);  // lost, but the volley is in progress
    EXPECT_TRUE(first->isDead);
    step(6);
    // Barrel 1 fired on the second enemy: it is the target now and the volley is over.
    EXPECT_EQ(tower->target, second);
    EXPECT_TRUE(tower->listTarget.empty());
}

TEST_F(TowerTest, AShotAtAnEnemyRemovedMeanwhileOnlyAsksWhetherItIsDead)
{
    RecordingTower* tower = volleyTower(2, 1.0F);
    const keel::Ref<Enemy> enemy = standing(WALKER, {0, 20});
    step();  // the volley is planned; barrel 0 fires next frame
    tower->setRotation(0.0F);
    tower->rotationTarget = 0.0F;
    objects()->removeAllEnemy();
    step(20);
    ASSERT_EQ(tower->shots.size(), 2U);
    // Neither shot aimed at it or ended the volley.
    EXPECT_FLOAT_EQ(tower->getRotation(), 0.0F);
    EXPECT_EQ(tower->listTarget.size(), 2U);
    EXPECT_TRUE(enemy->isDead);
}

TEST_F(TowerTest, ASoldTowersPendingShotsNeverRun)
{
    RecordingTower* tower = volleyTower(3, 10.0F);
    const keel::Ref<RecordingTower> held(tower);
    ASSERT_NE(standing(WALKER, {10, 0}), nullptr);
    step(2);
    ASSERT_EQ(held->shots.size(), 1U);
    ASSERT_TRUE(objects()->removeTower(held->id));
    step(120);
    EXPECT_EQ(held->shots.size(), 1U);
    EXPECT_TRUE(held->listTarget.empty());
    EXPECT_EQ(held->target, nullptr);
    EXPECT_EQ(held->countRunningActions(), 0U);
}

}  // namespace
