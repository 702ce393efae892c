#include "Battle/Tower.h"

#include <climits>
#include <cmath>
#include <string>

#include "Battle/ObjectManager.h"
#include "Data/DataManager.h"
#include "Data/DataTower.h"
#include "Game/GameConst.h"
#include "Game/GameUtility.h"
#include "Halyard/Utility/HUtility.h"
#include "action/CallbackAction.h"
#include "action/Delay.h"
#include "action/RepeatForever.h"
#include "action/RotateBy.h"
#include "action/Sequence.h"

namespace {

// Scales a circle picture uniformly to `diameter` map units; nothing on an empty picture.
void scaleToDiameter(HImage* image, float diameter)
{
    if (image != nullptr && image->getContentSize().width > 0.0F) {
        image->setScale(diameter / image->getContentSize().width);
    }
}

// Engine tag of the radar's endless spin while the range circle shows.
constexpr int TAG_RADAR_SPIN = 1;

// A whole-number percentage of the work done, 0 … 100.
int percentDone(float left, float total)
{
    if (!(total > 0.0F)) {
        return 100;
    }
    return static_cast<int>((1.0F - left / total) * 100.0F);
}

}  // namespace

keel::Ref<Tower> Tower::create(DataTower* record)
{
    return keel::makeObject<Tower>(record);
}

bool Tower::init(DataTower* record)
{
    if (record == nullptr || !HContainer::init()) {
        return false;
    }
    // 1.
    listTarget.clear();
    dataTower = record;
    // 2., 3., 4. The circles and the radar, tinted and scaled to the record.
    imgCircleSize = addImage("Tower/CircleFloor.png", 0);
    imgCircleSize->setColor(GameConst::COLOR_CIRCLE);
    imgCircleRange = addImage("Tower/CircleRange.png", 0);
    imgCircleRange->setColor(GameConst::COLOR_CIRCLE);
    imgRada = addImage("Tower/Rada.png", 0);
    scaleCircles();
    imgRada->setVisible(false);
    // 5. The floor plate, empty unless the record names one.
    keel::Ref<HImage> floor = HImage::create();
    imageFloor = floor;
    addImage(imageFloor);
    if (!record->getImgFloor().empty()) {
        imageFloor->initWithName(record->getImgFloor().c_str());
    }
    // 6. The turret.
    imgTower = addImage(record->getImg().c_str(), 0);
    // 7. The effect holder.
    keel::Ref<keel::Sprite> holder = keel::Sprite::create();
    nodeEff = holder;
    nodeEff->setPosition(0.0F, 0.0F);
    addChild(nodeEff);
    nodeEff->setVisible(false);
    // 8. The progress label (null when the font cannot be used).
    labelProgress = addLabel("", 0, "fonts/font.fnt");
    if (labelProgress != nullptr) {
        labelProgress->setAnchorPoint(keel::Vec2(0.5F, 0.5F));
    }
    // 9.
    timeNextFire = 0.0F;
    speedRatio = 1.0F;
    target = nullptr;
    idLastTarget = 0;
    timeBuild = record->getBuildTime();
    rotationTarget = 0.0F;
    state = STATE_BUILDING;
    soundId = 0;
    hasEnemyInRange = false;
    return true;
}

void Tower::scaleCircles()
{
    const float c = GameConst::CELL_WIDTH;
    scaleToDiameter(imgCircleSize, 2.0F * dataTower->getSize() * c);
    scaleToDiameter(imgCircleRange, 2.0F * dataTower->getRange() * c);
    if (imgRada != nullptr && imgCircleRange != nullptr) {
        scaleToDiameter(imgRada, imgCircleRange->getWidth());
    }
}

// --- circles and rotation -------------------------------------------------------------------

void Tower::showCircleSize(bool show)
{
    if (imgCircleSize != nullptr) {
        imgCircleSize->setVisible(show);
    }
}

