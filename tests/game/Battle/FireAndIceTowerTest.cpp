// The fire and the ice tower: the nearest-walker target choice, the effect one reload after the
// shot on the enemy and its area (flyers included), burning replaced rather than added, the slow
// and its recovery on battle time, nothing for a removed enemy or from a sold tower, and the one
// clip the two kinds share.
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "Battle/FireTower.h"
#include "Battle/IceTower.h"
#include "TowerFixture.h"

namespace {

constexpr float FRAME = keel::test::HeadlessApp::FRAME;

class FireAndIceTowerTest : public TowerKindTest {
protected:
    static TowerLevel spray(TowerType type)
    {
        TowerLevel t;
        t.type = type;
        t.range = 7.0F;
        t.damage = 25.0F;   // the ice tower's is never dealt
        t.fireTime = 1.2F;  // the effect lands 1 s after the shot
        t.distanceAffect = 3.0F;
        t.affectFireHealth = 0.2F;
        t.affectFireTime = 3.0F;
        t.affectSpeed = 0.4F;
        return t;
    }

    // Whether the tower's effect has reached the enemy.
    static bool affected(TowerType type, const Enemy* enemy)
    {
        return type == TowerType::FIRE ? enemy->timeFire > 0.0F : enemy->getSpeedAffect() > 0.0F;
    }

    // A tower of that level at (400, 300) shooting once at an enemy 60 units away; the enemy, once
    // the effect has reached it (null if it never does).
    keel::Ref<Enemy> hitOnce(const TowerLevel& towerLevel)
    {
        Tower* tower = build(towerLevel, {400, 300});
        keel::Ref<Enemy> enemy(enemyAt({460, 300}));
        headless.step(2);
        tower->timeNextFire = 1000.0F;  // no further volley
        return stepUntilAffected(towerLevel.type, enemy) > 0 ? enemy : nullptr;
    }

