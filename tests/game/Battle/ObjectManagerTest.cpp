// The battle manager: the wave clock and its releases, lanes, pausing, bounties, removal during
// the frame's walk, arrival and the end of the battle, bad records, and the game manager's
// orders around it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Battle/Enemy.h"
#include "Battle/Tower.h"
#include "BattleFixture.h"
#include "Halyard/HLayerMgr.h"
#include "action/SpeedAction.h"
#include "core/Log.h"

namespace {

// Real seconds in one step. Battle time passes faster, by 1.2 at normal speed and 2.0 at fast
// speed, so timers on the battle clock run out sooner: 6 battle seconds take 5 real ones at normal
// speed.
constexpr float FRAME = keel::test::HeadlessApp::FRAME;

// The tests write map and wave records, enter the map, and step the app until the battle has
// released what they need. They then act on the enemies, the HUD or the game state and look at the
// next frames.
class ObjectManagerTest : public BattleTest {
protected:
    // Steps frames until the battle has created `count` enemies in all; the frames stepped, or
    // -1 when that takes longer than `limit` frames.
    int stepUntilEnemies(int count, int limit = 20000)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            headless.step();
            if (objects()->numEnemy >= count) {
                return frame;
            }
        }
        return -1;
    }
};

// --- the wave clock -------------------------------------------------------------------------

struct CountdownCase {
    bool fast;
    float firstRelease;  // real seconds
    int countdownAfterTwoSeconds;
};

void PrintTo(const CountdownCase& c, std::ostream* os)
{
    *os << (c.fast ? "fast" : "normal");
}

class ObjectManagerCountdownTest : public ObjectManagerTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(ObjectManagerCountdownTest, ACountdownOfSixRunsOnBattleTime)
{
    const CountdownCase& c = GetParam();
    writeMap(5, {straightPath(50)}, 1);
    // A turn lists the time between releases, the countdown, the number of releases and its packs.
    // A pack lists enemy kind, path index and how many enemies come at once.
    writeWave(5, 0, {{1.0F, 6.0F, 1, {{WALKER, 0, 1}}}});
    enter(5);  // the HUD starts every battle at normal speed
    objects()->changeSpeed(c.fast);
    headless.step(120);
    EXPECT_EQ(hud()->countdown, c.countdownAfterTwoSeconds);
    EXPECT_EQ(objects()->numEnemy, 0);
    // The helper counts from its own call, so the 120 frames already stepped are added below.
    const int frames = stepUntilEnemies(1);
    ASSERT_GT(frames, 0);
    // The release comes in the frame after the one that took the countdown to 0.
    const float released = static_cast<float>(120 + frames) * FRAME;
    // The release may come late by the frames that the timers need but must not come early, so the
    // lower bound has no slack.
    EXPECT_GE(released, c.firstRelease);
    EXPECT_LE(released, c.firstRelease + 2.5F * FRAME);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ObjectManagerCountdownTest,
                         ::testing::Values(CountdownCase{false, 5.0F, 3}, CountdownCase{true, 3.0F, 2}));

TEST_F(ObjectManagerTest, TurnsReleaseRepeatTimesNextTimeApartThenTheNextTurn)
{
    writeMap(5, {straightPath(50)}, 1);
    // The first number of a turn is also the wait before its first release when it follows another
    // turn, which is where the gap of 5 between the third and fourth release comes from.
    writeWave(5, 0, {{2.0F, 1.0F, 3, {{WALKER, 0, 1}}}, {5.0F, 0.0F, 1, {{WALKER, 0, 1}}}});
    enter(5);
    std::vector<float> releases;  // battle seconds
    int frame = 0;
    while (releases.size() < 4 && frame < 2000) {
        // Comparing the count before and after a step ties each release to the frame in which it
        // happened. One entry is added per frame, however many enemies it created.
        const int before = objects()->numEnemy;
        headless.step();
        ++frame;
        if (objects()->numEnemy > before) {
            // Converted to battle time, so the results can be compared directly with the numbers
            // in the wave record.
            releases.push_back(static_cast<float>(frame) * FRAME * ObjectManager::RATIO_SPEED_NORMAL);
        }
    }
    ASSERT_EQ(releases.size(), 4U);
    // At 0, 2 and 4 after the countdown, then the second turn 5 later; every wait starts afresh
    // on the frame of its release, so each may end up two frames late (the frame that takes the
    // timer to 0, and one more where rounding leaves it a hair above).
    const float expected[] = {0.0F, 2.0F, 4.0F, 9.0F};
    // 2.5 frames are 0.05 battle seconds. Delays add up from one wait to the next, so the
    // allowance grows with k: 0.05, 0.10 and 0.15.
    const float slack = 2.5F * FRAME * ObjectManager::RATIO_SPEED_NORMAL;
    for (size_t k = 1; k < 4; ++k) {
        EXPECT_NEAR(releases[k] - releases[0], expected[k], slack * static_cast<float>(k)) << "release " << k;
    }
    // Nothing further is scheduled while the enemies walk.
    headless.step(600);
    EXPECT_EQ(objects()->numEnemy, 4);
    // One past the last turn, which has index 1: the wave has nothing left to release.
    EXPECT_EQ(objects()->idTurn, 2);
}

