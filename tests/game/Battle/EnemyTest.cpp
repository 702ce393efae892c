// Enemies: construction, path durations by map, speed under slows and the battle speed, lanes,
// turning, the health bar, burning, chill and the electric effect, death and removal.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "Battle/AirForce.h"
#include "Battle/BattleParticles.h"
#include "Battle/CurveMoveAction.h"
#include "Battle/Enemy.h"
#include "Battle/LandForce.h"
#include "BattleFixture.h"
#include "Data/DataEnemy.h"
#include "Game/GameUtility.h"
#include "Halyard/HLayerMgr.h"
#include "action/Sequence.h"
#include "action/SpeedAction.h"

namespace {

// Runs real enemies in a headless battle and reads their state after a known number of frames. A
// test writes a map and a wave, enters the map, creates enemies through objects() and usually
// starts them with setupPath, which adds the tagged movement action. Stepping the headless app
// then drives walking, burning, chill and removal, and expected times become frame counts at 60
// frames a second. The battle speed, 1.2 normally and 2.0 when fast, scales the walk, the burn and
// the chill, while the health bar and the electric effect run on real time.
constexpr float FRAME = keel::test::HeadlessApp::FRAME;

// Helpers shared by the suites below. The calls have an order: enterWith first, because creating
// an enemy needs the path list of the entered map, then walk, and only then movement, which finds
// nothing before a path is set up.
class EnemyTest : public BattleTest {
protected:
    // Enters the map with the path; the wave clock stays in its countdown.
    void enterWith(int map, const std::vector<keel::Vec2>& path)
    {
        // Both files are written before the map is entered, so the battle starts from this path
        // and this wave.
        writeMap(map, {path}, 2);
        writeWave(map, 0, {{0.0F, 1000.0F, 1, {{WALKER, 0, 1}}}});
        enter(map);
    }

    // An enemy of the kind started on path 0 on that lane.
    Enemy* walk(int kind, int line = 0)
    {
        // An unknown kind gives null, which is passed on for the caller to assert. The lane is set
        // before setupPath, the call that creates the movement.
        Enemy* enemy = objects()->createEnemy(kind, objects()->dataMap->getListPath().front());
        if (enemy != nullptr) {
            enemy->setStartLine(line);
            enemy->setupPath(0);
        }
        return enemy;
    }

    // Null when no action carries the tag, as before setupPath, or when the tagged action is not a
    // SpeedAction.
    static keel::SpeedAction* movement(Enemy* enemy)
    {
        return dynamic_cast<keel::SpeedAction*>(enemy->getActionByTag(Enemy::TAG_MOVE_ACTION));
    }