    // Steps until the effect reaches the enemy; the frames stepped, or -1.
    int stepUntilAffected(TowerType type, const Enemy* enemy, int limit = 300)
    {
        for (int frame = 1; frame <= limit; ++frame) {
            headless.step();
            if (affected(type, enemy)) {
                return frame;
            }
        }
        return -1;
    }
};

class FireAndIceTowerKindTest : public FireAndIceTowerTest, public ::testing::WithParamInterface<TowerType> {};

std::string kindName(const ::testing::TestParamInfo<TowerType>& info)
{
    return info.param == TowerType::FIRE ? "fire" : "ice";
}

// --- the effect -------------------------------------------------------------------------------

TEST_P(FireAndIceTowerKindTest, OneReloadAfterTheShotTheEnemyAndEveryoneStrictlyNearItAreAffected)
{
    const TowerType type = GetParam();
    Tower* tower = build(spray(type), {400, 300});
    const keel::Ref<Enemy> struck(enemyAt({460, 300}));
    struct Around {
        keel::Vec2 at;
        int kind;
        bool affected;
    };
    const Around around[] = {
        {{460, 320}, WALKER, true},  {{475, 300}, WEAK, true},  // dies to the fire; the next in the list is still hit
        {{440, 300}, FLYER, true},                              // nearer the tower, never its target, but in the area
        {{460, 330}, WALKER, false},                            // exactly at the reach
        {{490, 300}, WALKER, false},
    };
    std::vector<keel::Ref<Enemy>> enemies;
    for (const Around& a : around) {
        enemies.emplace_back(enemyAt(a.at, a.kind));
    }
    headless.step(2);                          // the volley, then the shot
    EXPECT_TRUE(tower->nodeEff->isVisible());  // the stream
    EXPECT_EQ(tower->target, struck);
    const int frames = stepUntilAffected(type, struck);
    ASSERT_GT(frames, 0);
    EXPECT_NEAR(static_cast<float>(frames) * FRAME, 1.0F, 2.0F * FRAME);
    const bool fire = type == TowerType::FIRE;
    // The effect's frame also burns once (0.2 × 1.2).
    EXPECT_NEAR(struck->getHealth(), fire ? 75.0F - 0.24F : 100.0F, 1e-3F);
    for (size_t i = 0; i < enemies.size(); ++i) {
        const Enemy* e = enemies[i];
        SCOPED_TRACE(i);
        if (!around[i].affected) {
            EXPECT_FALSE(affected(type, e));
            EXPECT_FLOAT_EQ(e->getHealth(), 100.0F);
        } else if (around[i].kind == WEAK) {
            EXPECT_EQ(e->isDead, fire);
        } else {
            EXPECT_TRUE(affected(type, e));
            EXPECT_NEAR(e->getHealth(), fire ? 75.0F - 0.24F : 100.0F, 1e-3F);
        }
    }
    if (fire) {
        EXPECT_FLOAT_EQ(struck->fireDamage, 0.2F);
        EXPECT_EQ(effects(ROBOT_EXPLOSION).size(), 1U);
    } else {
        EXPECT_FLOAT_EQ(struck->getSpeedAffect(), 0.4F);
        EXPECT_FLOAT_EQ(struck->getSpeed(), 1.2F * 0.6F);  // 60 % of the speed
    }
}

TEST_P(FireAndIceTowerKindTest, AnEnemyRemovedDuringTheDelayGetsNothingNorDoesItsArea)
{
    const TowerType type = GetParam();
    build(spray(type), {400, 300});
    Enemy* struck = enemyAt({460, 300});
    const keel::Ref<Enemy> held(struck);
    const keel::Ref<Enemy> near(enemyAt({480, 300}));  // out of the tower's range
    headless.step(2);
    ASSERT_TRUE(objects()->removeEnemy(struck->id, false));
    headless.advance(3.0F);
    EXPECT_FALSE(affected(type, near));
    EXPECT_FLOAT_EQ(near->getHealth(), 100.0F);
    EXPECT_FLOAT_EQ(held->getHealth(), 100.0F);
    EXPECT_FALSE(affected(type, held));
}

TEST_P(FireAndIceTowerKindTest, ATowerSoldDuringTheDelayAffectsNobody)
{
    const TowerType type = GetParam();
    Tower* tower = build(spray(type), {400, 300});
    const keel::Ref<Enemy> struck(enemyAt({460, 300}));
    const keel::Ref<Enemy> near(enemyAt({480, 300}));
    headless.step(2);
    ASSERT_TRUE(objects()->removeTower(tower->id));
    headless.advance(3.0F);
    EXPECT_FALSE(affected(type, struck));
    EXPECT_FALSE(affected(type, near));
    EXPECT_FLOAT_EQ(struck->getHealth(), 100.0F);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FireAndIceTowerKindTest, ::testing::Values(TowerType::FIRE, TowerType::ICE), kindName);

TEST_F(FireAndIceTowerTest, AFireHitTakesItsDamageThenBurnsAFixedAmountEachFrameForItsTime)
{
    TowerLevel towerLevel = spray(TowerType::FIRE);
    towerLevel.damage = 5.0F;
    const keel::Ref<Enemy> enemy = hitOnce(towerLevel);
    ASSERT_NE(enemy, nullptr);
    EXPECT_NEAR(enemy->getHealth(), 95.0F - 0.24F, 1e-3F);
    int burning = 1;
    float last = enemy->getHealth();
    for (int frame = 0; frame < 300; ++frame) {
        headless.step();
        const float drop = last - enemy->getHealth();
        last = enemy->getHealth();
        if (drop == 0.0F) {
            break;
        }
        EXPECT_NEAR(drop, 0.24F, 1e-4F);  // per frame at normal speed, whatever the frame time
        ++burning;
    }
    // 3 s of battle time at 1.2: 2.5 s, 150 frames.
    EXPECT_NEAR(static_cast<float>(burning) * FRAME, 2.5F, 1.5F * FRAME);
}

TEST_F(FireAndIceTowerTest, ANewFireHitReplacesTheBurningItDoesNotAddToIt)
{
    TowerLevel first = spray(TowerType::FIRE);
    first.damage = 0.0F;
    const keel::Ref<Enemy> enemy = hitOnce(first);
    ASSERT_NE(enemy, nullptr);
    headless.advance(0.5F);
    // A second fire tower (another level, another record) burns harder and shorter.
    TowerLevel second = first;
    second.affectFireHealth = 0.5F;
    second.affectFireTime = 1.0F;
    build(second, {430, 340}, 1);
    ASSERT_GT(enemy->timeFire, 2.0F);
    for (int frame = 0; frame < 200 && enemy->fireDamage == 0.2F; ++frame) {
        headless.step();
    }
    // The new amount and the new time (less the hit's own frame), not the sums.
    EXPECT_FLOAT_EQ(enemy->fireDamage, 0.5F);
    EXPECT_NEAR(enemy->timeFire, 1.0F - 1.2F * FRAME, 1e-4F);
}

struct RecoveryCase {
    bool fast;
    float seconds;  // real time from the hit to full speed
};

void PrintTo(const RecoveryCase& c, std::ostream* os)
{
    *os << (c.fast ? "fast" : "normal");
}

class IceTowerRecoveryTest : public FireAndIceTowerTest, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(IceTowerRecoveryTest, ASlowedEnemyIsBackToFullSpeedOneSecondOfBattleTimeAfterTheLastHit)
{
    objects()->changeSpeed(GetParam().fast);
    const keel::Ref<Enemy> enemy = hitOnce(spray(TowerType::ICE));
    ASSERT_NE(enemy, nullptr);
    int frames = 0;
    while (enemy->getSpeedAffect() > 0.0F && frames < 300) {
        headless.step();
        ++frames;
    }
    EXPECT_NEAR(static_cast<float>(frames) * FRAME, GetParam().seconds, 2.0F * FRAME);
    EXPECT_FLOAT_EQ(enemy->getSpeed(), objects()->getRatioSpeed());
}

INSTANTIATE_TEST_SUITE_P(Speeds, IceTowerRecoveryTest,
                         ::testing::Values(RecoveryCase{false, 1.0F / 1.2F}, RecoveryCase{true, 0.5F}));

// --- the target -------------------------------------------------------------------------------

struct ChoiceCase {
    const char* name;
    std::vector<float> distances;  // from the tower, in list order
    std::vector<bool> flying;
    int lastShot;  // index of the enemy shot last, -1 for none
    size_t chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class FireAndIceTowerChoiceTest : public FireAndIceTowerTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(FireAndIceTowerChoiceTest, BothChooseTheNearestWalkerByTheTruncatedBestWithoutSticking)
{
    const ChoiceCase& c = GetParam();
    float y = 200.0F;
    for (const TowerType type : {TowerType::FIRE, TowerType::ICE}) {
        SCOPED_TRACE(type == TowerType::FIRE ? "fire" : "ice");
        Tower* tower = build(spray(type), {400, y});
        EnemyList list;
        for (size_t i = 0; i < c.distances.size(); ++i) {
            const bool flying = i < c.flying.size() && c.flying[i];
            list.emplace_back(enemyAt({400.0F + c.distances[i], y}, flying ? FLYER : WALKER));
        }
        tower->idLastTarget = c.lastShot >= 0 ? list[static_cast<size_t>(c.lastShot)]->id : 0;
        EXPECT_EQ(tower->chooseTarget(list), list[c.chosen].get());
        y += 200.0F;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, FireAndIceTowerChoiceTest,
    ::testing::Values(ChoiceCase{"10.7 then 10.2: the first, its best kept as 10", {10.7F, 10.2F}, {}, -1, 0},
                      ChoiceCase{"10.7 then 9.8: the second", {10.7F, 9.8F}, {}, -1, 1},
                      ChoiceCase{"no sticking to the enemy shot last", {30.0F, 10.0F}, {}, 0, 1},
                      ChoiceCase{"a flyer is no target", {5.0F, 10.7F}, {true, false}, -1, 1}));

// --- sound ------------------------------------------------------------------------------------

TEST_F(FireAndIceTowerTest, FireAndIceShareOneClipCutAFewTenthsAfterTheLastShot)
{
    TowerLevel towerLevel = spray(TowerType::FIRE);
    towerLevel.damage = 0.0F;
    Tower* fire = build(towerLevel, {300, 300});
    enemyAt({360, 300});
    headless.step(2);  // the fire tower's shot starts the clip
    ASSERT_EQ(plays("Audio/Fire.mp3"), 1);
    towerLevel.type = TowerType::ICE;
    Tower* ice = build(towerLevel, {300, 500});
    enemyAt({360, 500});
    headless.step(2);  // the ice tower's shot, 0.07 s later: the clip runs already
    EXPECT_EQ(plays("Audio/Fire.mp3"), 1);
    EXPECT_NE(fire->soundId, 0);
    EXPECT_EQ(ice->soundId, 0);
    // The fire tower's stream is out 0.3 s after its shot, and its clip is cut then.
    const unsigned id = static_cast<unsigned>(fire->soundId);
    int frames = 0;
    while (stops() == 0 && frames < 60) {
        headless.step();
        ++frames;
    }
    ASSERT_EQ(stops(), 1U);
    EXPECT_EQ(recorder->getEvents().back().id, id);
    EXPECT_NEAR(static_cast<float>(frames + 2) * FRAME, 0.3F, 2.0F * FRAME);
    headless.step();
    EXPECT_FALSE(fire->nodeEff->isVisible());
    // The next shot, a second after the first, starts it again.
    headless.advance(1.0F);
    EXPECT_EQ(plays("Audio/Fire.mp3"), 2);
}

}  // namespace
