// The rocket tower and its homing rocket: the volley's spread over the enemies, launch points and
// control points, barrel delays in real time, the end that follows the enemy, re-targeting (and
// what a rocket does without room to turn or without its tower), arrival, and the shared sound.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "Battle/RocketTower.h"
#include "Game/GameUtility.h"
#include "TowerFixture.h"

namespace {

constexpr float FRAME = keel::test::HeadlessApp::FRAME;

// One rocket as it was seen first.
struct Launch {
    int frame;  // counted from the start of the watch
    keel::Ref<HImage> rocket;
    keel::Ref<BezierRocket> flight;
    keel::Vec2 start;           // the launch point
    keel::BezierConfig config;  // absolute
    keel::Ref<Enemy> enemy;
};

class RocketTowerTest : public TowerKindTest {
protected:
    static TowerLevel rocket(int barrels = 1)
    {
        TowerLevel t;
        t.type = TowerType::ROCKET;
        t.size = 2.0F;  // launch points centred 25 units ahead
        t.range = 15.0F;
        t.damage = 10.0F;
        t.numBarrel = barrels;
        t.fireTime = 1000.0F;  // one volley per test unless it says otherwise
        t.bulletSpeed = 60.0F;
        t.bulletImg = "Tower/Tower1/Bullet.png";
        return t;
    }

    // Steps `frames` frames and records every rocket launched meanwhile, in launch order.
    std::vector<Launch> watch(int frames)
    {
        std::vector<Launch> launches;
        for (int frame = 1; frame <= frames; ++frame) {
            headless.step();
            for (HImage* image : projectiles()) {
                BezierRocket* flight = flightOf(image);
                const bool known = std::any_of(launches.begin(), launches.end(),
                                               [flight](const Launch& l) { return l.flight.get() == flight; });
                if (flight != nullptr && !known) {
                    // Not moved yet: its flight starts with the sequence's first step.
                    launches.push_back(
                        {frame, image, flight, image->getPosition(), flight->getAbsoluteConfig(), flight->getEnemy()});
                }
            }
        }
        return launches;
    }