void Tower::showCircleRange(bool show)
{
    if (imgCircleRange != nullptr) {
        imgCircleRange->setVisible(show);
    }
    if (imgRada == nullptr) {
        return;
    }
    if (show) {
        imgRada->setVisible(true);
        // Showing the circles of a tower whose radar already spins (a second tap on it) keeps
        // the one turn every 2 s.
        if (imgRada->getActionByTag(TAG_RADAR_SPIN) == nullptr) {
            keel::Ref<keel::Action> spin = keel::RepeatForever::create(keel::RotateBy::create(2.0F, 360.0F));
            spin->setTag(TAG_RADAR_SPIN);
            imgRada->runAction(spin);
        }
    } else {
        imgRada->stopAllActions();
        imgRada->setVisible(false);
    }
}

void Tower::hideCircleRange()
{
    showCircleRange(false);
    showCircleSize(false);
}

void Tower::setRotation(float degrees)
{
    if (imgTower != nullptr) {
        imgTower->setRotation(degrees);
    }
    if (nodeEff != nullptr) {
        nodeEff->setRotation(degrees);
    }
}

float Tower::getRotation() const
{
    return imgTower != nullptr ? imgTower->getRotation() : 0.0F;
}

void Tower::setSpeedRatio(float ratio)
{
    speedRatio = ratio;
}

float Tower::getRangeDistance() const
{
    return dataTower != nullptr ? dataTower->getRange() * GameConst::CELL_WIDTH : 0.0F;
}

float Tower::getDamage() const
{
    return dataTower != nullptr ? dataTower->getDamage() : 0.0F;
}

bool Tower::isExcluded(const Enemy* enemy) const
{
    if (enemy == nullptr || enemy->dataEnemy == nullptr) {
        return true;
    }
    // Only the value 1 counts as flying here, on purpose: enemy creation treats every kind but
    // 0 as air, the towers' test is for 1 alone.
    return enemy->dataEnemy->getType() == EnemyType::AIR &&
           (dataTower == nullptr || dataTower->getType() != TowerType::ROCKET);
}

// --- targets --------------------------------------------------------------------------------

Enemy* Tower::nearest(const EnemyList& list, int32_t idLast, float reach) const
{
    // The best distance is kept truncated to a whole number, on purpose: among enemies at about
    // the same distance the earliest listed wins, and a later one must beat the truncated best.
    // Distances are compared squared (the same order) and the root is taken only for a new best.
    int best = INT_MAX;
    Enemy* chosen = nullptr;
    const keel::Vec2 here = getPosition();
    for (const keel::Ref<Enemy>& enemy : list) {
        if (isExcluded(enemy)) {
            continue;
        }
        if (idLast != 0 && enemy->id == idLast) {
            return enemy.get();
        }
        const float squared = here.distanceSquared(enemy->getPosition());
        if (reach >= 0.0F && squared > reach * reach) {
            continue;
        }
        const double bound = static_cast<double>(best);
        if (bound * bound > static_cast<double>(squared)) {
            chosen = enemy;
            best = static_cast<int>(std::sqrt(squared));
        }
    }
    return chosen;
}

Enemy* Tower::chooseTarget(const EnemyList& list)
{
    return nearest(list, idLastTarget, -1.0F);
}

Enemy* Tower::detectTarget(const EnemyList& list)
{
    return nearest(list, 0, 2.0F * getRangeDistance());
}

void Tower::rotateToTarget(Enemy* enemy, bool immediate)
{
    if (enemy == nullptr) {
        return;
    }
    const float angle = GameUtility::getLineAngle(getPosition(), enemy->getPosition());
    if (immediate) {
        rotationTarget = angle;
        setRotation(angle);
        return;
    }
    // Through the smaller angle.
    const float d = angle - getRotation();
    if (d > 180.0F) {
        rotationTarget = angle - 360.0F;
    } else if (d < -180.0F) {
        rotationTarget = angle + 360.0F;
    } else {
        rotationTarget = angle;
    }
}

// --- volleys --------------------------------------------------------------------------------

void Tower::startVolley(EnemyList& list)
{
    for (const keel::Ref<Enemy>& enemy : list) {
        enemy->healthExpected = enemy->getHealth();
    }
    listTarget.clear();
    timeNextFire = dataTower->getFireTime();
}

