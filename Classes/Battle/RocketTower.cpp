#include "Battle/RocketTower.h"

#include <algorithm>
#include <cmath>

#include "Battle/BattleParticles.h"
#include "Battle/BezierRocket.h"
#include "Battle/ObjectManager.h"
#include "Battle/SequenceTwo.h"
#include "Battle/TowerShots.h"
#include "Data/DataTower.h"
#include "Game/GameConst.h"
#include "Halyard/HImage.h"
#include "Halyard/Utility/HUtility.h"
#include "action/CallbackAction.h"
#include "action/Delay.h"
#include "action/Sequence.h"

namespace {

// Side and step offset units of the launch points, and how far ahead of the launch point the
// curve's first control point lies.
constexpr float SIDE_OFFSET = 18.0F;
constexpr float STEP_OFFSET = 4.5F;
constexpr float CONTROL_AHEAD = 50.0F;
// How far beyond the footprint circle the launch points are centred.
constexpr float LAUNCH_BEYOND = 5.0F;

}  // namespace

keel::Ref<RocketTower> RocketTower::create(DataTower* record)
{
    return keel::makeObject<RocketTower>(record);
}

void RocketTower::update(float dt)
{
    Tower::update(dt);
}

void RocketTower::fireToTargets(EnemyList& list)
{
    startVolley(list);
    const int barrels = dataTower->getNumBarrel();
    for (int j = 0; j < barrels; ++j) {
        const keel::Ref<Enemy> enemy = planBarrel(list, j);
        if (!enemy) {
            continue;
        }
        // Every planned enemy leaves the list while others remain, so the rockets spread and
        // only the last enemy left takes several.
        if (list.size() > 1) {
            removeFromList(list, enemy);
        }
        // Run on this tower, so removing it cancels them; the enemy is held, to be asked.
        keel::Ref<keel::CallbackAction> shot = keel::CallbackAction::createWithNode(
            [enemy, j](keel::Node* tower) { static_cast<RocketTower*>(tower)->fireToSingleTarget(tower, enemy, j); });
        if (j == 0) {
            runAction(keel::Sequence::create(keel::CallbackAction::createWithNode([](keel::Node* tower) {
                                                 static_cast<RocketTower*>(tower)->playRocketSound();
                                             }),
                                             shot));
        } else {
            // Real time: the launches keep their rhythm at either battle speed.
            runAction(keel::Sequence::create(keel::Delay::create(static_cast<float>(j) * DELAY_BARREL), shot));
        }
    }
}

void RocketTower::playRocketSound()
{
    if (target) {
        rotateToTarget(target, false);
    }
    ObjectManager* objects = ObjectManager::getInstance();
    if (objects->timeSoundRocket > 0.0F) {
        return;
    }
    soundId = static_cast<int32_t>(HUtility::playSound("Audio/Rocket.mp3", false, 1.0F));
    if (soundId != 0) {
        objects->timeSoundRocket = TIME_SOUND_ROCKET;
    }
}

keel::Vec2 RocketTower::launchOffset(int barrel, float degrees)
{
    const keel::Vec2 along = battle::alongTurret(degrees, 1.0F);            // (cos ρ, −sin ρ)
    const keel::Vec2 side(-along.y * SIDE_OFFSET, -along.x * SIDE_OFFSET);  // (s2, −s1)
    const keel::Vec2 step(along.x * STEP_OFFSET, -along.y * STEP_OFFSET);   // (f1, f2)
    if (barrel < 0 || barrel >= 8) {
        return {};
    }
    // Even barrels on one side, odd on the other; pair 1 (barrels 2 and 3) one step on, pair 2
    // one step back, pair 3 two steps on. At a turn of 0° the sides are below and above the
    // barrel and a step runs along it; the pattern turns with the turret's sine mirrored (its
    // y parts use +sin ρ where the barrel runs along −sin ρ), which is the launch pattern's
    // intended look, not a sign slip.
    const float steps[] = {0.0F, 1.0F, -1.0F, 2.0F};
    const float sign = barrel % 2 == 0 ? 1.0F : -1.0F;
    return side * sign + step * steps[barrel / 2];
}

void RocketTower::fireToSingleTarget(keel::Node* /*node*/, Enemy* enemy, int barrel)
{
    // The volley's bookkeeping; the turret is turned by playRocketSound and the frame.
    if (enemy != nullptr && !enemy->isDead && enemy->getHealth() > 0.0F) {
        advanceVolley(barrel);
    }
    if (enemy == nullptr || enemy->isDead) {
        return;
    }
    keel::Node* layer = battle::effectLayer();
    if (layer == nullptr) {
        return;
    }
    const float r = getRotation();
    const float c = GameConst::CELL_WIDTH;
    const keel::Vec2 launch =
        getPosition() + battle::alongTurret(r, dataTower->getSize() * c + LAUNCH_BEYOND) + launchOffset(barrel, r);
    keel::Ref<HImage> rocket = HImage::create(dataTower->getBulletImg().c_str());
    rocket->setPosition(launch);
    rocket->setRotation(r);
    rocket->setTag(battle::TAG_BATTLE_EFFECT);
    layer->addChild(rocket);
    const keel::Vec2 aim = enemy->getPosition();
    const float time = battle::flightTime(launch.distance(aim), dataTower->getBulletSpeed(), speedRatio);
    // The tail's particles stay where they were emitted, leaving a trail behind the rocket.
    keel::Ref<keel::ParticleSystem> tail =
        battle::makeEffect("Particle/Rocket_Tail.plist", keel::ParticleSystem::PositionType::FREE, time, true);
    if (tail) {
        tail->setPosition(0.0F, rocket->getContentSize().height / 2.0F);
        rocket->addChild(tail);
    }
    const keel::Vec2 control1 = launch + battle::alongTurret(r, CONTROL_AHEAD);
    const keel::Vec2 control2 = (aim + control1) / 2.0F;
    keel::Ref<BezierRocket> flight = BezierRocket::create(time, keel::BezierConfig{aim, control1, control2});
    flight->setEnemyTarget(enemy);
    flight->setTower(this);
    const keel::Ref<RocketTower> self(this);
    const keel::Ref<Enemy> first(enemy);
    const keel::Ref<keel::CallbackAction> arrival = keel::CallbackAction::createWithNode(
        [self, first, aim](keel::Node* arrived) { self->finishFire(arrived, first, aim); });
    keel::Ref<SequenceTwo> sequence = SequenceTwo::createWithTwoActions(flight, arrival);
    sequence->setTag(TAG_ROCKET_SEQUENCE);
    rocket->runAction(sequence);
}

void RocketTower::finishFire(keel::Node* rocket, Enemy* enemy, const keel::Vec2& /*position*/)
{
    // The rocket may have changed its enemy on the way: the flight knows the last one.
    keel::Ref<Enemy> hit(enemy);
    if (auto* sequence = dynamic_cast<SequenceTwo*>(rocket->getActionByTag(TAG_ROCKET_SEQUENCE))) {
        if (auto* flight = dynamic_cast<BezierRocket*>(sequence->getFirstAction())) {
            hit = flight->getEnemy();
        }
    }
    keel::Vec2 point = rocket->getPosition();
    if (hit && !hit->isDead) {
        point = hit->getPosition();
        hit->setHealth(hit->getHealth() - getDamage());
        if (hit->getHealth() <= 0.0F) {
            hit->die();
        }
    }
    rocket->removeFromParent(true);
    battle::addEffect("Particle/Rocket_Explosion.plist", 0.1F, point);
}