// How a wave without releases ends. A missing wave and one with no turns count as released in
// full, and with an empty field that wins the battle. A turn whose repeat count is 0 or below
// doesn't count as finished, so the wave stays on it.
struct WaveEndCase {
    const char* name;
    bool writeWave0;
    std::vector<TurnRecord> turns;
    bool wins;  // within a minute, with no enemy ever released
};

void PrintTo(const WaveEndCase& c, std::ostream* os)
{
    *os << c.name;
}

class ObjectManagerWaveEndTest : public ObjectManagerTest, public ::testing::WithParamInterface<WaveEndCase> {};

TEST_P(ObjectManagerWaveEndTest, AWaveWithNothingToReleaseEndsAtOnceAndATurnThatNeverRepeatsHoldsIt)
{
    const WaveEndCase& c = GetParam();
    // A map index the generated content lacks, so no wave of its own stands in.
    writeMap(25, {straightPath(50)}, 1);
    if (c.writeWave0) {
        writeWave(25, 0, c.turns);
    }
    enter(25);
    // One frame is enough for the win, since no timer stands before it. The other cases need the
    // long wait below to show that nothing happens.
    headless.step();
    if (c.wins) {
        // Released everything (there was nothing): won in the first playing frame.
        EXPECT_EQ(game()->getState(), GameState::WIN) << c.name;
        EXPECT_TRUE(headless.log().contains("win"));
    } else {
        headless.advance(60.0F);
        EXPECT_EQ(game()->getState(), GameState::PLAYING) << c.name;
        // Still on the first turn, which is what keeps the battle from being won although the
        // field is empty.
        EXPECT_EQ(objects()->idTurn, 0);
    }
    EXPECT_EQ(objects()->numEnemy, 0);
}

INSTANTIATE_TEST_SUITE_P(Waves, ObjectManagerWaveEndTest,
                         ::testing::Values(WaveEndCase{"missing wave", false, {}, true},
                                           WaveEndCase{"no turns", true, {}, true},
                                           WaveEndCase{"repeat 0", true, {{1.0F, 0.0F, 0, {{WALKER, 0, 1}}}}, false},
                                           WaveEndCase{"repeat -2", true, {{1.0F, 0.0F, -2, {{WALKER, 0, 1}}}}, false}),
                         [](const ::testing::TestParamInfo<WaveEndCase>& p) {
                             std::string name = p.param.name;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name. "repeat -2" becomes "repeat__2" and "repeat 0"
                             // becomes "repeat_0", so the names stay distinct, which is required
                             // too.
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return name;
                         });

TEST_F(ObjectManagerTest, TheNextWaveStartsOnlyAfterTheLastEnemyIsGone)
{
    writeMap(5, {straightPath(50)}, 2);
    writeWave(5, 0, {{0.0F, 0.0F, 1, {{WALKER, 0, 1}}}});
    // Its countdown of 4 differs from the first wave's 0, so timeStartWave below shows which
    // wave's record is in use.
    writeWave(5, 1, {{0.0F, 4.0F, 1, {{WALKER, 0, 1}}}});
    enter(5);
    ASSERT_GT(stepUntilEnemies(1), 0);
    // The wave's timers ran out long ago; its enemy still walks.
    headless.advance(30.0F);
    EXPECT_EQ(objects()->getIdWave(), 0);
    EXPECT_FALSE(headless.log().contains("init new wave"));
    objects()->listEnemy.front()->die();
    headless.step();
    EXPECT_EQ(objects()->getIdWave(), 1);
    EXPECT_EQ(headless.log().count("init new wave"), 1U);
    // The HUD counts waves from 1 while getIdWave counts from 0, so index 1 is shown as 2.
    EXPECT_EQ(hud()->curWave, 2);
    // The new wave has its own countdown.
    EXPECT_FLOAT_EQ(objects()->timeStartWave, 4.0F);
    headless.advance(2.0F);
    // Two real seconds are 2.4 battle seconds, which leaves 1.6, shown as 1.
    EXPECT_EQ(hud()->countdown, 1);
    // Still the enemy of the first wave: its death did not lower the count, and the second wave
    // hasn't released yet.
    EXPECT_EQ(objects()->numEnemy, 1);
}