    // Frames until the enemy is removed, at most `limit`.
    int framesUntilRemoved(const keel::Ref<Enemy>& enemy, int limit, float dt = FRAME)
    {
        // Counting from 1 makes the result the number of frames stepped, so times FRAME it is the
        // elapsed time. The caller's Ref keeps the enemy alive after its removal, so isDead can
        // still be read.
        for (int frame = 1; frame <= limit; ++frame) {
            headless.step(1, dt);
            if (enemy->isDead) {
                return frame;
            }
        }
        // Running out of frames gives a value that no real count can have; callers assert that the
        // result is above 0.
        return -1;
    }
};

TEST_F(EnemyTest, ConstructionPlacesLandAndAirEnemiesAndTheirHealthBars)
{
    enterWith(5, straightPath(50));
    Enemy* land = objects()->createEnemy(WALKER, objects()->dataMap->getListPath().front());
    Enemy* air = objects()->createEnemy(FLYER, objects()->dataMap->getListPath().front());
    ASSERT_NE(land, nullptr);
    ASSERT_NE(air, nullptr);
    EXPECT_NE(dynamic_cast<LandForce*>(land), nullptr);
    EXPECT_NE(dynamic_cast<AirForce*>(air), nullptr);
    // Ids count up from 1 in the order of creation, across land and air alike.
    EXPECT_EQ(land->id, 1);
    EXPECT_EQ(air->id, 2);
    for (Enemy* e : {land, air}) {
        // Without setupPath an enemy waits at this spot off the map.
        EXPECT_EQ(e->getPosition(), keel::Vec2(-50, -50));
        EXPECT_FLOAT_EQ(e->getHealth(), e->dataEnemy->getHealth());
        EXPECT_FLOAT_EQ(e->progressHealth->getPercentage(), 100.0F);
        EXPECT_FALSE(e->progressHealth->isVisible());  // until the first hit
        EXPECT_FLOAT_EQ(e->timeShowHealth, 0.0F);
        EXPECT_EQ(e->imgHealthBg->getPosition(), e->progressHealth->getPosition());
        EXPECT_FALSE(e->animationEnemy->touchEnabled);
        EXPECT_FLOAT_EQ(e->getSpeedRatio(), 1.2F);
    }
    // Land: above the feet-anchored picture (30 high, bar 6); air: above its centre.
    EXPECT_EQ(land->progressHealth->getPosition(), keel::Vec2(0, 33));
    // The bar's centre sits half its height above the picture: 30 + 3 = 33 for the land enemy
    // measured from its feet, 15 + 3 = 18 for the flyer measured from its centre.
    EXPECT_EQ(air->progressHealth->getPosition(), keel::Vec2(0, 18));
    EXPECT_EQ(land->getLocalZOrder(), 1);
    EXPECT_EQ(air->getLocalZOrder(), 110);
    EXPECT_EQ(land->getParent(), HLayerMgr::getInstance()->getLayer(1));
    // A kind without a record gives null, and the failed creation is not counted: numEnemy stays
    // at 2.
    EXPECT_EQ(objects()->createEnemy(77, objects()->dataMap->getListPath().front()), nullptr);
    EXPECT_EQ(objects()->numEnemy, 2);
}

// --- the path -------------------------------------------------------------------------------

struct DurationCase {
    int map;
    int destinations;
    int start;
    float duration;  // seconds at speed 1
};

void PrintTo(const DurationCase& c, std::ostream* os)
{
    *os << "map " << c.map << ", " << c.destinations << " destinations from " << c.start;
}

// Starts an enemy at a chosen destination and looks inside its movement: a SpeedAction around a
// Sequence whose first step is the curve. The curve's own duration is checked, before any battle
// speed applies.
class EnemyDurationTest : public EnemyTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(EnemyDurationTest, APathTakesItsMapsTime)
{
    const DurationCase& c = GetParam();
    enterWith(c.map, straightPath(50, c.destinations));
    // Created without walk(), which would always start at destination 0.
    Enemy* enemy = objects()->createEnemy(WALKER, objects()->dataMap->getListPath().front());
    ASSERT_NE(enemy, nullptr);
    enemy->setupPath(c.start);
    auto* walk = dynamic_cast<keel::Sequence*>(movement(enemy)->getInnerAction());
    ASSERT_NE(walk, nullptr);
    auto* curve = dynamic_cast<CurveMoveAction*>(walk->getAction(0));
    ASSERT_NE(curve, nullptr);
    EXPECT_FLOAT_EQ(curve->getDuration(), c.duration);
    // The curve holds only the destinations still ahead, counting the start itself: from 4 of 10
    // that leaves 6 points.
    EXPECT_EQ(curve->getPoints().size(), static_cast<size_t>(c.destinations - c.start));
    // Waypoints are whole cells.
    const float x = std::trunc(100.0F * static_cast<float>(c.start) / static_cast<float>(c.destinations - 1));
    // The enemy begins exactly on its start destination. With 10 destinations and start 4, 100 × 4
    // / 9 = 44.4 is cut to cell 44.
    EXPECT_EQ(curve->getPoints().front(), GameUtility::convertMeshToMapPosition(x, 50));
}

// Maps 5 and 9 take 120 s for the whole path however many destinations it has, and a later start
// takes its share: 120 × 6 / 10 = 72. Maps 10 to 13 take a fixed time for each destination: 4 s on
// map 10 (5 give 20, the last 3 give 12), 5 s on map 12, 6 s on maps 11 and 13.
INSTANTIATE_TEST_SUITE_P(Maps, EnemyDurationTest,
                         ::testing::Values(DurationCase{5, 11, 0, 120.0F}, DurationCase{9, 4, 0, 120.0F},
                                           DurationCase{5, 10, 4, 72.0F}, DurationCase{5, 11, 4, 120.0F * 7.0F / 11.0F},
                                           DurationCase{10, 5, 0, 20.0F}, DurationCase{12, 5, 0, 25.0F},
                                           DurationCase{11, 5, 0, 30.0F}, DurationCase{13, 5, 0, 30.0F},
                                           DurationCase{10, 5, 2, 12.0F}));

struct WalkCase {
    int map;
    int destinations;
    bool fast;
    float seconds;  // real time to the end of the path
};

void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << "map " << c.map << (c.fast ? " fast" : " normal");
}

