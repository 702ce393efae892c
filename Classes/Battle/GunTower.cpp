/*
 * Fires bullets whose damage waits for their arrival. A shot sets the flash time, puts a picture
 * on the effects layer and gives it a move followed by a callback into finishFire, where the
 * health is taken. The flashes are laid out from the record's level and size, so the layout is
 * redone after an upgrade. A record of another type goes through init without flashes, and its
 * calls to enableSoundShoot do nothing.
 */
#include "Battle/GunTower.h"

#include "Battle/BattleParticles.h"
#include "Battle/ObjectManager.h"
#include "Battle/TowerShots.h"
#include "Data/DataTower.h"
#include "Game/GameConst.h"
#include "action/CallbackAction.h"
#include "action/MoveTo.h"
#include "action/Sequence.h"

keel::Ref<GunTower> GunTower::create(DataTower* record)
{
    return keel::makeObject<GunTower>(record);
}

bool GunTower::init(DataTower* record)
{
    if (!Tower::init(record)) {
        return false;
    }
    if (record->getType() == TowerType::GUN) {
        initEff();
    }
    return true;
}

void GunTower::initEff()
{
    HImage** flashes[] = {&imgEffFire1, &imgEffFire2, &imgEffFire3};
    for (HImage** flash : flashes) {
        keel::Ref<HImage> image = HImage::create("Tower/Tower0/Eff_Fire.png");
        image->setAnchorPoint(keel::Vec2(0.0F, 0.5F));
        // The local reference ends with this turn of the loop; from then on nodeEff keeps the
        // image alive, and the raw member pointer is valid only as long as it does.
        nodeEff->addChild(image);
        *flash = image;
    }
    updateEffShoot();
    nodeEff->setVisible(false);
    timeEffShoot = 0.0F;
}

int GunTower::countMuzzles(int level)
{
    if (level == 0 || level == 1) {
        return 1;
    }
    return level == 2 || level == 3 ? 2 : 3;
}

keel::Vec2 GunTower::muzzlePosition(int index) const
{
    // At level 2, flash 0 sits at (x0, -10) and flash 1 at (x0, 10); level 4 adds flash 2 at (x0 -
    // 15, 0). At level 1, flash 0 moves to the centre line.
    const float x0 = dataTower->getSize() * GameConst::CELL_WIDTH;
    if (index == 2) {
        return {x0 - 15.0F, 0.0F};
    }
    if (countMuzzles(dataTower->getLevel()) == 1) {
        return {x0, 0.0F};
    }
    return {x0, index == 0 ? -10.0F : 10.0F};
}

void GunTower::updateEffShoot()
{
    const int shown = countMuzzles(dataTower->getLevel());
    HImage* flashes[] = {imgEffFire1, imgEffFire2, imgEffFire3};
    for (int i = 0; i < 3; ++i) {
        if (flashes[i] == nullptr) {
            continue;
        }
        flashes[i]->setVisible(i < shown);
        if (i < shown) {
            flashes[i]->setPosition(muzzlePosition(i));
        }
    }
}

void GunTower::update(float dt)
{
    Tower::update(dt);
    // The time is tested before it is reduced, so even a frame longer than 0.02 s shows the flash
    // once. With frames of 1/60 s it goes from 0.02 to about 0.003 and then below 0: two frames
    // visible, hidden in the third.
    if (timeEffShoot > 0.0F) {
        nodeEff->setVisible(true);
        timeEffShoot -= dt;  // real time: the flash is a picture, not a battle timer
    } else {
        nodeEff->setVisible(false);
    }
    if (!hasEnemyInRange) {
        enableSoundShoot(false);
    }
}

void GunTower::fireToSingleTarget(keel::Node* node, Enemy* enemy, int barrel)
{
    Tower::fireToSingleTarget(node, enemy, barrel);
    if (enemy == nullptr) {
        return;
    }
    // An enemy that died meanwhile still gets its bullet: it flies to where the enemy was and
    // does nothing on arrival.
    enableSoundShoot(true);
    timeEffShoot = TIME_EFF_SHOOT;
    keel::Node* layer = battle::effectLayer();
    if (layer == nullptr) {
        return;
    }
    // The muzzle: the edge of the footprint circle in the turret's direction.
    const float r = getRotation();
    const keel::Vec2 muzzle = getPosition() + battle::alongTurret(r, dataTower->getSize() * GameConst::CELL_WIDTH);
    keel::Ref<HImage> bullet = HImage::create(dataTower->getBulletImg().c_str());
    bullet->setPosition(muzzle);
    bullet->setRotation(r);
    bullet->setTag(battle::TAG_BATTLE_EFFECT);
    layer->addChild(bullet);
    // The bullet lands where the enemy stands now; the damage goes to the enemy wherever it is.
    const keel::Vec2 aim = enemy->getPosition();
    const float time = battle::flightTime(muzzle.distance(aim), dataTower->getBulletSpeed(), speedRatio);
    // The call through self is virtual, so a derived tower's own finishFire runs on arrival.
    const keel::Ref<GunTower> self(this);
    const keel::Ref<Enemy> held(enemy);
    bullet->runAction(keel::Sequence::create(
        keel::MoveTo::create(time, aim),
        keel::CallbackAction::createWithNode([self, held](keel::Node* arrived) { self->finishFire(arrived, held); })));
}

void GunTower::finishFire(keel::Node* bullet, Enemy* enemy)
{
    bullet->removeFromParent(true);
    if (enemy == nullptr || enemy->isDead) {
        return;
    }
    battle::addEffect("Particle/Bullet_Explosion.plist", 0.02F, enemy->getPosition());
    enemy->setHealth(enemy->getHealth() - getDamage());
    if (enemy->getHealth() <= 0.0F) {
        enemy->die();
        target = nullptr;
    }
}

void GunTower::startUpgrade()
{
    Tower::startUpgrade();
    // The layout is read from dataTower, so this has to follow the base upgrade.
    updateEffShoot();
}

void GunTower::cleanAll()
{
    // Comes before the base clean-up because enableSoundShoot returns at once when there is no
    // record.
    enableSoundShoot(false);
    Tower::cleanAll();
}

void GunTower::enableSoundShoot(bool enable)
{
    if (dataTower == nullptr || dataTower->getType() != TowerType::GUN) {
        return;
    }
    ObjectManager* objects = ObjectManager::getInstance();
    if (enable) {
        battle::startSharedSound("Audio/MachineGun.mp3", TIME_SOUND_GUN, objects->timeSoundGun, soundId);
    } else {
        battle::stopSharedSound(objects->timeSoundGun, soundId);
    }
}