TEST_F(ObjectManagerTest, AfterTheLastWaveTheWinComesInTheFirstPlayingFrameWithoutEnemies)
{
    writeMap(5, {straightPath(50)}, 1);
    writeWave(5, 0, {{0.0F, 0.0F, 1, {{WALKER, 0, 1}}}});
    enter(5);
    ASSERT_GT(stepUntilEnemies(1), 0);
    headless.step(10);
    game()->setState(GameState::PAUSED);
    // The field is empty from here on, but the end of the battle is looked for in playing frames
    // alone, so 30 paused frames bring no win.
    objects()->listEnemy.front()->die();
    headless.step(30);
    EXPECT_EQ(game()->getState(), GameState::PAUSED);
    game()->setState(GameState::PLAYING);
    headless.step();
    EXPECT_EQ(game()->getState(), GameState::WIN);
    // The win is announced once, together with its panel.
    EXPECT_EQ(headless.log().count("win"), 1U);
    EXPECT_TRUE(gui()->guiWin->isShown());
}

// --- lanes ----------------------------------------------------------------------------------

TEST_F(ObjectManagerTest, ReleasesPutTheFirstFiveOnLanesOneFourZeroThreeTwoThenRandomLanes)
{
    writeMap(5, {straightPath(50)}, 1);
    // Two packs in a single release, 3 + 4 enemies. The lane order runs on across the border
    // between them: places 0 to 2 belong to the first pack and places 3 and 4 to the second.
    writeWave(5, 0, {{0.0F, 0.0F, 1, {{WALKER, 0, 3}, {WALKER, 0, 4}}}});
    enter(5);
    ASSERT_GT(stepUntilEnemies(7), 0);
    const float c = GameConst::CELL_WIDTH;
    // The five lanes by number: the path itself and one cell off it along each diagonal. An enemy
    // carries its lane as its start offset.
    const std::vector<std::pair<float, float>> lanes = {{0, 0}, {c, c}, {c, -c}, {-c, c}, {-c, -c}};
    const std::pair<float, float> first[] = {lanes[1], lanes[4], lanes[0], lanes[3], lanes[2]};
    const EnemyList& enemies = objects()->listEnemy;
    ASSERT_EQ(enemies.size(), 7U);
    // The list is in order of release, so the index is also the enemy's place in the release.
    for (size_t i = 0; i < enemies.size(); ++i) {
        const std::pair<float, float> offset(enemies[i]->startOffsetX, enemies[i]->startOffsetY);
        if (i < 5) {
            EXPECT_EQ(offset, first[i]) << "enemy " << i;
        } else {
            // From the sixth enemy on a lane may repeat, so all that can be checked is that the
            // offset is one of the five.
            EXPECT_NE(std::find(lanes.begin(), lanes.end(), offset), lanes.end()) << "enemy " << i;
        }
    }
}

TEST_F(ObjectManagerTest, ALoneEnemyTakesARandomLane)
{
    writeMap(5, {straightPath(50)}, 1);
    // Forty releases of one enemy each. The fixed order belongs to releases of several enemies,
    // and would otherwise put all forty on the same lane.
    writeWave(5, 0, {{0.1F, 0.0F, 40, {{WALKER, 0, 1}}}});
    // A fixed seed for the drand48 family, set before the battle begins, so lanes drawn from it
    // are the same in each run.
    srand48(7);
    enter(5);
    ASSERT_GT(stepUntilEnemies(40), 0);
    std::set<std::pair<float, float>> seen;
    for (const keel::Ref<Enemy>& enemy : objects()->listEnemy) {
        seen.emplace(enemy->startOffsetX, enemy->startOffsetY);
    }
    const float c = GameConst::CELL_WIDTH;
    const std::set<std::pair<float, float>> lanes = {{0, 0}, {c, c}, {c, -c}, {-c, c}, {-c, -c}};
    // std::includes needs both ranges sorted, which iterating over a std::set guarantees.
    EXPECT_TRUE(std::includes(lanes.begin(), lanes.end(), seen.begin(), seen.end()));
    // Not the fixed order's first lane every time.
    EXPECT_GT(seen.size(), 2U);
}

// --- pausing --------------------------------------------------------------------------------