// Measures the walk by stepping until the enemy is removed. Removal alone does not say why it
// happened, so the HUD's health is checked as well to show that the enemy arrived.
class EnemyWalkTest : public EnemyTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(EnemyWalkTest, TheRealTimeToWalkIsTheDurationOverTheEffectiveSpeed)
{
    const WalkCase& c = GetParam();
    enterWith(c.map, straightPath(50, c.destinations));
    objects()->changeSpeed(c.fast);  // after entering: the HUD starts every battle at normal speed
    const keel::Ref<Enemy> enemy = walk(WALKER);
    ASSERT_TRUE(enemy);
    // The limit is far above the longest case, which is 100 s or 6000 frames, so only an enemy
    // that never arrives reaches it.
    const int frames = framesUntilRemoved(enemy, 20000);
    ASSERT_GT(frames, 0);
    EXPECT_NEAR(static_cast<float>(frames) * FRAME, c.seconds, 2 * FRAME);
    // At the last point when it arrived.
    EXPECT_EQ(hud()->getHealth(), 19);
}

// 120 s of path at speed 1.2 is 100 s, at 2.0 60 s; map 10 walks 4 s a destination.
INSTANTIATE_TEST_SUITE_P(Speeds, EnemyWalkTest,
                         ::testing::Values(WalkCase{5, 11, false, 100.0F}, WalkCase{5, 11, true, 60.0F},
                                           WalkCase{10, 3, false, 10.0F}, WalkCase{10, 3, true, 6.0F}));

// Starts all lanes in the same frame, so at any moment their positions differ by the lane offset
// alone, also around the bend of the path.
TEST_F(EnemyTest, FiveLanesRunParallelOneCellApartDiagonally)
{
    enterWith(5, {{10, 10}, {60, 40}, {100, 20}});
    std::vector<Enemy*> enemies;
    for (int line : {0, 1, 4, 3, 2, 7}) {
        enemies.push_back(walk(WALKER, line));
        ASSERT_NE(enemies.back(), nullptr);
    }
    const float c = GameConst::CELL_WIDTH;
    const keel::Vec2 offsets[] = {{0, 0}, {c, c}, {-c, -c}, {-c, c}, {c, -c}, {0, 0}};
    for (int step = 0; step < 4; ++step) {
        headless.advance(7.0F);
        const keel::Vec2 centre = enemies[0]->getPosition();
        for (size_t i = 1; i < enemies.size(); ++i) {
            const keel::Vec2 d = enemies[i]->getPosition() - centre;
            EXPECT_NEAR(d.x, offsets[i].x, 1e-3) << "lane " << i;
            EXPECT_NEAR(d.y, offsets[i].y, 1e-3) << "lane " << i;
        }
    }
}