Enemy* Tower::planBarrel(EnemyList& list, int barrel)
{
    Enemy* enemy = chooseTarget(list);
    if (enemy == nullptr) {
        return nullptr;  // this barrel stays idle
    }
    if (barrel == 0) {
        target = enemy;
    }
    idLastTarget = enemy->id;
    listTarget.emplace_back(enemy);
    enemy->healthExpected -= getDamage();
    if (enemy->healthExpected <= 0.0F) {
        removeFromList(list, enemy);  // planned dead: the next barrels look for another enemy
    }
    return enemy;
}

void Tower::removeFromList(EnemyList& list, const Enemy* enemy)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == enemy) {
            list.erase(it);
            return;
        }
    }
}

void Tower::fireToTargets(EnemyList& list)
{
    startVolley(list);
    const int barrels = dataTower->getNumBarrel();
    for (int j = 0; j < barrels; ++j) {
        const keel::Ref<Enemy> enemy = planBarrel(list, j);
        if (!enemy) {
            continue;
        }
        // The shot runs on this tower, so removing the tower cancels it; the enemy it is bound
        // to is held, so the shot can still ask whether it is dead.
        const float delay = static_cast<float>(j) * dataTower->getFireTime() / (speedRatio * 8.0F);
        runAction(keel::Sequence::create(keel::Delay::create(delay),
                                         keel::CallbackAction::createWithNode([enemy, j](keel::Node* node) {
                                             static_cast<Tower*>(node)->fireToSingleTarget(node, enemy, j);
                                         })));
    }
}

void Tower::fireToSingleTarget(keel::Node* /*node*/, Enemy* enemy, int barrel)
{
    if (enemy == nullptr || enemy->isDead || enemy->getHealth() <= 0.0F) {
        return;  // the next volley empties the list
    }
    rotateToTarget(enemy, true);
    advanceVolley(barrel);
}

void Tower::advanceVolley(int barrel)
{
    const size_t j = static_cast<size_t>(barrel);
    if (barrel >= 0 && j < listTarget.size()) {
        target = listTarget[j];
        if (j == listTarget.size() - 1) {
            listTarget.clear();  // the volley is over: re-targeting may happen again
        }
    }
}

// --- upgrade --------------------------------------------------------------------------------

void Tower::upgrade()
{
    timeUpgrade = dataTower->getUpgradeTime();
    state = STATE_UPGRADING;
}

void Tower::startUpgrade()
{
    HUtility::playSound("Audio/Upgrade.wav", false, 1.0F);
    if (labelProgress != nullptr) {
        labelProgress->setVisible(false);
    }
    DataTower* next = DataManager::getInstance()->getDataTower(dataTower->getId(), dataTower->getLevel() + 1);
    if (next != nullptr) {
        dataTower = next;
        scaleCircles();
        if (imgTower != nullptr) {
            imgTower->initWithName(next->getImg().c_str());
        }
        // An empty floor name keeps the floor plate of the level before.
        if (imageFloor != nullptr && !next->getImgFloor().empty()) {
            imageFloor->initWithName(next->getImgFloor().c_str());
        }
    }
    state = STATE_READY;
}

// --- removal --------------------------------------------------------------------------------

void Tower::cleanAll()
{
    if (soundId != 0) {
        HUtility::stopSound(static_cast<unsigned>(soundId));
        soundId = 0;
    }
    clearComponents();
    imageFloor = nullptr;
    imgTower = nullptr;
    imgCircleRange = nullptr;
    imgRada = nullptr;
    labelProgress = nullptr;
    imgCircleSize = nullptr;
    stopAllActions();
    unscheduleAllTimers();
    target = nullptr;
    listTarget.clear();
}

void Tower::enableSoundShoot(bool /*enable*/) {}

// --- engine hooks ---------------------------------------------------------------------------

void Tower::onEnter()
{
    keel::Node::onEnter();  // NOLINT(bugprone-parent-virtual-call): no touch listener, on purpose
}