TEST_F(ObjectManagerTest, PausingFreezesTheClockTheEnemiesAndTheirMovementButNotTheSoundCooldowns)
{
    writeMap(5, {straightPath(50)}, 1);
    writeWave(5, 0, {{0.0F, 3.0F, 1, {{WALKER, 0, 1}}}});
    enter(5);
    headless.advance(1.0F);
    game()->setState(GameState::PAUSED);
    // Read after the pause began, with part of the countdown still left: 3 - 1.2 = 1.8. A timer
    // that had already reached 0 could not show whether it was frozen.
    const float countdown = objects()->timeStartWave;
    const float played = objects()->timePlay;
    objects()->timeSoundGun = 1.0F;
    objects()->timeSoundFire = 1.0F;
    headless.advance(0.5F);
    EXPECT_FLOAT_EQ(objects()->timeStartWave, countdown);
    EXPECT_FLOAT_EQ(objects()->timePlay, played);
    // On the battle clock, half a second would have taken off 0.6 and left 0.4.
    EXPECT_NEAR(objects()->timeSoundGun, 0.5F, 1e-4);  // real time, not battle time
    EXPECT_NEAR(objects()->timeSoundFire, 0.5F, 1e-4);

    game()->setState(GameState::PLAYING);
    ASSERT_GT(stepUntilEnemies(1), 0);
    headless.advance(1.0F);
    Enemy* enemy = objects()->listEnemy.front();
    // Sets the enemy burning with little damage, so it loses health in playing frames but survives
    // to the end of the test. That gives the pause a health timer to stop as well as a movement.
    enemy->timeFire = 5.0F;
    enemy->fireDamage = 0.1F;
    game()->setState(GameState::PAUSED);
    const keel::Vec2 at = enemy->getPosition();
    const float health = enemy->getHealth();
    headless.advance(2.0F);
    EXPECT_EQ(enemy->getPosition(), at);
    EXPECT_FLOAT_EQ(enemy->getHealth(), health);
    EXPECT_FLOAT_EQ(enemy->timeFire, 5.0F);
    game()->setState(GameState::PLAYING);
    // After the pause both must go on: the position changes again and the burn takes health.
    headless.step(2);
    EXPECT_NE(enemy->getPosition(), at);
    EXPECT_LT(enemy->getHealth(), health);
}

// --- bounties, removal and arrival ----------------------------------------------------------

TEST_F(ObjectManagerTest, AKillPaysTheBountyOnceAndAnArrivalPaysNothing)
{
    writeMap(5, {straightPath(50)}, 1);
    writeWave(5, 0, {{0.0F, 0.0F, 1, {{WALKER, 0, 2}}}});
    enter(5);
    ASSERT_GT(stepUntilEnemies(2), 0);
    // Known starting values, so the amounts below don't depend on what the map gives the player.
    hud()->setMoney(100);
    hud()->setHealth(10, false);
    // Copies of the references, since die and reachDestination take the enemy out of listEnemy,
    // which would shift the indexes and might free the object.
    const keel::Ref<Enemy> killed = objects()->listEnemy[0];
    const keel::Ref<Enemy> arrived = objects()->listEnemy[1];
    // Two towers kill it in the same frame.
    killed->die();
    // The second call finds the enemy already dead and pays nothing: 100 + 7 = 107, not 114.
    killed->die();
    EXPECT_EQ(hud()->getMoney(), 107);
    EXPECT_TRUE(killed->isDead);
    EXPECT_EQ(killed->getParent(), nullptr);
    // An id that has left the battle is answered with false, as is one that was never given out.
    EXPECT_FALSE(objects()->removeEnemy(killed->id, true));
    arrived->reachDestination();
    EXPECT_EQ(hud()->getMoney(), 107);
    // An arrival costs the base one health, 10 - 1 = 9, and leaves the money as it was.
    EXPECT_EQ(hud()->getHealth(), 9);
    EXPECT_TRUE(objects()->listEnemy.empty());
    EXPECT_FALSE(objects()->removeEnemy(42, true));
}