// The angle goes to the picture alone; the enemy node and both parts of the health bar stay level,
// so the bar does not tilt with the walker.
TEST_F(EnemyTest, OnlyThePictureTurnsToFaceTheWay)
{
    // Right, then up: clockwise degrees, so up is −90.
    enterWith(10, {{10, 10}, {50, 10}, {50, 50}, {50, 90}});
    Enemy* enemy = walk(WALKER);
    ASSERT_NE(enemy, nullptr);
    headless.advance(0.5F);
    // The wide tolerance allows for a curve that may already be bending towards the next point.
    EXPECT_NEAR(enemy->animationEnemy->getRotation(), 0.0F, 15.0F);
    // Four destinations on map 10 take 16 s. After 9 s at speed 1.2 the enemy has used 10.8 s of
    // them, just past two thirds, and so is on the third of three segments.
    headless.advance(8.5F);  // on the straight last segment
    EXPECT_NEAR(enemy->animationEnemy->getRotation(), -90.0F, 0.01);
    // The qualified call reads the node's own angle, whatever Enemy itself does with rotation.
    EXPECT_FLOAT_EQ(enemy->keel::Node::getRotation(), 0.0F);
    EXPECT_FLOAT_EQ(enemy->progressHealth->getRotation(), 0.0F);
    EXPECT_FLOAT_EQ(enemy->imgHealthBg->getRotation(), 0.0F);
}

// --- speed ----------------------------------------------------------------------------------

struct SpeedCase {
    float ratio;
    float affect;
    float speed;
};

void PrintTo(const SpeedCase& c, std::ostream* os)
{
    *os << "ratio " << c.ratio << ", slowed " << c.affect;
}

class EnemySpeedTest : public EnemyTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(EnemySpeedTest, TheSpeedIsTheRecordsTimesTheBattleSpeedLessTheSlow)
{
    const SpeedCase& c = GetParam();
    enterWith(5, straightPath(50));
    Enemy* enemy = walk(WALKER);
    ASSERT_NE(enemy, nullptr);
    enemy->setSpeedRatio(c.ratio);
    enemy->setSpeedAffect(c.affect);
    EXPECT_NEAR(enemy->getSpeed(), c.speed, 1e-6);
    EXPECT_NEAR(movement(enemy)->getSpeed(), c.speed, 1e-6);
    // Setting a slow restarts the chill time at 1, even when the slow is 0 as in two of the cases.
    EXPECT_FLOAT_EQ(enemy->timeCold, 1.0F);
    // Outside play the movement stays held at 0, whatever changes.
    game()->setState(GameState::PAUSED);
    // Both changes are kept while paused but do not reach the movement. On resuming, its speed is
    // worked out from the current values: 2.0 × (1 - 0.5) = 1.0.
    enemy->setSpeedAffect(0.5F);
    enemy->setSpeedRatio(2.0F);
    EXPECT_FLOAT_EQ(movement(enemy)->getSpeed(), 0.0F);
    game()->setState(GameState::PLAYING);
    EXPECT_FLOAT_EQ(movement(enemy)->getSpeed(), 1.0F);
}

INSTANTIATE_TEST_SUITE_P(Slows, EnemySpeedTest,
                         ::testing::Values(SpeedCase{1.2F, 0.0F, 1.2F}, SpeedCase{1.2F, 0.3F, 0.84F},
                                           SpeedCase{2.0F, 0.3F, 1.4F}, SpeedCase{2.0F, 0.0F, 2.0F}));

TEST_F(EnemyTest, SetSpeedWithoutAMovementDoesNothing)
{
    enterWith(5, straightPath(50));
    Enemy* enemy = objects()->createEnemy(WALKER, objects()->dataMap->getListPath().front());
    ASSERT_NE(enemy, nullptr);
    enemy->setSpeed(3.0F);
    enemy->setSpeedAffect(0.2F);
    EXPECT_EQ(movement(enemy), nullptr);
    // The speed is derived from the battle speed and the slow, not read from the movement, so it
    // is right without one, and the 3.0 passed to setSpeed leaves no trace.
    EXPECT_FLOAT_EQ(enemy->getSpeed(), 1.2F * 0.8F);
}

// --- health ---------------------------------------------------------------------------------

struct BarCase {
    float percent;
    keel::Rgb color;
};

void PrintTo(const BarCase& c, std::ostream* os)
{
    *os << c.percent << " %";
}

// Sets the health as a share of the record's full health and reads the bar at once, without a
// step. Health 0 set this way does not remove the enemy on the spot, so its bar can still be read.
class EnemyBarTest : public EnemyTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(EnemyBarTest, TheBarIsGreenAboveSeventyYellowAboveThirtyRedBelow)
{
    const BarCase& c = GetParam();
    enterWith(5, straightPath(50));
    Enemy* enemy = walk(WALKER);
    ASSERT_NE(enemy, nullptr);
    const float full = enemy->dataEnemy->getHealth();
    enemy->setHealth(full * c.percent / 100.0F);
    EXPECT_NEAR(enemy->progressHealth->getPercentage(), c.percent, 1e-4);
    EXPECT_EQ(enemy->progressHealth->getColor(), c.color);
}