    // Steps until the rocket has gone (arrived); false if it takes longer than `limit` frames.
    bool stepUntilGone(const HImage* rocketImage, int limit = 1200)
    {
        for (int frame = 0; frame < limit && rocketImage->getParent() != nullptr; ++frame) {
            headless.step();
        }
        return rocketImage->getParent() == nullptr;
    }
};

// --- the volley -------------------------------------------------------------------------------

struct SpreadCase {
    const char* name;
    std::vector<bool> flying;      // the enemies, nearest the tower first: flyers or walkers
    std::vector<size_t> expected;  // the enemy of each rocket, by index
};

void PrintTo(const SpreadCase& c, std::ostream* os)
{
    *os << c.name;
}

class RocketTowerSpreadTest : public RocketTowerTest, public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(RocketTowerSpreadTest, RocketsOfAVolleyGoToDifferentEnemiesWhileMoreThanOneIsInRange)
{
    const SpreadCase& c = GetParam();
    build(rocket(3), {400, 300});
    std::vector<keel::Ref<Enemy>> enemies;
    for (size_t i = 0; i < c.flying.size(); ++i) {
        enemies.emplace_back(enemyAt({460.0F + 20.0F * static_cast<float>(i), 300}, c.flying[i] ? FLYER : WALKER));
    }
    const std::vector<Launch> launches = watch(40);
    ASSERT_EQ(launches.size(), c.expected.size());
    for (size_t j = 0; j < launches.size(); ++j) {
        EXPECT_EQ(launches[j].enemy, enemies[c.expected[j]]) << "rocket " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Volleys, RocketTowerSpreadTest,
                         ::testing::Values(SpreadCase{"one enemy takes every rocket", {false}, {0, 0, 0}},
                                           SpreadCase{
                                               "two enemies, the last left takes the rest", {false, false}, {0, 1, 1}},
                                           SpreadCase{"three enemies, one each", {false, false, false}, {0, 1, 2}},
                                           SpreadCase{"a flyer is shot too", {true, false}, {0, 1, 1}}));

struct LaunchCase {
    float rotation;
    keel::Vec2 enemyOffset;
    keel::Vec2 ahead;                 // the point size × c + 5 ahead of the centre
    std::vector<keel::Vec2> offsets;  // launch point of barrel j relative to `ahead`
    keel::Vec2 controlAhead;          // first control point relative to the launch point
};

void PrintTo(const LaunchCase& c, std::ostream* os)
{
    *os << "rotation " << c.rotation;
}

class RocketTowerLaunchTest : public RocketTowerTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(RocketTowerLaunchTest, BarrelsLaunchFromTheirOwnPointsAndCurveTowardsTheEnemy)
{
    const LaunchCase& c = GetParam();
    Tower* tower = build(rocket(9), {400, 300});
    tower->setRotation(c.rotation);
    tower->rotationTarget = c.rotation;
    Enemy* enemy = enemyAt(tower->getPosition() + c.enemyOffset);
    enemy->setHealth(100000.0F);  // never planned dead: every rocket to it
    const std::vector<Launch> launches = watch(90);
    ASSERT_EQ(launches.size(), 9U);
    const keel::Vec2 ahead = tower->getPosition() + c.ahead;
    for (size_t j = 0; j < launches.size(); ++j) {
        const Launch& l = launches[j];
        const keel::Vec2 expected = ahead + c.offsets[j];
        EXPECT_NEAR(l.start.x, expected.x, 1e-3F) << "barrel " << j;
        EXPECT_NEAR(l.start.y, expected.y, 1e-3F) << "barrel " << j;
        EXPECT_NEAR(l.config.controlPoint1.distance(l.start + c.controlAhead), 0.0F, 1e-3F) << "barrel " << j;
        EXPECT_NEAR(l.config.controlPoint2.distance((enemy->getPosition() + l.config.controlPoint1) / 2.0F), 0.0F,
                    1e-3F);
        EXPECT_EQ(l.config.endPosition, enemy->getPosition());
        // The flight lasts the distance over the speed times the battle ratio.
        EXPECT_NEAR(l.flight->getDuration(), l.start.distance(enemy->getPosition()) / (60.0F * 1.2F), 1e-4F);
        // The tail trails from the rocket's back for the flight's time.
        ASSERT_EQ(l.rocket->getChildrenCount(), 1U);
        auto* tail = dynamic_cast<keel::ParticleSystem*>(l.rocket->getChildren().front().get());
        ASSERT_NE(tail, nullptr);
        EXPECT_EQ(tail->getTotalParticles(), ROCKET_TAIL);
        EXPECT_EQ(tail->getPositionType(), keel::ParticleSystem::PositionType::FREE);
        EXPECT_FLOAT_EQ(tail->getDuration(), l.flight->getDuration());
        EXPECT_EQ(tail->getPosition(), keel::Vec2(0.0F, l.rocket->getContentSize().height / 2.0F));
    }
}

// s1 = 18 cos ρ, s2 = 18 sin ρ, f1 = 4.5 cos ρ, f2 = 4.5 sin ρ; barrels 8 and more at the point.
INSTANTIATE_TEST_SUITE_P(
    Turrets, RocketTowerLaunchTest,
    ::testing::Values(
        LaunchCase{0.0F,
                   {100, 0},
                   {25, 0},
                   {{0, -18}, {0, 18}, {4.5F, -18}, {4.5F, 18}, {-4.5F, -18}, {-4.5F, 18}, {9, -18}, {9, 18}, {0, 0}},
                   {50, 0}},
        LaunchCase{90.0F,
                   {0, -100},
                   {0, -25},
                   {{18, 0}, {-18, 0}, {18, 4.5F}, {-18, 4.5F}, {18, -4.5F}, {-18, -4.5F}, {18, 9}, {-18, 9}, {0, 0}},
                   {0, -50}}));

class RocketTowerDelayTest : public RocketTowerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RocketTowerDelayTest, BarrelsLaunchAFifthOfASecondApartInRealTimeAtEitherSpeed)
{
    objects()->changeSpeed(GetParam());
    Tower* tower = build(rocket(3), {400, 300});
    enemyAt({500, 300})->setHealth(100000.0F);
    headless.step();
    ASSERT_GT(tower->timeNextFire, 0.0F);  // the volley was planned in this frame
    const std::vector<Launch> launches = watch(40);
    ASSERT_EQ(launches.size(), 3U);
    EXPECT_EQ(launches[0].frame, 1);  // barrel 0 at once, in the next frame's actions
    for (size_t j = 1; j < 3; ++j) {
        const float after = static_cast<float>(launches[j].frame - launches[0].frame) * FRAME;
        EXPECT_NEAR(after, 0.15F * static_cast<float>(j), 1.01F * FRAME) << "barrel " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, RocketTowerDelayTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "fast" : "normal"; });

// --- the flight -------------------------------------------------------------------------------

TEST_F(RocketTowerTest, TheEndFollowsTheEnemyAndTheRocketFacesItsWayAndExplodesOnIt)
{
    build(rocket(), {400, 300});
    Enemy* enemy = enemyAt({480, 300});
    const std::vector<Launch> launches = watch(2);
    ASSERT_EQ(launches.size(), 1U);
    HImage* image = launches[0].rocket;
    enemy->setPosition(480, 360);
    const keel::Vec2 before = image->getPosition();
    headless.step();
    EXPECT_EQ(launches[0].flight->getAbsoluteConfig().endPosition, keel::Vec2(480, 360));
    const keel::Vec2 after = image->getPosition();
    EXPECT_NEAR(image->getRotation(), GameUtility::getLineAngle(before, after), 1e-2F);
    ASSERT_TRUE(stepUntilGone(image));
    EXPECT_FLOAT_EQ(enemy->getHealth(), 90.0F);
    ASSERT_EQ(effects(ROCKET_EXPLOSION).size(), 1U);
    EXPECT_EQ(effects(ROCKET_EXPLOSION).front()->getPosition(), keel::Vec2(480, 360));
    EXPECT_FLOAT_EQ(effects(ROCKET_EXPLOSION).front()->getDuration(), 0.1F);
}

TEST_F(RocketTowerTest, AKillingRocketExplodesTheRobotAndPays)
{
    TowerLevel towerLevel = rocket();
    towerLevel.damage = 100.0F;
    build(towerLevel, {400, 300});
    const keel::Ref<Enemy> enemy(enemyAt({480, 300}));
    const int money = hud()->getMoney();
    const std::vector<Launch> launches = watch(2);
    ASSERT_EQ(launches.size(), 1U);
    ASSERT_TRUE(stepUntilGone(launches[0].rocket));
    EXPECT_TRUE(enemy->isDead);
    EXPECT_EQ(hud()->getMoney(), money + 7);
    EXPECT_EQ(effects(ROBOT_EXPLOSION).size(), 1U);
}

enum class Loss { FAR_FROM_END, CLOSE_TO_END, TOWER_SOLD };

void PrintTo(Loss loss, std::ostream* os)
{
    *os << (loss == Loss::FAR_FROM_END   ? "far from the end"
            : loss == Loss::CLOSE_TO_END ? "close to the end"
                                         : "tower sold");
}

class RocketTowerLossTest : public RocketTowerTest, public ::testing::WithParamInterface<Loss> {};

TEST_P(RocketTowerLossTest, ARocketWhoseEnemyDiesTurnsToTheEnemyNearestTheTowerOnlyWithRoomAndATower)
{
    const Loss loss = GetParam();
    Tower* tower = build(rocket(), {400, 300});
    const keel::Ref<Enemy> first(enemyAt({500, 300}));
    const keel::Ref<Enemy> other(enemyAt({400, 420}));  // nearer the tower than twice its range
    const std::vector<Launch> launches = watch(2);
    ASSERT_EQ(launches.size(), 1U);
    ASSERT_EQ(launches[0].enemy, first);
    HImage* image = launches[0].rocket;
    BezierRocket* flight = launches[0].flight;
    // Let it fly until it is as far from its end as the case asks.
    const float room = loss == Loss::CLOSE_TO_END ? 15.0F : 50.0F;
    for (int frame = 0; frame < 600 && image->getPosition().distance(first->getPosition()) > room; ++frame) {
        headless.step();
    }
    ASSERT_NE(image->getParent(), nullptr);
    if (loss == Loss::TOWER_SOLD) {
        ASSERT_TRUE(objects()->removeTower(tower->id));
    }
    const keel::Vec2 lastEnd = first->getPosition();
    ASSERT_TRUE(objects()->removeEnemy(first->id, true));
    const keel::Vec2 from = image->getPosition();
    const float duration = flight->getDuration();
    headless.step();
    if (loss == Loss::FAR_FROM_END) {
        EXPECT_EQ(flight->getEnemy(), other.get());
        EXPECT_NEAR(flight->getDuration(), duration + from.distance(other->getPosition()) / (60.0F * 1.2F), 1e-4F);
        EXPECT_EQ(flight->getAbsoluteConfig().endPosition, other->getPosition());
    } else {
        EXPECT_EQ(flight->getEnemy(), first.get());
        EXPECT_FLOAT_EQ(flight->getDuration(), duration);
        EXPECT_EQ(flight->getAbsoluteConfig().endPosition, lastEnd);
    }
    // The tail smokes for the whole flight, a lengthened one too (its last frame aside, where the
    // two clocks may round apart).
    const keel::Ref<keel::ParticleSystem> tail(dynamic_cast<keel::ParticleSystem*>(image->getChildren().front().get()));
    ASSERT_NE(tail, nullptr);
    EXPECT_FLOAT_EQ(tail->getDuration(), flight->getDuration());
    int smokeless = 0;
    for (int frame = 0; frame < 1200 && image->getParent() != nullptr; ++frame) {
        smokeless += tail->isActive() || flight->getElapsed() >= flight->getDuration() - FRAME ? 0 : 1;
        headless.step();
    }
    ASSERT_EQ(image->getParent(), nullptr);
    EXPECT_EQ(smokeless, 0) << "frames of the flight without smoke";
    ASSERT_EQ(effects(ROCKET_EXPLOSION).size(), 1U);
    const keel::Vec2 blast = effects(ROCKET_EXPLOSION).front()->getPosition();
    if (loss == Loss::FAR_FROM_END) {
        EXPECT_FLOAT_EQ(other->getHealth(), 90.0F);
        EXPECT_EQ(blast, other->getPosition());
    } else {
        EXPECT_FLOAT_EQ(other->getHealth(), 100.0F);  // no damage: it explodes where it arrives
        EXPECT_NEAR(blast.distance(lastEnd), 0.0F, 1e-3F);
    }
    EXPECT_FLOAT_EQ(first->getHealth(), 100.0F);  // removed: never touched again
}

INSTANTIATE_TEST_SUITE_P(Losses, RocketTowerLossTest,
                         ::testing::Values(Loss::FAR_FROM_END, Loss::CLOSE_TO_END, Loss::TOWER_SOLD));

TEST_F(RocketTowerTest, ABarrelWhoseEnemyDiedBeforeItsLaunchLaunchesNothing)
{
    build(rocket(2), {400, 300});
    Enemy* only = enemyAt({480, 300});
    const std::vector<Launch> first = watch(2);
    ASSERT_EQ(first.size(), 1U);
    objects()->removeEnemy(only->id, true);
    for (const Launch& later : watch(30)) {
        EXPECT_EQ(later.flight, first[0].flight);  // only the rocket already in the air
    }
}

// --- sound ------------------------------------------------------------------------------------

TEST_F(RocketTowerTest, RocketTowersShareTheLaunchSoundsCooldownOfOnePointSevenSeconds)
{
    TowerLevel towerLevel = rocket();
    towerLevel.damage = 0.0F;
    towerLevel.fireTime = 1.2F;  // a volley every second
    Tower* first = build(towerLevel, {300, 300});
    Tower* second = build(towerLevel, {300, 500});
    enemyAt({360, 300});
    enemyAt({360, 500});
    headless.advance(1.5F);
    EXPECT_EQ(plays("Audio/Rocket.mp3"), 1);  // volleys at 0 and 1 s
    EXPECT_NE(first->soundId, 0);
    EXPECT_EQ(second->soundId, 0);
    headless.advance(1.0F);
    EXPECT_EQ(plays("Audio/Rocket.mp3"), 2);  // the volley at 2 s, after the cooldown
}

}  // namespace