TEST_F(ObjectManagerTest, AnEnemyBurnedToDeathDuringTheWalkLeavesTheOthersStepped)
{
    writeMap(5, {straightPath(50)}, 1);
    writeWave(5, 0, {{0.0F, 0.0F, 1, {{WALKER, 0, 3}}}});
    enter(5);
    ASSERT_GT(stepUntilEnemies(3), 0);
    hud()->setMoney(0);
    // A copy, so the indexes 0 to 2 still mean the same enemies after the middle one has been
    // removed from the battle's own list.
    EnemyList enemies = objects()->listEnemy;
    enemies[1]->timeFire = 1.0F;
    enemies[1]->fireDamage = 1000.0F;
    for (const keel::Ref<Enemy>& e : enemies) {
        // Used as a step counter: it falls by FRAME when its enemy is stepped. One left out of the
        // walk would keep 0.5, and one stepped twice would lose 2 × FRAME.
        e->timeEffLightning = 0.5F;
    }
    headless.step();
    EXPECT_TRUE(enemies[1]->isDead);
    EXPECT_EQ(hud()->getMoney(), 7);
    ASSERT_EQ(objects()->listEnemy.size(), 2U);
    // The one after it in the list was still stepped in that frame.
    EXPECT_NEAR(enemies[2]->timeEffLightning, 0.5F - FRAME, 1e-5);
    EXPECT_NEAR(enemies[0]->timeEffLightning, 0.5F - FRAME, 1e-5);
}

// The starting health, the size of the pack and the outcome. With health 1 and three enemies, the
// first arrival brings health to 0 and loses the battle, so the other two don't arrive and arrived
// is 1.
struct ArrivalCase {
    int health;
    int together;  // enemies of one pack, reaching the base in the same frame
    int arrived;   // how many get there: the others stand still once the battle is lost
    int healthAfter;
    GameState after;
    bool gameOver;
};

void PrintTo(const ArrivalCase& c, std::ostream* os)
{
    *os << "health " << c.health << ", " << c.together << " arriving";
}

class ObjectManagerArrivalTest : public ObjectManagerTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ObjectManagerArrivalTest, AnEnemyAtTheEndOfItsPathCostsOneHealthAndTheLastOneLosesTheBattle)
{
    const ArrivalCase& c = GetParam();
    // Map 10 spends 4 s per destination: 8 s of path, 6.7 s at the normal speed of 1.2.
    writeMap(10, {{{10, 50}, {60, 50}}}, 2);
    writeWave(10, 0, {{0.0F, 0.0F, 1, {{WALKER, 0, c.together}}}});
    // A second wave with a long countdown. Without it, the field would be empty after the arrivals
    // and the cases that survive would end in a win instead of staying in play.
    writeWave(10, 1, {{0.0F, 30.0F, 1, {{WALKER, 0, 1}}}});
    enter(10);
    hud()->setHealth(c.health, false);
    // The number of losses is compared with this starting value, so the test doesn't assume that
    // the HUD starts from 0.
    const int losses = hud()->loseCount;
    ASSERT_GT(stepUntilEnemies(c.together), 0);
    // Arrived enemies leave the battle's list, and the copy keeps them readable for the count
    // below.
    const std::vector<keel::Ref<Enemy>> enemies = objects()->listEnemy;
    ASSERT_EQ(enemies.size(), static_cast<size_t>(c.together));
    // 6.5 s is just before the end of the path and 6.8 s just after it, with the arrival due at 8
    // / 1.2 = 6.67 s.
    headless.advance(6.5F);
    EXPECT_FALSE(enemies.front()->isDead);
    headless.advance(0.3F);
    const auto arrived =
        std::count_if(enemies.begin(), enemies.end(), [](const keel::Ref<Enemy>& e) { return e->isDead; });
    EXPECT_EQ(arrived, c.arrived);
    // Health never goes below 0, and a battle is lost once, however many enemies reach the base
    // in the frame: the loss freezes the rest before their turn.
    EXPECT_EQ(hud()->getHealth(), c.healthAfter);
    EXPECT_EQ(game()->getState(), c.after);
    EXPECT_EQ(headless.log().count("game over"), c.gameOver ? 1U : 0U);
    EXPECT_EQ(hud()->loseCount, losses + (c.gameOver ? 1 : 0));
    // The panel must follow the state: shown after a loss and hidden while the battle goes on.
    EXPECT_EQ(gui()->guiLose->isShown(), c.gameOver);
}

// Health after is the starting health minus the arrivals: 3 - 1 = 2, 1 - 1 = 0, 3 - 2 = 1, 2 - 2 =
// 0. In the last two rows the pack is larger than the health and the count stops at the first
// arrival.
INSTANTIATE_TEST_SUITE_P(Health, ObjectManagerArrivalTest,
                         ::testing::Values(ArrivalCase{3, 1, 1, 2, GameState::PLAYING, false},
                                           ArrivalCase{1, 1, 1, 0, GameState::LOSE, true},
                                           ArrivalCase{3, 2, 2, 1, GameState::PLAYING, false},
                                           ArrivalCase{2, 2, 2, 0, GameState::LOSE, true},
                                           ArrivalCase{1, 2, 1, 0, GameState::LOSE, true},
                                           ArrivalCase{1, 3, 1, 0, GameState::LOSE, true}));