// The limits belong to the lower band: 71 is green but 70 yellow, 31 is yellow but 30 red.
INSTANTIATE_TEST_SUITE_P(Boundaries, EnemyBarTest,
                         ::testing::Values(BarCase{100, {0, 255, 0}}, BarCase{71, {0, 255, 0}},
                                           BarCase{70, {255, 221, 0}}, BarCase{31, {255, 221, 0}},
                                           BarCase{30, {239, 49, 37}}, BarCase{0, {239, 49, 37}}));

TEST_F(EnemyTest, TheBarShowsFromTheFirstHitUntilTwoSecondsAfterTheLast)
{
    enterWith(5, straightPath(50));
    Enemy* enemy = walk(WALKER);
    ASSERT_NE(enemy, nullptr);
    headless.advance(1.0F);
    EXPECT_FALSE(enemy->progressHealth->isVisible());
    enemy->setHealth(80);
    headless.step();
    EXPECT_TRUE(enemy->progressHealth->isVisible());
    EXPECT_TRUE(enemy->imgHealthBg->isVisible());
    // Short of the two seconds, so the bar is still up when the next hit comes.
    headless.advance(1.5F);
    enemy->setHealth(60);  // the last change: two more seconds
    // Now 3.4 s after the first hit, so the bar can only be up because the second restarted its
    // time. That time is real: 1.9 s at speed 1.2 would already be 2.28 s of battle time.
    headless.advance(1.9F);
    EXPECT_TRUE(enemy->progressHealth->isVisible());
    headless.advance(0.2F);
    EXPECT_FALSE(enemy->progressHealth->isVisible());
    EXPECT_FALSE(enemy->imgHealthBg->isVisible());
    // Never below 0.
    enemy->setHealth(-5);
    EXPECT_FLOAT_EQ(enemy->getHealth(), 0.0F);
}

struct BurnCase {
    bool fast;
    float perFrame;  // health lost each frame
    int frames;      // frames of burning for timeFire 1.2
};

void PrintTo(const BurnCase& c, std::ostream* os)
{
    *os << (c.fast ? "fast" : "normal");
}

// One frame's loss is fireDamage times the battle speed, not times the frame time: 0.25 × 1.2 =
// 0.3 and 0.25 × 2.0 = 0.5.
class EnemyBurnTest : public EnemyTest, public ::testing::WithParamInterface<BurnCase> {};

TEST_P(EnemyBurnTest, BurningTakesAnAmountEveryFrameScaledByTheBattleSpeed)
{
    const BurnCase& c = GetParam();
    enterWith(5, straightPath(50));
    objects()->changeSpeed(c.fast);  // after entering: the HUD starts every battle at normal speed
    Enemy* enemy = walk(WALKER);
    ASSERT_NE(enemy, nullptr);
    const float full = enemy->getHealth();
    enemy->timeFire = 1.2F;
    enemy->fireDamage = 0.25F;
    headless.step();
    EXPECT_NEAR(enemy->getHealth(), full - c.perFrame, 1e-4);
    EXPECT_EQ(enemy->effFire->getParent(), enemy);
    // The burn ends when timeFire runs out on battle time: about 1.2 / ratio seconds.
    headless.step(c.frames + 1);
    // One frame more or less is allowed, since timeFire is counted down in floats and may end a
    // frame to either side. With the first step, frames + 2 have run, so the burn is over in both
    // cases.
    EXPECT_NEAR(enemy->getHealth(), full - c.perFrame * static_cast<float>(c.frames), c.perFrame + 1e-3);
    // A finished effect is only taken off the enemy; the enemy keeps the particle object.
    EXPECT_EQ(enemy->effFire->getParent(), nullptr);
    const float after = enemy->getHealth();
    headless.step(10);
    EXPECT_FLOAT_EQ(enemy->getHealth(), after);
}

