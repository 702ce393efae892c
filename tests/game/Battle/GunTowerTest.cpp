// The gun and the tank tower: muzzle layouts by level, bullets that fly to where their enemy stood
// and hurt it on arrival, the tank's splash, and the shared machine-gun clip.
#include <cmath>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "Battle/GunTower.h"
#include "Battle/TankTower.h"
#include "Game/GameUtility.h"
#include "TowerFixture.h"

namespace {

// Real seconds covered by one headless step. The battle runs on its own faster clock, so a test
// that turns frames into flight distance also multiplies by the speed ratio: at the normal 1.2, a
// bullet of speed 300 covers 300 × FRAME × 1.2 units in a step.
constexpr float FRAME = keel::test::HeadlessApp::FRAME;

// The tests share two record builders and one stepping helper. The usual course is to build a
// tower from a record, place an enemy with enemyAt, step until a projectile exists and then until
// none does, and compare health, money and effects. Enemies start at 100 health unless a test sets
// or picks another, so an expected 90 or 60 is 100 minus the damage.
class GunTowerTest : public TowerKindTest {
protected:
    // The fire time is long enough that a second volley cannot disturb a health or projectile
    // count. Tests about later barrels or repeated fire shorten it themselves.
    static TowerLevel gun(float damage = 10.0F)
    {
        TowerLevel t;
        t.type = TowerType::GUN;
        t.size = 2.0F;  // muzzles 20 units from the centre
        t.range = 20.0F;
        t.damage = damage;
        t.fireTime = 1000.0F;  // one volley per test unless it says otherwise
        t.bulletSpeed = 300.0F;
        return t;
    }
    // Takes over the gun's size, range, fire time and bullet speed, so a tank test differs from a
    // gun test just in type, damage and splash reach.
    static TowerLevel tank(float damage, float distanceAffect)
    {
        TowerLevel t = gun(damage);
        t.type = TowerType::TANK;
        t.distanceAffect = distanceAffect;
        return t;
    }