// --- drawing order and speed ----------------------------------------------------------------

TEST_F(ObjectManagerTest, MapObjectsAndEnemiesTakeTheirDrawingOrderOnTheBattlefieldLayer)
{
    // Filled in before writeMap, which puts these lists into the record it writes.
    bridgesToWrite = {{{20, 50}, "Map/Bridge/bridge.png"}};
    obstaclesToWrite = {{{70.5F, 20.25F}, "Map/Obstacle/obstacle0.png"}};
    writeMap(5, {straightPath(50)}, 1);
    writeWave(5, 0, {{0.0F, 0.0F, 1, {{WALKER, 0, 1}, {FLYER, 0, 1}}}});
    enter(5);
    ASSERT_GT(stepUntilEnemies(2), 0);
    keel::Node* layer = HLayerMgr::getInstance()->getLayer(1);
    ASSERT_EQ(objects()->listImgBridge.size(), 1U);
    ASSERT_EQ(objects()->listImgObstacle.size(), 1U);
    EXPECT_EQ(objects()->listImgBridge[0]->getParent(), layer);
    EXPECT_EQ(objects()->listImgBridge[0]->getLocalZOrder(), 0);
    // Records give positions in cells and the scene uses units, 10 to a cell: (20, 50) becomes
    // (200, 500), and the obstacle's (70.5, 20.25) becomes (705, 202.5).
    EXPECT_EQ(objects()->listImgBridge[0]->getPosition(), keel::Vec2(200, 500));
    EXPECT_EQ(objects()->listImgObstacle[0]->getLocalZOrder(), 108);
    EXPECT_EQ(objects()->listImgObstacle[0]->getPosition(), keel::Vec2(705, 202.5F));
    EXPECT_EQ(objects()->listEnemy[0]->getLocalZOrder(), 1);
    // From bottom to top the order is bridge 0, walker 1, obstacle 108, flyer 110. A walker
    // therefore passes over the bridge and behind the obstacle, while a flyer is drawn above both.
    EXPECT_EQ(objects()->listEnemy[1]->getLocalZOrder(), 110);
    EXPECT_EQ(objects()->listEnemy[1]->getParent(), layer);

    // Leaving keeps the pictures until the next map is built; building it replaces them.
    game()->clearMap();
    EXPECT_EQ(objects()->listImgBridge[0]->getParent(), layer);
    // Building the next map empties the list, so this reference is what allows the old picture's
    // parent to be checked.
    const keel::Ref<HImage> old = objects()->listImgBridge[0];
    // The second map is written without bridges, so a picture still in the list after entering it
    // could only be a leftover.
    bridgesToWrite.clear();
    writeMap(6, {straightPath(50)}, 1);
    writeWave(6, 0, {{0.0F, 0.0F, 1, {{WALKER, 0, 1}}}});
    enter(6);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_TRUE(objects()->listImgBridge.empty());
}

TEST_F(ObjectManagerTest, FastSpeedReachesEveryEnemyAndTowerAndNormalSpeedRestoresIt)
{
    writeMap(5, {straightPath(50)}, 1);
    writeWave(5, 0, {{0.0F, 0.0F, 1, {{WALKER, 0, 2}}}});
    enter(5);
    ASSERT_GT(stepUntilEnemies(2), 0);
    // Built before the speed changes, so the test covers a tower that has to be told of the new
    // speed.
    Tower* tower = objects()->createTower(0, 0, keel::Vec2(300, 300));
    ASSERT_NE(tower, nullptr);
    EXPECT_FLOAT_EQ(tower->getSpeedRatio(), 1.2F);
    objects()->changeSpeed(true);
    for (const keel::Ref<Enemy>& enemy : objects()->listEnemy) {
        EXPECT_FLOAT_EQ(enemy->getSpeedRatio(), 2.0F);
        // The walk runs inside a SpeedAction, found by its tag, so the speed can change in
        // mid-path without starting the movement again.
        auto* move = dynamic_cast<keel::SpeedAction*>(enemy->getActionByTag(Enemy::TAG_MOVE_ACTION));
        ASSERT_NE(move, nullptr);
        EXPECT_FLOAT_EQ(move->getSpeed(), 2.0F);  // record speed 1
        // Walking pictures keep pace: the time per picture halves to 0.05 s at fast speed and
        // returns to 0.1 s at normal speed.
        EXPECT_FLOAT_EQ(enemy->animationEnemy->animation->getDelayPerFrame(), 0.05F);
    }
    EXPECT_FLOAT_EQ(tower->getSpeedRatio(), 2.0F);
    EXPECT_FLOAT_EQ(objects()->getRatioSpeed(), 2.0F);
    objects()->changeSpeed(false);
    EXPECT_FLOAT_EQ(objects()->listEnemy[0]->getSpeedRatio(), 1.2F);
    EXPECT_FLOAT_EQ(objects()->delayAnimation, 0.1F);
    EXPECT_FLOAT_EQ(tower->getSpeedRatio(), 1.2F);
}