// timeFire 1.2 lasts 1.2 / 1.2 = 1 s or 60 frames, and 1.2 / 2.0 = 0.6 s or 36 frames. The whole
// burn costs the same 18 health at either speed.
INSTANTIATE_TEST_SUITE_P(Speeds, EnemyBurnTest, ::testing::Values(BurnCase{false, 0.3F, 60}, BurnCase{true, 0.5F, 36}));

TEST_F(EnemyTest, ABurnThatEmptiesTheHealthKillsInThatFrameAndPays)
{
    enterWith(5, straightPath(50));
    // The burn removes this enemy, and the Ref lets the test read isDead and the position
    // afterwards.
    const keel::Ref<Enemy> enemy = walk(WALKER);
    ASSERT_TRUE(enemy);
    hud()->setMoney(10);
    enemy->setHealth(1.0F);
    enemy->timeFire = 5.0F;
    enemy->fireDamage = 0.5F;  // 0.6 a frame
    // Health falls from 1.0 to 0.4 here; the next frame would take it below 0, and the enemy dies
    // in that same frame. The walker then pays 7 on top of the 10.
    headless.step();
    EXPECT_FALSE(enemy->isDead);
    headless.step();
    EXPECT_TRUE(enemy->isDead);
    EXPECT_EQ(hud()->getMoney(), 17);
    // The explosion goes off where the enemy stood, on the effects layer.
    // (The HUD's holder of a dragged tower lies there too.)
    keel::Node* effects = HLayerMgr::getInstance()->getLayer(4);
    const auto& children = effects->getChildren();
    EXPECT_TRUE(std::any_of(children.begin(), children.end(), [&](const keel::Ref<keel::Node>& child) {
        return child.get() != hud()->dragContainer.get() && child->getPosition() == enemy->getPosition();
    }));
}

TEST_F(EnemyTest, AChillSlowsForOneSecondOfBattleTimeAndShowsOneSecondMore)
{
    enterWith(5, straightPath(50));
    Enemy* enemy = walk(WALKER);
    ASSERT_NE(enemy, nullptr);
    enemy->setSpeedAffect(0.3F);
    EXPECT_FLOAT_EQ(movement(enemy)->getSpeed(), 0.84F);
    headless.step();
    EXPECT_EQ(enemy->effCold->getParent(), enemy);
    // One second of battle time is 1 / 1.2 s: 50 frames.
    headless.step(49);
    // Frame 50, the last one still slowed; three more leave room for rounding in the summed time.
    EXPECT_FLOAT_EQ(movement(enemy)->getSpeed(), 0.84F);
    headless.step(3);
    EXPECT_FLOAT_EQ(movement(enemy)->getSpeed(), 1.2F);
    EXPECT_FLOAT_EQ(enemy->getSpeedAffect(), 0.0F);
    EXPECT_EQ(enemy->effCold->getParent(), enemy);  // lingers while the enemy walks at full speed
    // Frame 98 since the chill. Two seconds of battle time at 1.2 are 100 frames, so the effect is
    // still on here and gone at frame 105.
    headless.step(45);
    EXPECT_EQ(enemy->effCold->getParent(), enemy);
    headless.step(7);
    EXPECT_EQ(enemy->effCold->getParent(), nullptr);
    EXPECT_FLOAT_EQ(movement(enemy)->getSpeed(), 1.2F);
}

// The half second is real time: after the step and 0.45 s, 0.47 s have passed and the effect is
// on, though 0.56 s of battle time have gone by. After 0.57 s it is off.
TEST_F(EnemyTest, TheElectricEffectShowsForHalfASecond)
{
    enterWith(5, straightPath(50));
    Enemy* enemy = walk(WALKER);
    ASSERT_NE(enemy, nullptr);
    enemy->setEffLightningVisible(true);
    headless.step();
    EXPECT_EQ(enemy->effLightning->getParent(), enemy);
    headless.advance(0.45F);
    EXPECT_EQ(enemy->effLightning->getParent(), enemy);
    headless.advance(0.1F);
    EXPECT_EQ(enemy->effLightning->getParent(), nullptr);
}