    // Steps until the first bullet of the battle has landed (none in flight any more, after one
    // was seen); the frames stepped, or -1.
    int stepUntilLanded(int limit = 600)
    {
        // Before the shot there is no projectile either, so an empty list counts as a landing once
        // a bullet has been seen. A bullet already in the air when the helper is called is picked
        // up after the first step, provided it outlives that step. With several bullets
        // overlapping, the wait lasts until the last of them is gone.
        bool seen = false;
        for (int frame = 1; frame <= limit; ++frame) {
            headless.step();
            const bool flying = !projectiles().empty();
            seen = seen || flying;
            if (seen && !flying) {
                return frame;
            }
        }
        // Callers assert that the result is above 0, so a tower that did not fire, or a bullet
        // that did not land within the limit, fails the test instead of hanging it.
        return -1;
    }
};

// --- muzzle layouts -------------------------------------------------------------------------

struct MuzzleCase {
    TowerType type;
    int level;
    // The comparison is by order as well as by value, so these must be listed as muzzle 1, 2, 3.
    // Positions are relative to the tower's effect node.
    std::vector<keel::Vec2> muzzles;  // flashes shown (gun) or smoke attached (tank), in order
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case. It
// has to stay in the same namespace as MuzzleCase, or the case is printed as raw bytes.
void PrintTo(const MuzzleCase& c, std::ostream* os)
{
    *os << (c.type == TowerType::GUN ? "gun" : "tank") << " level " << c.level;
}

// Adds the parameter to the plain fixture. Keeping this a separate class lets the TEST_F tests go
// on using GunTowerTest without a parameter.
class GunTowerMuzzleTest : public GunTowerTest, public ::testing::WithParamInterface<MuzzleCase> {};

TEST_P(GunTowerMuzzleTest, TheLevelDecidesHowManyMuzzlesShowAndWhere)
{
    // Both kinds start from the gun record and differ in type alone, so a difference in the layout
    // comes from the tower class and not from the size.
    const MuzzleCase& c = GetParam();
    TowerLevel towerLevel = gun();
    towerLevel.type = c.type;
    // The cast serves both kinds, because a TankTower is a GunTower too. A null result means that
    // build made another class or nothing at all.
    auto* tower = dynamic_cast<GunTower*>(build(towerLevel, {400, 300}, c.level));
    ASSERT_NE(tower, nullptr);
    std::vector<keel::Vec2> shown;
    if (c.type == TowerType::GUN) {
        // The three flashes exist at every tested level as children of the effect node. The level
        // picks among them by visibility, so that is what gets collected here.
        for (HImage* flash : {tower->imgEffFire1, tower->imgEffFire2, tower->imgEffFire3}) {
            ASSERT_NE(flash, nullptr);
            EXPECT_EQ(flash->getParent(), tower->nodeEff);
            // With the anchor at the middle of the left edge, the flash's position is the point at
            // which it begins, so it can be compared directly with the muzzle.
            EXPECT_EQ(flash->getAnchorPoint(), keel::Vec2(0.0F, 0.5F));
            if (flash->isVisible()) {
                shown.push_back(flash->getPosition());
            }
        }
    } else {
        auto* tankTower = dynamic_cast<TankTower*>(tower);
        ASSERT_NE(tankTower, nullptr);
        EXPECT_EQ(tower->imgEffFire1, nullptr);  // a tank has no flashes
        // A tank selects its smoke by attachment instead of visibility. The tower keeps a
        // reference to each of the three systems, so one that the level doesn't use still exists
        // but has no parent.
        for (keel::ParticleSystem* smoke :
             {tankTower->effShoot1.get(), tankTower->effShoot2.get(), tankTower->effShoot3.get()}) {
            ASSERT_NE(smoke, nullptr);
            EXPECT_EQ(smoke->getTotalParticles(), TANK_SHOOT);
            if (smoke->getParent() == tower->nodeEff) {
                shown.push_back(smoke->getPosition());
            } else {
                EXPECT_EQ(smoke->getParent(), nullptr);
            }
        }
    }
    // Exact comparison works because these offsets are small whole numbers. At level 4 a gun gives
    // (20, -10), (20, 10), (5, 0), and a tank gives the same points moved out by 10: (30, -10),
    // (30, 10), (15, 0).
    EXPECT_EQ(shown, c.muzzles);
    EXPECT_FALSE(tower->nodeEff->isVisible());  // until a shot
}

// x0 = size × c = 20; the tank's smoke sits 10 further out.
INSTANTIATE_TEST_SUITE_P(Levels, GunTowerMuzzleTest,
                         ::testing::Values(MuzzleCase{TowerType::GUN, 0, {{20, 0}}},
                                           MuzzleCase{TowerType::GUN, 1, {{20, 0}}},
                                           MuzzleCase{TowerType::GUN, 2, {{20, -10}, {20, 10}}},
                                           MuzzleCase{TowerType::GUN, 3, {{20, -10}, {20, 10}}},
                                           MuzzleCase{TowerType::GUN, 4, {{20, -10}, {20, 10}, {5, 0}}},
                                           MuzzleCase{TowerType::TANK, 1, {{30, 0}}},
                                           MuzzleCase{TowerType::TANK, 3, {{30, -10}, {30, 10}}},
                                           MuzzleCase{TowerType::TANK, 4, {{30, -10}, {30, 10}, {15, 0}}}));

// Level 1 has one muzzle on the axis and level 2 has a pair, so both the second muzzle appearing
// and the first moving from y = 0 to y = -10 show that the layout was redone.
TEST_F(GunTowerTest, AnUpgradeLaysOutTheMuzzlesOfTheNewLevel)
{
    // The towers stand 300 apart, at 200 and 500, because the first one is still on the field when
    // the second is built.
    float x = 200.0F;
    for (const TowerType type : {TowerType::GUN, TowerType::TANK}) {
        TowerLevel towerLevel = gun();
        towerLevel.type = type;
        // With no upgrade time the new level is in place within the three frames stepped below.
        towerLevel.upgradeTime = 0.0F;
        // The record of level 2 has to be written before upgrade is called, since that is the
        // level the tower moves to.
        writeTower(kindOf(type), 2, towerLevel);
        auto* tower = dynamic_cast<GunTower*>(build(towerLevel, {x, 300}, 1));
        x += 300.0F;
        ASSERT_NE(tower, nullptr);
        tower->upgrade();
        headless.step(3);
        ASSERT_EQ(tower->dataTower->getLevel(), 2);
        if (type == TowerType::GUN) {
            EXPECT_TRUE(tower->imgEffFire2->isVisible());
            EXPECT_EQ(tower->imgEffFire1->getPosition(), keel::Vec2(20, -10));
        } else {
            auto* tankTower = dynamic_cast<TankTower*>(tower);
            EXPECT_EQ(tankTower->effShoot2->getParent(), tower->nodeEff);
            EXPECT_EQ(tankTower->effShoot1->getPosition(), keel::Vec2(30, -10));
        }
    }
}

// --- bullets --------------------------------------------------------------------------------

struct FlightCase {
    bool fast;
    float bulletSpeed;
    float distance;  // from the muzzle to the enemy
    float seconds;
};

void PrintTo(const FlightCase& c, std::ostream* os)
{
    *os << c.distance << " units at " << c.bulletSpeed << (c.fast ? " fast" : " normal");
}

// Parameterised twin of the fixture, for the flights listed below.
class GunTowerFlightTest : public GunTowerTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(GunTowerFlightTest, ABulletLeavesTheMuzzleAndLandsAfterDistanceOverSpeedTimesRatio)
{
    const FlightCase& c = GetParam();
    // The speed is chosen before the tower exists, so the fast case also checks that a tower built
    // later shoots at the battle's current speed.
    objects()->changeSpeed(c.fast);
    TowerLevel towerLevel = gun();
    towerLevel.bulletSpeed = c.bulletSpeed;
    Tower* tower = build(towerLevel, {400, 300});
    // Up and to the right, so the muzzle's direction has both signs to get right.
    const keel::Vec2 dir(0.6F, 0.8F);
    Enemy* enemy = enemyAt(tower->getPosition() + dir * (20.0F + c.distance));
    int frame = 0;
    // Stops on the very frame in which the bullet appears, so that its position can be checked
    // before it has moved. The cap of 10 frames turns a missing shot into a failed assertion.
    while (projectiles().empty() && frame < 10) {
        headless.step();
        ++frame;
    }
    ASSERT_EQ(projectiles().size(), 1U);
    HImage* bullet = projectiles().front();
    const keel::Vec2 muzzle = tower->getPosition() + dir * 20.0F;
    // The bullet does not travel in the frame that creates it, which is also why the frames
    // counted below are flight time alone.
    EXPECT_NEAR(bullet->getPosition().distance(muzzle), 0.0F, 1e-3F);
    // The line runs from the tower's centre to the enemy. The muzzle lies on that same line, so
    // the bullet and the tower must share one angle.
    const float angle = GameUtility::getLineAngle(tower->getPosition(), enemy->getPosition());
    EXPECT_NEAR(bullet->getRotation(), angle, 1e-3F);
    EXPECT_NEAR(tower->getRotation(), angle, 1e-3F);  // aimed at once
    // The flash shows for the frame of the shot and the next (0.02 s), then goes.
    EXPECT_TRUE(tower->nodeEff->isVisible());
    const int frames = stepUntilLanded();
    ASSERT_GT(frames, 0);
    // A landing can only be noticed on a whole frame, hence the tolerance of one and a half. At 60
    // frames a second the three flights take about 10, 6 and 30 frames.
    EXPECT_NEAR(static_cast<float>(frames) * FRAME, c.seconds, 1.5F * FRAME);
    EXPECT_FLOAT_EQ(enemy->getHealth(), 90.0F);
    EXPECT_FALSE(tower->nodeEff->isVisible());
}

// 100 / (500 × 1.2) = 1/6 s, 100 / (500 × 2.0) = 0.1 s and 60 / (100 × 1.2) = 0.5 s.
INSTANTIATE_TEST_SUITE_P(Flights, GunTowerFlightTest,
                         ::testing::Values(FlightCase{false, 500.0F, 100.0F, 1.0F / 6.0F},
                                           FlightCase{true, 500.0F, 100.0F, 0.1F},
                                           FlightCase{false, 100.0F, 60.0F, 0.5F}));

TEST_F(GunTowerTest, ABulletLandsWhereItsEnemyStoodAndHurtsItWhereverItIsThen)
{
    build(gun(), {400, 300});
    const keel::Vec2 stood(500, 300);
    Enemy* enemy = enemyAt(stood);
    headless.step(2);
    ASSERT_EQ(projectiles().size(), 1U);
    HImage* bullet = projectiles().front();
    // Landing takes the bullet out of the scene, which may drop the last reference to it. This one
    // keeps the object valid for the getParent calls in and after the loop.
    const keel::Ref<HImage> held(bullet);
    enemy->setPosition(500, 360);  // the enemy walks on; the bullet does not follow
    keel::Vec2 last;
    // The position is read before each step, so last ends up as the final place where the bullet
    // was still in flight.
    for (int frame = 0; frame < 120 && bullet->getParent() != nullptr; ++frame) {
        last = bullet->getPosition();
        headless.step();
    }
    EXPECT_EQ(bullet->getParent(), nullptr);
    // The last position seen can be short of the target by at most one frame's travel: 300 × 1/60
    // × 1.2 = 6 units.
    EXPECT_LT(last.distance(stood), 300.0F * FRAME * ObjectManager::RATIO_SPEED_NORMAL + 1e-3F);
    // A bullet that followed its enemy would have climbed towards y = 360.
    EXPECT_NEAR(last.y, 300.0F, 1e-3F);
    EXPECT_FLOAT_EQ(enemy->getHealth(), 90.0F);
    // The hit effect shows on the enemy.
    ASSERT_EQ(effects(BULLET_EXPLOSION).size(), 1U);
    EXPECT_EQ(effects(BULLET_EXPLOSION).front()->getPosition(), keel::Vec2(500, 360));
    EXPECT_FLOAT_EQ(effects(BULLET_EXPLOSION).front()->getDuration(), 0.02F);
}

// The fixture's walker has 100 health and a bounty of 7, so one bullet of 100 damage kills it and
// pays 7.
TEST_F(GunTowerTest, AKillingBulletExplodesTheRobotAndPaysOnceAndALateOneDoesNothing)
{
    build(gun(100.0F), {400, 300});
    Enemy* killed = enemyAt({500, 300});
    // The battle lets go of a dead enemy, so the test needs its own reference to read isDead
    // afterwards.
    const keel::Ref<Enemy> keep(killed);
    const int money = hud()->getMoney();
    ASSERT_GT(stepUntilLanded(), 0);
    EXPECT_TRUE(killed->isDead);
    EXPECT_EQ(hud()->getMoney(), money + 7);
    EXPECT_EQ(effects(ROBOT_EXPLOSION).size(), 1U);

    // A second tower's bullet at an enemy that dies to something else meanwhile.
    build(gun(100.0F), {400, 500});
    // The first tower has used up its one volley, so the single projectile expected below belongs
    // to the second tower.
    Enemy* doomed = enemyAt({500, 500});
    const keel::Ref<Enemy> keepDoomed(doomed);
    headless.step(3);
    ASSERT_EQ(projectiles().size(), 1U);
    doomed->die();
    // Taken after die, so the bounty of that death is already included and a later change could
    // only come from the bullet.
    const int paid = hud()->getMoney();
    const size_t explosions = effects(ROBOT_EXPLOSION).size();
    const size_t hits = effects(BULLET_EXPLOSION).size();
    ASSERT_GT(stepUntilLanded(), 0);
    EXPECT_EQ(hud()->getMoney(), paid);
    EXPECT_FLOAT_EQ(doomed->getHealth(), 100.0F);
    EXPECT_EQ(effects(ROBOT_EXPLOSION).size(), explosions);
    // At most, not equal: a hit effect lasts 0.02 s, so one left over from the first kill may run
    // out while the second bullet flies.
    EXPECT_LE(effects(BULLET_EXPLOSION).size(), hits);
}

TEST_F(GunTowerTest, ABulletInTheAirWhenItsTowerIsSoldStillLandsAndTheTowersLaterBarrelsDoNot)
{
    TowerLevel towerLevel = gun();
    towerLevel.numBarrel = 3;
    towerLevel.fireTime = 1.2F;  // barrels 1/8 s apart
    Tower* tower = build(towerLevel, {400, 300});
    // The flight is 160 units at 360 a second, about 0.44 s. Barrels 1 and 2 would be due while
    // bullet 0 is still in the air, so shots that outlived the sale would delay the landing and
    // take more than 10 health.
    Enemy* enemy = enemyAt({580, 300});
    headless.step(2);  // the volley is planned and barrel 0 has fired
    ASSERT_EQ(projectiles().size(), 1U);
    ASSERT_TRUE(objects()->removeTower(tower->id));
    ASSERT_GT(stepUntilLanded(), 0);
    EXPECT_FLOAT_EQ(enemy->getHealth(), 90.0F);
    // One more second gives barrels left over from the sold tower, had they stayed scheduled,
    // ample time to show up.
    headless.step(60);
    EXPECT_TRUE(projectiles().empty());
    EXPECT_FLOAT_EQ(enemy->getHealth(), 90.0F);
}

// --- the tank's shell -------------------------------------------------------------------------

TEST_F(GunTowerTest, AShellHurtsItsEnemyFullyAndThoseStrictlyCloserThanTheReachByHalf)
{
    // Damage 40, reach 2 cells = 20 units.
    build(tank(40.0F, 2.0F), {400, 300});
    // Created first and nearest to the tower, which makes it the target. The neighbours must not
    // take its place, or the full and the half damage would change hands.
    Enemy* hit = enemyAt({460, 300});
    struct Neighbour {
        keel::Vec2 offset;
        int kind;
        float health;  // after the shell
    };
    // Half of 40 is 20, so a splashed neighbour drops from 100 to 80. The last offset is within 20
    // on both axes but sqrt(196 + 210.25) = 20.16 away, so it tells a circular reach from a square
    // one.
    const Neighbour neighbours[] = {
        {{0, 19}, WALKER, 80.0F},       // inside
        {{0, -20}, WALKER, 100.0F},     // exactly at the reach: untouched
        {{19.9F, 0}, FLYER, 80.0F},     // flying enemies are hurt too
        {{14, 14.5F}, WALKER, 100.0F},  // 20.16 away
    };
    std::vector<keel::Ref<Enemy>> around;
    for (const Neighbour& n : neighbours) {
        around.emplace_back(enemyAt(hit->getPosition() + n.offset, n.kind));
    }
    ASSERT_GT(stepUntilLanded(), 0);
    EXPECT_FLOAT_EQ(hit->getHealth(), 60.0F);
    for (size_t i = 0; i < around.size(); ++i) {
        EXPECT_FLOAT_EQ(around[i]->getHealth(), neighbours[i].health) << "neighbour " << i;
    }
    // Three enemies were hurt but there is one explosion, placed on the enemy that the shell was
    // fired at.
    ASSERT_EQ(effects(TANK_EXPLOSION).size(), 1U);
    EXPECT_EQ(effects(TANK_EXPLOSION).front()->getPosition(), hit->getPosition());
    EXPECT_FLOAT_EQ(effects(TANK_EXPLOSION).front()->getDuration(), 0.1F);
}

TEST_F(GunTowerTest, AShellKillPaysTheBountyWithoutTheRobotExplosion)
{
    build(tank(40.0F, 2.0F), {400, 300});
    Enemy* hit = enemyAt({460, 300});
    const keel::Ref<Enemy> keepHit(hit);
    // Exactly the shell's damage: health that reaches 0 counts as dead, and the neighbour below
    // meets the same limit with half the damage.
    hit->setHealth(40.0F);
    const keel::Ref<Enemy> splashed(enemyAt({460, 310}, WEAK));  // 20 health, 20 of splash
    const int money = hud()->getMoney();
    ASSERT_GT(stepUntilLanded(), 0);
    EXPECT_TRUE(hit->isDead);
    EXPECT_TRUE(splashed->isDead);
    // Both deaths pay, the walker's 7 and the weak enemy's 5, although one shell caused them.
    EXPECT_EQ(hud()->getMoney(), money + 7 + 5);
    EXPECT_TRUE(effects(ROBOT_EXPLOSION).empty());
    EXPECT_EQ(effects(TANK_EXPLOSION).size(), 1U);
}

TEST_F(GunTowerTest, AShellStillSplashesWhereItsEnemyStoodWhenThatEnemyIsGone)
{
    build(tank(40.0F, 2.0F), {400, 300});
    Enemy* hit = enemyAt({460, 300});
    const keel::Ref<Enemy> keepHit(hit);
    const keel::Ref<Enemy> neighbour(enemyAt({470, 300}));
    headless.step(3);
    ASSERT_EQ(projectiles().size(), 1U);
    // The enemy leaves the battle while the shell is in flight. The shell must then work from the
    // place it was aimed at, 10 units from the neighbour and so within the reach of 20.
    ASSERT_TRUE(objects()->removeEnemy(hit->id, true));
    ASSERT_GT(stepUntilLanded(), 0);
    EXPECT_FLOAT_EQ(neighbour->getHealth(), 80.0F);
    EXPECT_TRUE(effects(TANK_EXPLOSION).empty());  // no shell hit on a removed enemy
}

// --- sounds ---------------------------------------------------------------------------------

TEST_F(GunTowerTest, GunTowersShareOneMachineGunClipThatStopsWithTheTowerThatStartedIt)
{
    TowerLevel towerLevel = gun(0.0F);  // harmless, so the enemies stay
    // Short enough that the towers keep firing and the gun sound stays wanted for the whole test.
    towerLevel.fireTime = 0.4F;
    Tower* first = build(towerLevel, {200, 300});
    Tower* second = build(towerLevel, {200, 500});
    Enemy* firstEnemy = enemyAt({260, 300});
    enemyAt({260, 500});
    headless.step(5);
    EXPECT_EQ(plays("Audio/MachineGun.mp3"), 1);  // both towers fire at once: one clip
    // A soundId other than 0 marks the tower that started the clip and so has to stop it. The
    // other firing towers keep 0.
    EXPECT_NE(first->soundId, 0);
    EXPECT_EQ(second->soundId, 0);
    // A third tower starting 2 s later does not restart it.
    headless.advance(2.0F);
    Tower* third = build(towerLevel, {600, 300});
    enemyAt({660, 300});
    headless.advance(0.5F);
    EXPECT_EQ(plays("Audio/MachineGun.mp3"), 1);
    EXPECT_EQ(third->soundId, 0);
    // The tower that started the clip loses its enemy: the clip stops, and 0.1 s later a tower
    // still firing starts it again.
    const unsigned id = static_cast<unsigned>(first->soundId);
    // This must leave the first tower without a target. The nearest remaining enemy is about 209
    // units from it.
    objects()->removeEnemy(firstEnemy->id, false);
    headless.step();
    ASSERT_EQ(stops(), 1U);
    EXPECT_EQ(recorder->getEvents().back().id, id);
    EXPECT_EQ(first->soundId, 0);
    headless.advance(0.5F);
    EXPECT_EQ(plays("Audio/MachineGun.mp3"), 2);
    // Either remaining tower may be the one to restart the clip, so the test doesn't depend on
    // which is stepped first.
    EXPECT_TRUE(second->soundId != 0 || third->soundId != 0);
}

TEST_F(GunTowerTest, AFiringGunRestartsTheClipEveryThreePointNineSeconds)
{
    TowerLevel towerLevel = gun(0.0F);
    towerLevel.fireTime = 0.4F;
    build(towerLevel, {200, 300});
    enemyAt({260, 300});
    // The two advances lie on either side of the restart: at 3.8 s the first clip still counts,
    // and at 4.3 s the second has begun while a third is far off.
    headless.advance(3.8F);
    EXPECT_EQ(plays("Audio/MachineGun.mp3"), 1);
    headless.advance(0.5F);
    EXPECT_EQ(plays("Audio/MachineGun.mp3"), 2);
}

TEST_F(GunTowerTest, ATankPlaysItsCannonOncePerShellAndNeverTheMachineGun)
{
    // Without damage the enemy survives the first shell, so the second barrel still has something
    // to shoot at.
    TowerLevel towerLevel = tank(0.0F, 1.0F);
    towerLevel.numBarrel = 2;
    towerLevel.fireTime = 1.2F;  // barrel 1 after 1/8 s, the next volley after 1 s
    Tower* tower = build(towerLevel, {200, 300});
    enemyAt({260, 300});
    // Half a second is past barrel 1 and well before the next volley, so exactly two shells have
    // been fired.
    headless.step(30);
    EXPECT_EQ(plays("Audio/Tank.mp3"), 2);
    EXPECT_EQ(plays("Audio/MachineGun.mp3"), 0);
    // The cannon leaves soundId at 0, so unlike the shared clip it marks no tower as the owner of
    // a sound to stop.
    EXPECT_EQ(tower->soundId, 0);
}

}  // namespace