// --- bad records ----------------------------------------------------------------------------

TEST_F(ObjectManagerTest, BadPathsAndEnemyKindsAreLoggedOnceAndSkippedAndTheBattleGoesOn)
{
    // Path 0 has one point; path 1 is fine. Kind 77 has no record.
    writeMap(5, {{{5, 5}}, straightPath(50)}, 1);
    // One release would bring 2 + 2 + 1 + 1 = 6 enemies if the packs were all good. Packs 0, 1 and
    // 3 are bad for different reasons, which leaves the single enemy of pack 2.
    writeWave(5, 0, {{0.5F, 0.0F, 3, {{WALKER, 0, 2}, {77, 1, 2}, {WALKER, 1, 1}, {WALKER, 4, 1}}}});
    enter(5);
    headless.advance(5.0F);
    // Three releases of the one usable pack.
    EXPECT_EQ(objects()->numEnemy, 3);
    EXPECT_EQ(game()->getState(), GameState::PLAYING);
    // The turn is released three times, so a count of 1 shows that the complaint isn't repeated at
    // every release.
    EXPECT_EQ(headless.log().count("Config/Map/Map5/map5.plist: path 0 has fewer than two points"), 1U);
    EXPECT_EQ(
        headless.log().count("Config/Map/Map5/wave5_0.plist: turn 0 pack 0 takes path 0, which has fewer than two "
                             "points"),
        1U);
    EXPECT_EQ(headless.log().count("Config/Map/Map5/wave5_0.plist: turn 0 pack 1 names enemy kind 77, which has no "
                                   "record \"Config/Enemy/Enemy77.plist\""),
              1U);
    EXPECT_EQ(headless.log().count("Config/Map/Map5/wave5_0.plist: turn 0 pack 3 takes path 4, which the map lacks"),
              1U);
    for (const keel::Ref<Enemy>& enemy : objects()->listEnemy) {
        // A bad path keeps its place in the list. If it were dropped, path 1 would become path 0
        // and the indexes in the wave records would point at the wrong paths.
        EXPECT_EQ(enemy->dataPath, objects()->dataMap->getListPath()[1].get());
    }
}

TEST_F(ObjectManagerTest, AMissingMapGivesABattleWithoutObjectsOrEnemies)
{
    writeMap(5, {straightPath(50)}, 1);
    enter(5);
    // Called directly on a running battle, so what the previous map left behind must be replaced
    // by nothing rather than kept.
    objects()->initMap(63);
    EXPECT_TRUE(headless.log().contains("battle: no map record \"Config/Map/Map63/map63.plist\""));
    EXPECT_TRUE(headless.log().contains("battle: no wave record \"Config/Map/Map63/wave63_0.plist\""));
    EXPECT_TRUE(objects()->listImgBridge.empty());
    EXPECT_TRUE(objects()->listImgObstacle.empty());
    EXPECT_EQ(objects()->numWave, 0);
    EXPECT_FALSE(objects()->dataMap);
    // The battle has no map and no waves now, and its frames must still run without releasing
    // anything.
    headless.step(5);
    EXPECT_EQ(objects()->numEnemy, 0);
}

// --- the game manager's orders --------------------------------------------------------------

// What the HUD shows of the battle's state: which of play and pause, and the countdown's words.
using HudShows = std::pair<bool, std::string>;
// A snapshot of two things on the HUD that depend on the game state. Taken before a change and
// again during it, equal snapshots mean that the HUD has not been told yet.
HudShows hudShows()
{
    const GUIControl* hud = GUIManager::getInstance()->guiControl;
    return {hud->isPlaying, hud->lblCountdown->getString()};
}

// Notes what the HUD showed when the battle was told to silence this tower.
class SoundTower : public Tower {
public:
    // Takes the place of the real silencing and records the order together with the HUD at that
    // moment. Clearing soundId copies its visible effect, so the tower then counts as silent.
    void enableSoundShoot(bool enable) override
    {
        calls.emplace_back(enable, hudShows());
        soundId = 0;
    }
    std::vector<std::pair<bool, HudShows>> calls;
};