// --- a battle that is not being played ------------------------------------------------------

// A walker of two frames of different widths, burning, chilled and struck, so that each thing
// that moves on it by itself can be seen to move or to stand still.
class EnemyHoldTest : public EnemyTest {
protected:
    // The kind number under which burningWalker writes its own enemy record.
    static constexpr int TWO_FRAMES = 32;

    // What one watch saw. Two of them can be compared exactly, because anything held repeats the
    // very same floats.
    struct Look {
        std::vector<float> widths;  // the walking frame's width, frame by frame
        std::vector<float> ages;    // the burning, chill and electric effects' ages, at the end
    };

    // The record and the second picture are written before the map is entered. The burn time of
    // 100 outlasts the test, and the three steps put the effects on the enemy before anything is
    // watched.
    Enemy* burningWalker()
    {
        writeEnemy(TWO_FRAMES, EnemyType::LAND, 1.0F, 1000.0F, 7, 2);
        writePicture("Enemy0_1.png", 24, 30);
        enterWith(5, straightPath(50));
        Enemy* enemy = walk(TWO_FRAMES);
        if (enemy == nullptr) {
            return nullptr;
        }
        enemy->timeFire = 100.0F;
        enemy->setSpeedAffect(0.3F);
        enemy->setEffLightningVisible(true);
        headless.step(3);
        return enemy;
    }

    // Steps `frames` frames one at a time, noting what the enemy shows.
    Look watch(const Enemy* enemy, int frames)
    {
        Look look;
        for (int frame = 0; frame < frames; ++frame) {
            headless.step();
            look.widths.push_back(enemy->animationEnemy->getTextureRect().size.width);
        }
        for (const keel::ParticleSystem* effect :
             {enemy->effFire.get(), enemy->effCold.get(), enemy->effLightning.get()}) {
            // An age is never negative, so -1 marks an effect that is no longer on the enemy.
            look.ages.push_back(effect->getParent() == enemy ? effect->getElapsed() : -1.0F);
        }
        return look;
    }

    // True when every width equals the first. An empty list also counts as still, and front() is
    // then not called.
    static bool stillFrame(const Look& look)
    {
        return std::all_of(look.widths.begin(), look.widths.end(), [&](float w) { return w == look.widths.front(); });
    }
};

class EnemyHoldStateTest : public EnemyHoldTest, public ::testing::WithParamInterface<GameState> {};

// Paused for a dialog, the enemies stand still: their walk and their effects with them, also when
// the battle speed changes meanwhile (which restarts the walking loop); both go on when play
// resumes. A battle that ends holds them too.
TEST_P(EnemyHoldStateTest, AnEnemyOfABattleNotBeingPlayedHoldsItsWalkAndItsEffects)
{
    Enemy* enemy = burningWalker();
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(enemy->animationEnemy, nullptr);
    ASSERT_TRUE(enemy->effFire && enemy->effCold && enemy->effLightning);
    // Without this check the later stillness would prove nothing: a walk that never animated would
    // pass as held.
    ASSERT_FALSE(stillFrame(watch(enemy, 8))) << "the walk does not animate while playing";

    game()->setState(GetParam());
    // Taken after the state change, so it records the frame and the ages at which everything was
    // held.
    const Look before = watch(enemy, 1);
    const Look held = watch(enemy, 30);
    // The new speed must neither move the held walk nor age the effects, though it applies to
    // enemies at once during play.
    objects()->changeSpeed(true);
    const Look faster = watch(enemy, 30);
    EXPECT_TRUE(stillFrame(held)) << "the walk animated while held";
    EXPECT_TRUE(stillFrame(faster)) << "a new battle speed set the held walk going";
    EXPECT_EQ(held.widths.front(), before.widths.front());
    EXPECT_EQ(held.ages, before.ages);
    EXPECT_EQ(faster.ages, before.ages);
    // The electric effect lasts half a second and the first held watch alone is 30 frames, so it
    // would be gone by now if its time ran on.
    EXPECT_EQ(std::count(held.ages.begin(), held.ages.end(), -1.0F), 0) << "an effect went while held";
    if (GetParam() != GameState::PAUSED) {
        return;
    }
    game()->setState(GameState::PLAYING);
    // Only 3 + 8 + 12 = 23 frames have been played, about 0.38 s, so all three effects are still
    // on and their ages can be compared.
    const Look resumed = watch(enemy, 12);
    EXPECT_FALSE(stillFrame(resumed)) << "the walk stayed still after play resumed";
    for (size_t i = 0; i < resumed.ages.size(); ++i) {
        EXPECT_GT(resumed.ages[i], before.ages[i]) << "effect " << i << " stayed still after play resumed";
    }
}