void Tower::showProgress(float left, float total)
{
    if (labelProgress != nullptr) {
        labelProgress->setString(std::to_string(percentDone(left, total)) + "%");
        labelProgress->setVisible(true);
    }
}

void Tower::update(float dt)
{
    if (dataTower == nullptr) {
        return;
    }
    switch (state) {
    case STATE_BUILDING:
        updateBuilding(dt);
        break;
    case STATE_UPGRADING:
        updateUpgrading(dt);
        break;
    case STATE_READY:
        updateReady(dt);
        break;
    default:
        break;
    }
}

void Tower::updateBuilding(float dt)
{
    hasEnemyInRange = false;
    // A build time below 0 in the record counts as done rather than leaving the tower unbuilt.
    if (timeBuild >= 0.0F) {
        timeBuild -= speedRatio * dt;
        if (timeBuild >= 0.0F) {
            showProgress(timeBuild, dataTower->getBuildTime());
            return;
        }
    }
    if (labelProgress != nullptr) {
        labelProgress->setVisible(false);
    }
    rotationTarget = static_cast<float>(HUtility::randomInt(90, 180));
    state = STATE_READY;
    if (imgCircleRange != nullptr && imgCircleRange->isVisible() && imgRada != nullptr) {
        // The new tower sweeps its range twice, then puts its circles away.
        imgRada->setVisible(true);
        const keel::Ref<Tower> self(this);
        imgRada->runAction(keel::Sequence::create(keel::RotateBy::create(4.0F, 720.0F),
                                                  keel::CallbackAction::create([self]() { self->hideCircleRange(); })));
    }
}

void Tower::updateUpgrading(float dt)
{
    hasEnemyInRange = false;
    if (timeUpgrade >= 0.0F) {
        timeUpgrade -= speedRatio * dt;
        if (timeUpgrade >= 0.0F) {
            showProgress(timeUpgrade, dataTower->getUpgradeTime());
        }
        return;
    }
    // The countdown ran out in an earlier frame.
    startUpgrade();
}

void Tower::updateReady(float dt)
{
    // 1. The turret turns at most 5° a frame, whatever the frame time or battle speed.
    const float r = getRotation();
    if (r > rotationTarget) {
        setRotation(r - TURN_PER_FRAME < rotationTarget ? rotationTarget : r - TURN_PER_FRAME);
    } else if (r < rotationTarget) {
        setRotation(r + TURN_PER_FRAME > rotationTarget ? rotationTarget : r + TURN_PER_FRAME);
    }
    // 2., 3. The enemies in range, in creation order (strictly inside the range; compared
    // squared, which orders the same).
    const EnemyList& enemies = ObjectManager::getInstance()->listEnemy;
    const float range = getRangeDistance();
    const float rangeSquared = range * range;
    const keel::Vec2 here = getPosition();
    EnemyList inRange;
    for (const keel::Ref<Enemy>& enemy : enemies) {
        if (rangeSquared > here.distanceSquared(enemy->getPosition()) && !enemy->isDead && !isExcluded(enemy)) {
            inRange.push_back(enemy);
        }
    }
    hasEnemyInRange = !inRange.empty();
    // 4. Reload, then fire in the first frame an enemy is in range.
    if (timeNextFire > 0.0F) {
        timeNextFire -= speedRatio * dt;
    } else if (!inRange.empty()) {
        EnemyList volley = inRange;
        fireToTargets(volley);
    }
    // 5. Follow the target.
    if (target && !target->isDead && target->getHealth() > 0.0F) {
        rotateToTarget(target, false);
    }
    // 6. Re-target once the target is lost and no volley is in progress.
    const bool lost =
        !target || target->isDead || target->getHealth() <= 0.0F || here.distance(target->getPosition()) > 2.0F * range;
    if (lost && listTarget.empty()) {
        if (!inRange.empty()) {
            target = chooseTarget(inRange);
        } else if (!enemies.empty()) {
            target = detectTarget(enemies);
        }
    }
}
