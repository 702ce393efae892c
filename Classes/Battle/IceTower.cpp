/*
 * Spreads one slowing fraction over a target and its neighbours. A shot goes to the spray helper
 * with finishFire as its callback; finishFire reads the fraction from the record once and gives it
 * to the target and to the neighbours still in the battle. The stream's remaining time passes from
 * the shot to update through timeEffShoot.
 */
#include "Battle/IceTower.h"

#include "Battle/TowerShots.h"
#include "Data/DataTower.h"
#include "Game/GameConst.h"

keel::Ref<IceTower> IceTower::create(DataTower* record)
{
    return keel::makeObject<IceTower>(record);
}

bool IceTower::init(DataTower* record)
{
    if (!Tower::init(record)) {
        return false;
    }
    effShoot = battle::addStream(nodeEff, "Particle/Shoot_Cold_Air.plist");
    timeEffShoot = 0.0F;
    return true;
}

void IceTower::update(float dt)
{
    Tower::update(dt);
    battle::updateStream(*this, timeEffShoot, dt);
}

Enemy* IceTower::chooseTarget(const EnemyList& list)
{
    return nearest(list, 0, -1.0F);
}

void IceTower::fireToSingleTarget(keel::Node* node, Enemy* enemy, int barrel)
{
    battle::sprayShot(*this, timeEffShoot, node, enemy, barrel,
                      [](keel::Node* tower, Enemy* held) { static_cast<IceTower*>(tower)->finishFire(tower, held); });
}

void IceTower::finishFire(keel::Node* /*node*/, Enemy* enemy)
{
    if (enemy == nullptr || enemy->isDead || enemy->getHealth() <= 0.0F) {
        target = nullptr;
        return;
    }
    const EnemyList splash =
        battle::splashList(enemy, enemy->getPosition(), dataTower->getDistanceAffect() * GameConst::CELL_WIDTH);
    const float slow = dataTower->getAffectSpeed();
    // The fraction is set, not added to an earlier one: a second hit of 0.3 still leaves 70 % of
    // the speed.
    enemy->setSpeedAffect(slow);
    for (const keel::Ref<Enemy>& near : splash) {
        if (!near->isDead) {
            near->setSpeedAffect(slow);
        }
    }
}

void IceTower::cleanAll()
{
    enableSoundShoot(false);
    Tower::cleanAll();
}

void IceTower::enableSoundShoot(bool enable)
{
    battle::enableSprayShoot(enable, soundId);
}
