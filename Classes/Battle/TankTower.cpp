/*
 * Adds muzzle smoke, a cannon sound and splash damage to the gun tower's shot. Construction
 * prepares three smoke effects, and updateEffShoot hangs as many on nodeEff as the level has
 * muzzles. Each shot runs the gun tower's code first, then sets the smoke timer. On a shell's
 * arrival finishFire gathers the neighbours, takes health from its enemy and then from them, and
 * removes the dead through ObjectManager.
 */
#include "Battle/TankTower.h"

#include "Battle/ObjectManager.h"
#include "Battle/TowerShots.h"
#include "Data/DataTower.h"
#include "Game/GameConst.h"
#include "Halyard/Utility/HUtility.h"

keel::Ref<TankTower> TankTower::create(DataTower* record)
{
    return keel::makeObject<TankTower>(record);
}

bool TankTower::init(DataTower* record)
{
    // Must come first: initEff relies on the dataTower and nodeEff that Tower::init sets.
    if (!GunTower::init(record)) {
        return false;
    }
    if (record->getType() == TowerType::TANK) {
        initEff();
    }
    return true;
}

void TankTower::initEff()
{
    nameEffShoot = "Particle/Tank_Shoot.plist";
    for (keel::Ref<keel::ParticleSystem>* smoke : {&effShoot1, &effShoot2, &effShoot3}) {
        *smoke = battle::makeEffect(nameEffShoot, keel::ParticleSystem::PositionType::RELATIVE,
                                    keel::ParticleSystem::DURATION_INFINITY, true);
    }
    updateEffShoot();
    nodeEff->setVisible(false);
    timeEffShoot = 0.0F;
}

// With two muzzles, smokes 0 and 1 are attached and smoke 2 is detached. The members keep a
// detached smoke alive for a later call, and the parent checks prevent attaching one twice.
void TankTower::updateEffShoot()
{
    const int used = countMuzzles(dataTower->getLevel());
    keel::ParticleSystem* smokes[] = {effShoot1, effShoot2, effShoot3};
    for (int i = 0; i < 3; ++i) {
        keel::ParticleSystem* smoke = smokes[i];
        if (smoke == nullptr) {
            continue;
        }
        if (i < used) {
            // The smoke sits 10 units beyond where the gun's flash would.
            smoke->setPosition(muzzlePosition(i) + keel::Vec2(10.0F, 0.0F));
            if (smoke->getParent() == nullptr) {
                nodeEff->addChild(smoke);
            }
        } else if (smoke->getParent() != nullptr) {
            smoke->removeFromParent(true);
        }
    }
}

void TankTower::fireToSingleTarget(keel::Node* node, Enemy* enemy, int barrel)
{
    GunTower::fireToSingleTarget(node, enemy, barrel);
    if (enemy == nullptr) {
        return;
    }
    HUtility::playSound("Audio/Tank.mp3", false, 1.0F);
    timeEffShoot = TIME_EFF_SHOOT;
}

void TankTower::finishFire(keel::Node* shell, Enemy* enemy)
{
    shell->removeFromParent(true);
    // The splash goes around where the enemy stands (or stood when it was removed).
    const keel::Vec2 impact = enemy != nullptr ? enemy->getPosition() : shell->getPosition();
    // Gathered before any damage, while the enemy hit is still listed.
    const EnemyList splash = battle::splashList(enemy, impact, dataTower->getDistanceAffect() * GameConst::CELL_WIDTH);
    ObjectManager* objects = ObjectManager::getInstance();
    if (enemy != nullptr && !enemy->isDead) {
        battle::addEffect("Particle/Tank_Explosion.plist", 0.1F, impact);
        enemy->setHealth(enemy->getHealth() - getDamage());
        if (enemy->getHealth() <= 0.0F) {
            // A shell's kill pays the bounty without the death explosion.
            objects->removeEnemy(enemy->id, true);
            target = nullptr;
        }
    }
    // Walks its own held references, so removeEnemy can shrink listEnemy during the loop.
    for (const keel::Ref<Enemy>& hit : splash) {
        if (hit->isDead) {
            continue;
        }
        // With a damage of 40, each neighbour loses 20.
        hit->setHealth(hit->getHealth() - dataTower->getDamage() / 2.0F);
        if (hit->getHealth() <= 0.0F) {
            objects->removeEnemy(hit->id, true);
        }
    }
}
