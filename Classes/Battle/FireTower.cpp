/*
 * Turns one shot into damage and burning for a group of enemies. fireToSingleTarget passes the
 * shot to a spray helper and gives it finishFire as the callback; finishFire collects the
 * neighbours and sends the target and the living neighbours through burn, whose result decides who
 * dies. timeEffShoot links the shot to update, which hands it on to the stream's own step.
 */
#include "Battle/FireTower.h"

#include "Battle/TowerShots.h"
#include "Data/DataTower.h"
#include "Game/GameConst.h"

keel::Ref<FireTower> FireTower::create(DataTower* record)
{
    return keel::makeObject<FireTower>(record);
}

bool FireTower::init(DataTower* record)
{
    if (!Tower::init(record)) {
        return false;
    }
    effShoot = battle::addStream(nodeEff, "Particle/Shoot_Fire.plist");
    nodeEff->setVisible(false);
    timeEffShoot = 0.0F;
    return true;
}

void FireTower::update(float dt)
{
    Tower::update(dt);
    battle::updateStream(*this, timeEffShoot, dt);
}

Enemy* FireTower::chooseTarget(const EnemyList& list)
{
    return nearest(list, 0, -1.0F);
}

void FireTower::fireToSingleTarget(keel::Node* node, Enemy* enemy, int barrel)
{
    battle::sprayShot(*this, timeEffShoot, node, enemy, barrel,
                      [](keel::Node* tower, Enemy* held) { static_cast<FireTower*>(tower)->finishFire(tower, held); });
}

float FireTower::getAffectFireHealth() const
{
    return dataTower->getAffectFireHealth();
}

bool FireTower::burn(Enemy* enemy) const
{
    enemy->setHealth(enemy->getHealth() - getDamage());
    // Replaced, not added: the last hit's amount and time.
    enemy->fireDamage = getAffectFireHealth();
    enemy->timeFire = dataTower->getAffectFireTime();
    return enemy->getHealth() <= 0.0F;
}

void FireTower::finishFire(keel::Node* /*node*/, Enemy* enemy)
{
    if (enemy == nullptr || enemy->isDead || enemy->getHealth() <= 0.0F) {
        target = nullptr;
        return;
    }
    // Collected before the first burn, because die() can take the target out of the battle; the
    // counted references keep the neighbours alive through the loop below.
    const EnemyList splash =
        battle::splashList(enemy, enemy->getPosition(), dataTower->getDistanceAffect() * GameConst::CELL_WIDTH);
    if (burn(enemy)) {
        enemy->die();
        target = nullptr;
    }
    for (const keel::Ref<Enemy>& near : splash) {
        // isDead is tested first, so burn never writes to a removed enemy.
        if (!near->isDead && burn(near)) {
            near->die();
        }
    }
}

void FireTower::cleanAll()
{
    enableSoundShoot(false);
    Tower::cleanAll();
}

void FireTower::enableSoundShoot(bool enable)
{
    battle::enableSprayShoot(enable, soundId);
}