INSTANTIATE_TEST_SUITE_P(States, EnemyHoldStateTest, ::testing::Values(GameState::PAUSED, GameState::LOSE),
                         [](const ::testing::TestParamInfo<GameState>& param) {
                             // GoogleTest needs a distinct name of letters, digits or underscores
                             // for each parameter; these two are enough for the two states used.
                             return param.param == GameState::PAUSED ? "Paused" : "Lost";
                         });

// --- removal --------------------------------------------------------------------------------

TEST_F(EnemyTest, ARemovedEnemyIsClearedAndIgnoresFramesAndDeath)
{
    enterWith(5, straightPath(50));
    const keel::Ref<Enemy> enemy = walk(WALKER);
    ASSERT_TRUE(enemy);
    // The enemy burns when it is removed, so there is a running effect for the removal to clear.
    enemy->timeFire = 2.0F;
    enemy->fireDamage = 1.0F;
    headless.step();
    ASSERT_EQ(enemy->effFire->getParent(), enemy.get());
    hud()->setMoney(0);
    ASSERT_TRUE(objects()->removeEnemy(enemy->id, false));
    EXPECT_TRUE(enemy->isDead);
    EXPECT_EQ(enemy->dataEnemy, nullptr);
    EXPECT_EQ(enemy->dataPath, nullptr);
    EXPECT_EQ(enemy->animationEnemy, nullptr);
    EXPECT_TRUE(enemy->getSheetAnimations().empty());
    EXPECT_TRUE(enemy->getImages().empty());
    EXPECT_FALSE(enemy->effFire);
    EXPECT_TRUE(enemy->getChildren().empty());
    EXPECT_EQ(enemy->countRunningActions(), 0U);
    const float health = enemy->getHealth();
    // The record, the path and the picture are gone by now, so each of these calls has to cope
    // with null pointers. setHealth still stores its value, and die() on an enemy already dead
    // pays nothing.
    enemy->update(FRAME);
    enemy->die();
    enemy->setRotation(45.0F);
    enemy->setHealth(3.0F);
    EXPECT_FLOAT_EQ(enemy->getHealth(), 3.0F);
    EXPECT_NE(health, 3.0F);
    EXPECT_EQ(hud()->getMoney(), 0);
}

// Takes away the fire and explosion files and follows two enemies from creation to death. Each
// file is asked for more than once but may be logged only once.
TEST_F(EnemyTest, AMissingEffectFileIsLoggedOnceAndTheEnemyLivesWithoutIt)
{
    enterWith(5, straightPath(50));
    // Two of the effects gone, and no generated content to fall back on.
    keel::Files::getInstance()->setSearchPaths({content.path()});
    writeParticle("Particle/Cold_Effect.plist");
    writeParticle("Particle/Lightning_Effect.plist");
    // Entering the map may have loaded the files already, so what is remembered has to be dropped
    // after the search path changes and before the enemies are created.
    battle::forgetParticleFiles();
    Enemy* first = walk(WALKER);
    Enemy* second = walk(WALKER);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->effFire);
    EXPECT_TRUE(first->effCold);
    // A burn without its effect: the frame must deal with the empty effFire.
    first->timeFire = 1.0F;
    headless.step();
    first->die();
    second->die();
    EXPECT_TRUE(second->isDead);
    EXPECT_EQ(headless.log().count("\"Particle/Fire_Effect.plist\" is missing"), 1U);
    EXPECT_EQ(headless.log().count("\"Particle/Robot_Explosion.plist\" is missing"), 1U);
}

}  // namespace
