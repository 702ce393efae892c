// A battle that is not being played stands still, towers' work included: bullets, shells and
// rockets in flight, the barrel shots still to come, the fire and ice splashes on their way, the
// turrets' particles and the explosions wait with the enemies and go on where they stopped when
// play resumes; a battle that ends lets its explosions play out; a battle that is left takes what
// it fired away with it.
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "Battle/BattleParticles.h"
#include "TowerFixture.h"

namespace {

struct PauseCase {
    TowerType type;
    int barrels;
};

void PrintTo(const PauseCase& c, std::ostream* os)
{
    *os << "tower kind " << static_cast<int>(c.type) << ", " << c.barrels << " barrels";
}

// Everything of the battle that moves on its own: where each shot is, how old each effect is,
// and what has reached the enemy.
struct Snapshot {
    std::vector<keel::Vec2> shots;
    std::vector<float> ages;
    float health = 0.0F;
    float speedAffect = 0.0F;

    bool operator==(const Snapshot& other) const
    {
        return shots == other.shots && ages == other.ages && health == other.health && speedAffect == other.speedAffect;
    }
};

void PrintTo(const Snapshot& s, std::ostream* os)
{
    *os << s.shots.size() << " shots, " << s.ages.size() << " effects, health " << s.health << ", slowed by "
        << s.speedAffect;
}

class TowerPauseTest : public TowerKindTest, public ::testing::WithParamInterface<PauseCase> {
protected:
    static TowerLevel level(const PauseCase& c)
    {
        TowerLevel t;
        t.type = c.type;
        t.range = 10.0F;
        t.damage = 2.0F;
        t.fireTime = 1.2F;  // the fire and ice splash lands 1 s after the shot
        t.bulletSpeed = 50.0F;
        t.numBarrel = c.barrels;
        t.distanceAffect = 2.0F;
        t.affectSpeed = 0.4F;
        return t;
    }

    // The ages of the particle effects under the node, itself included.
    static void collectAges(const keel::Node* node, std::vector<float>& ages)
    {
        if (const auto* effect = dynamic_cast<const keel::ParticleSystem*>(node)) {
            ages.push_back(effect->getElapsed());
        }
        for (const keel::Ref<keel::Node>& child : node->getChildren()) {
            collectAges(child, ages);
        }
    }

    static Snapshot snapshot(const Tower* tower, const Enemy* enemy)
    {
        Snapshot s;
        for (const HImage* shot : projectiles()) {
            s.shots.push_back(shot->getPosition());
        }
        collectAges(effectsLayer(), s.ages);
        collectAges(tower, s.ages);
        s.health = enemy->getHealth();
        s.speedAffect = enemy->getSpeedAffect();
        return s;
    }