TEST_F(ObjectManagerTest, SetStateTellsTheBattleBeforeTheHud)
{
    writeMap(5, {straightPath(50)}, 1);
    writeWave(5, 0, {{0.0F, 30.0F, 1, {{WALKER, 0, 1}}}});
    enter(5);
    ASSERT_NE(objects()->createTower(0, 0, keel::Vec2(300, 300)), nullptr);
    // A tower needs its data record, so an ordinary tower is created first and its dataTower is
    // reused.
    keel::Ref<SoundTower> tower = keel::makeObject<SoundTower>(objects()->listTower[0]->dataTower);
    ASSERT_TRUE(tower);
    // Put straight into the battle's list, because createTower would make one of the game's own
    // kinds instead of this one.
    objects()->listTower.push_back(tower);
    for (GameState state : {GameState::PAUSED, GameState::WIN, GameState::LOSE, GameState::NONE}) {
        // Going back to playing first gives each state the same starting point, and the snapshot
        // is taken from there.
        game()->setState(GameState::PLAYING);
        const HudShows playing = hudShows();
        // A soundId other than 0 makes the tower count as sounding. The battle skips towers with
        // 0, so without this line no call would be recorded.
        tower->soundId = 5;
        tower->calls.clear();
        game()->setState(state);
        // Exactly one order per change, with the sound switched off.
        ASSERT_EQ(tower->calls.size(), 1U);
        EXPECT_FALSE(tower->calls[0].first);
        EXPECT_EQ(tower->calls[0].second, playing) << "the HUD heard of the new state first";
    }
    // Playing leaves a playing sound alone, and a tower without one is not told.
    tower->soundId = 5;
    tower->calls.clear();
    game()->setState(GameState::PLAYING);
    tower->soundId = 0;
    game()->setState(GameState::PAUSED);
    EXPECT_TRUE(tower->calls.empty());
}

TEST_F(ObjectManagerTest, ReplayRemovesEveryEnemyAndTowerAndNumbersStartAgain)
{
    writeMap(5, {straightPath(50)}, 1);
    writeWave(5, 0, {{0.0F, 1.0F, 1, {{WALKER, 0, 3}}}});
    enter(5);
    ASSERT_GT(stepUntilEnemies(3), 0);
    ASSERT_NE(objects()->createTower(0, 0, keel::Vec2(300, 300)), nullptr);
    ASSERT_NE(objects()->createTower(0, 0, keel::Vec2(500, 300)), nullptr);
    // Copies that outlive the battle's own lists, so the removed enemies and towers can still be
    // examined after the replay.
    const EnemyList enemies = objects()->listEnemy;
    const std::vector<keel::Ref<Tower>> towers = objects()->listTower;
    GUIUpgradeTower* panel = gui()->guiUpgradeTower;
    // Leaves the upgrade panel open on a tower that is about to be removed, which would otherwise
    // go on pointing at a tower no longer in the battle.
    panel->showGUI(towers[0]);
    game()->endGame(5, false);
    game()->replayGame();
    EXPECT_FALSE(panel->isShown());  // building the map again puts the panel away
    EXPECT_TRUE(objects()->listEnemy.empty());
    EXPECT_TRUE(objects()->listTower.empty());
    for (const keel::Ref<Enemy>& enemy : enemies) {
        EXPECT_TRUE(enemy->isDead);
        EXPECT_EQ(enemy->getParent(), nullptr);
        // An action still running on a removed enemy could go on moving it, or bring it to the end
        // of its path in the new battle.
        EXPECT_EQ(enemy->countRunningActions(), 0U);
    }
    for (const keel::Ref<Tower>& tower : towers) {
        EXPECT_EQ(tower->getParent(), nullptr);
    }
    EXPECT_EQ(objects()->getIdWave(), 0);
    // The full countdown of the first wave again, not what was left of it when the old battle
    // ended.
    EXPECT_FLOAT_EQ(objects()->timeStartWave, 1.0F);
    EXPECT_FLOAT_EQ(objects()->timePlay, 0.0F);
    // This depends on numEnemy starting from 0 again. If it still stood at 3, the helper would
    // return after one frame, before the new battle had released an enemy.
    ASSERT_GT(stepUntilEnemies(1), 0);
    EXPECT_EQ(objects()->listEnemy.front()->id, 1);
    EXPECT_EQ(objects()->createTower(0, 0, keel::Vec2(300, 300))->id, 1);
}

}  // namespace