    // Steps until the tower's first volley has begun: barrel 0 has fired, the others wait.
    void stepUntilFired(const Tower* tower)
    {
        for (int frame = 0; frame < 120 && tower->timeNextFire <= 0.0F; ++frame) {
            headless.step();
        }
        ASSERT_GT(tower->timeNextFire, 0.0F) << "the tower never fired";
        headless.step();
    }
};

TEST_P(TowerPauseTest, APausedBattleHoldsWhatTheTowerFiredUntilPlayResumes)
{
    const PauseCase& c = GetParam();
    Tower* tower = build(level(c), {400, 300});
    const keel::Ref<Enemy> enemy(enemyAt({460, 300}));
    const float full = enemy->getHealth();
    ASSERT_NO_FATAL_FAILURE(stepUntilFired(tower));

    game()->setState(GameState::PAUSED);
    const Snapshot held = snapshot(tower, enemy);
    headless.advance(5.0F);  // longer than any flight, barrel delay or splash delay
    EXPECT_EQ(snapshot(tower, enemy), held);

    game()->setState(GameState::PLAYING);
    tower->timeNextFire = 1000.0F;  // only this volley
    // Every barrel's shot lands once play goes on.
    auto done = [&]() {
        return c.type == TowerType::ICE ? enemy->getSpeedAffect() > 0.0F
                                        : enemy->getHealth() <= full - static_cast<float>(c.barrels) * 2.0F;
    };
    for (int frame = 0; frame < 300 && !done(); ++frame) {
        headless.step();
    }
    EXPECT_TRUE(done());
    if (c.type != TowerType::ICE) {
        EXPECT_FLOAT_EQ(enemy->getHealth(), full - static_cast<float>(c.barrels) * 2.0F);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TowerPauseTest,
                         ::testing::Values(PauseCase{TowerType::GUN, 2}, PauseCase{TowerType::TANK, 1},
                                           PauseCase{TowerType::ROCKET, 3}, PauseCase{TowerType::ELECTRICITY, 1},
                                           PauseCase{TowerType::FIRE, 1}, PauseCase{TowerType::ICE, 1}));

class TowerShotsLeftTest : public TowerKindTest {};

// A battle lost with a shell in the air: the replay starts without it, so it cannot land among
// the new battle's enemies.
TEST_F(TowerShotsLeftTest, ABattleThatIsLeftTakesItsShotsInFlightAway)
{
    TowerLevel slow;
    slow.type = TowerType::TANK;
    slow.range = 10.0F;
    slow.bulletSpeed = 20.0F;  // 2 s in the air
    build(slow, {400, 300});
    enemyAt({460, 300});
    for (int frame = 0; frame < 60 && projectiles().empty(); ++frame) {
        headless.step();
    }
    ASSERT_FALSE(projectiles().empty());
    game()->setState(GameState::LOSE);
    headless.advance(1.0F);
    game()->replayGame();
    EXPECT_TRUE(projectiles().empty());
    for (const keel::Ref<keel::Node>& child : effectsLayer()->getChildren()) {
        EXPECT_NE(child->getTag(), battle::TAG_BATTLE_EFFECT);
    }
}

// A battle that ends with an explosion on the effects layer, which is drawn over the result
// screens: the explosion plays out and goes, while a shell in the air still never lands.
TEST_F(TowerShotsLeftTest, AnEndedBattleLetsItsExplosionsGoAndHoldsItsShots)
{
    TowerLevel slow;
    slow.type = TowerType::TANK;
    slow.range = 10.0F;
    slow.damage = 1.0F;
    slow.bulletSpeed = 20.0F;  // 2 s in the air
    build(slow, {400, 300});
    Enemy* target = enemyAt({460, 300});
    ASSERT_NE(target, nullptr);
    const float health = target->getHealth();
    for (int frame = 0; frame < 60 && projectiles().empty(); ++frame) {
        headless.step();
    }
    ASSERT_FALSE(projectiles().empty());
    Enemy* doomed = enemyAt({200, 200});
    ASSERT_NE(doomed, nullptr);
    doomed->die();
    const auto explosions = [] {
        int count = 0;
        for (const keel::Ref<keel::Node>& child : effectsLayer()->getChildren()) {
            count += child->getTag() == battle::TAG_BATTLE_EFFECT &&
                     dynamic_cast<keel::ParticleSystem*>(child.get()) != nullptr;
        }
        return count;
    };
    ASSERT_GT(explosions(), 0);
    const keel::Ref<HImage> shell(projectiles().front());
    const keel::Vec2 at = shell->getPosition();
    game()->setState(GameState::LOSE);
    headless.advance(5.0F);
    EXPECT_EQ(explosions(), 0) << "an explosion stood still over the lose screen";
    EXPECT_EQ(shell->getParent(), effectsLayer()) << "the shell was taken away, not held";
    EXPECT_EQ(shell->getPosition(), at) << "the shell flew on after the end";
    EXPECT_FLOAT_EQ(target->getHealth(), health) << "a shell landed after the battle ended";
}

}  // namespace
