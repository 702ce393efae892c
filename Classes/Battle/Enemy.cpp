#include "Battle/Enemy.h"

#include <algorithm>
#include <vector>

#include "Battle/BattleParticles.h"
#include "Battle/CurveMoveAction.h"
#include "Battle/ObjectManager.h"
#include "Data/DataEnemy.h"
#include "Data/DataPath.h"
#include "GUI/GUIManager.h"
#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "Game/GameUtility.h"
#include "Halyard/HLayerMgr.h"
#include "action/CallbackAction.h"
#include "action/Sequence.h"
#include "action/SpeedAction.h"
#include "core/Log.h"

namespace {

// Health-bar colours: above 70 %, above 30 %, and the rest.
const keel::Rgb HEALTH_HIGH(0, 255, 0);
const keel::Rgb HEALTH_MIDDLE(255, 221, 0);
const keel::Rgb HEALTH_LOW(239, 49, 37);

// How long the death explosion emits, in seconds.
constexpr float EXPLOSION_DURATION = 0.1F;

// An effect that follows its enemy, runs until detached and goes away once it has finished.
keel::Ref<keel::ParticleSystem> makeEffect(const char* file, float duration)
{
    keel::Ref<keel::ParticleSystem> effect = battle::createParticle(file);
    if (effect) {
        effect->setPositionType(keel::ParticleSystem::PositionType::RELATIVE);
        effect->setRemoveWhenDone(true);
        effect->setDuration(duration);
        effect->setPosition(0.0F, 0.0F);
    }
    return effect;
}

// The path durations: a map up to 9 walks a whole path in 120 s at speed 1 whatever its length,
// later maps spend a fixed time per destination.
float pathDuration(int map, int destinations, int remaining)
{
    if (map <= 9) {
        return static_cast<float>(remaining) * 120.0F / static_cast<float>(destinations);
    }
    float perDestination = 6.0F;  // 11 and 13 onwards
    if (map == 10) {
        perDestination = 4.0F;
    } else if (map == 12) {
        perDestination = 5.0F;
    }
    return static_cast<float>(remaining) * perDestination;
}

}  // namespace

bool Enemy::init(DataEnemy* record, DataPath* path, float delay)
{
    if (record == nullptr || !HContainer::init()) {
        return false;
    }
    // 1. The walking animation.
    dataEnemy = record;
    animationEnemy = addSheetAnimation(record->getImg().c_str(), record->getNumFrame(), delay, 0);
    if (animationEnemy != nullptr) {
        animationEnemy->touchEnabled = false;
    }
    // 2. The status effects, made once and attached only while they last.
    effFire = makeEffect("Particle/Fire_Effect.plist", keel::ParticleSystem::DURATION_INFINITY);
    effCold = makeEffect("Particle/Cold_Effect.plist", keel::ParticleSystem::DURATION_INFINITY);
    effLightning = makeEffect("Particle/Lightning_Effect.plist", keel::ParticleSystem::DURATION_INFINITY);
    // 3., 4. The health bar over its background, above the picture's centre.
    imgHealthBg = addImage("HealthProgressBarBg.png", 0);
    progressHealth = addProgressBar("HealthProgressBar.png", 0);
    const float animationHeight = animationEnemy != nullptr ? animationEnemy->getHeight() : 0.0F;
    if (progressHealth != nullptr) {
        progressHealth->setPercentage(100.0F);
        progressHealth->setPosition(0.0F, animationHeight / 2.0F + progressHealth->getHeight() / 2.0F);
        if (imgHealthBg != nullptr) {
            imgHealthBg->setPosition(progressHealth->getPosition());
        }
    }
    // 5. Full health (the bar turns green).
    setHealth(record->getHealth());
    // 6.
    dataPath = path;
    setPlay(true);
    // 7. The bar stays hidden until the first hit, although setHealth set its timer.
    startOffsetX = 0.0F;
    startOffsetY = 0.0F;
    speedRatio = 1.2F;
    speedAffect = 0.0F;
    isDead = false;
    healthExpected = 0.0F;
    timeFire = 0.0F;
    fireDamage = 0.0F;
    timeCold = 0.0F;
    timeShowHealth = 0.0F;
    timeEffLightning = 0.0F;
    if (progressHealth != nullptr) {
        progressHealth->setVisible(false);
    }
    if (imgHealthBg != nullptr) {
        imgHealthBg->setVisible(false);
    }
    return true;
}

// --- health ---------------------------------------------------------------------------------

void Enemy::setHealth(float h)
{
    health = std::max(h, 0.0F);
    if (progressHealth == nullptr) {
        return;
    }
    timeShowHealth = TIME_SHOW_HEALTH;
    const float full = dataEnemy != nullptr ? dataEnemy->getHealth() : 0.0F;
    const float percent = full > 0.0F ? health * 100.0F / full : 0.0F;
    progressHealth->setPercentage(percent);
    if (percent > 70.0F) {
        progressHealth->setColor(HEALTH_HIGH);
    } else if (percent > 30.0F) {
        progressHealth->setColor(HEALTH_MIDDLE);
    } else {
        progressHealth->setColor(HEALTH_LOW);
    }
}

int Enemy::getMoney() const
{
    return dataEnemy != nullptr ? dataEnemy->getMoney() : 0;
}

void Enemy::die()
{
    if (isDead) {
        return;
    }
    const keel::Ref<Enemy> self(this);  // the removal below lets go of the list's reference
    keel::Ref<keel::ParticleSystem> explosion = makeEffect("Particle/Robot_Explosion.plist", EXPLOSION_DURATION);
    HLayer* effects = HLayerMgr::rootScene != nullptr ? HLayerMgr::getInstance()->getLayer(4) : nullptr;
    if (explosion && effects != nullptr) {
        explosion->setPosition(getPosition());
        explosion->setTag(battle::TAG_BATTLE_EFFECT);
        effects->addChild(explosion);
    }
    ObjectManager::getInstance()->removeEnemy(id, true);
}

void Enemy::reachDestination()
{
    if (isDead) {
        return;
    }
    const keel::Ref<Enemy> self(this);
    ObjectManager* objects = ObjectManager::getInstance();
    objects->removeEnemy(id, false);
    GUIControl* control = GUIManager::getInstance()->guiControl;
    const int h = control->getHealth();
    control->setHealth(h - 1, true);
    if (h == 1) {
        keel::log("game over");
        GameManager::getInstance()->endGame(objects->getIdMap(), false);
    }
}

// --- effects and animation ------------------------------------------------------------------

void Enemy::setEffLightningVisible(bool /*visible*/)
{
    timeEffLightning = TIME_EFF_LIGHTNING;
}

void Enemy::setPlay(bool play)
{
    if (animationEnemy == nullptr) {
        return;
    }
    if (play) {
        animationEnemy->play();
    } else {
        animationEnemy->pause();
    }
}

void Enemy::setDelayAnimation(float delay)
{
    if (animationEnemy != nullptr) {
        animationEnemy->setDelay(delay);
    }
}

void Enemy::attachEffect(keel::ParticleSystem* effect)
{
    if (effect != nullptr && effect->getParent() == nullptr) {
        addChild(effect);
    }
}

void Enemy::detachEffect(keel::ParticleSystem* effect)
{
    if (effect != nullptr && effect->getParent() != nullptr) {
        effect->removeFromParent(true);
    }
}

// --- speed ----------------------------------------------------------------------------------

float Enemy::getSpeed() const
{
    const float speed = dataEnemy != nullptr ? dataEnemy->getSpeed() : 0.0F;
    return speed * speedRatio * (1.0F - speedAffect);
}

void Enemy::setSpeed(float speed)
{
    if (auto* move = dynamic_cast<keel::SpeedAction*>(getActionByTag(TAG_MOVE_ACTION))) {
        move->setSpeed(speed);
    }
}

void Enemy::setSpeedRatio(float ratio)
{
    speedRatio = ratio;
    // Outside play the battle manager holds the movement at 0; it re-applies the speed on resume.
    if (GameManager::getInstance()->getState() == GameState::PLAYING) {
        setSpeed(getSpeed());
    }
}

void Enemy::setSpeedAffect(float affect)
{
    speedAffect = affect;
    timeCold = TIME_COLD;
    if (GameManager::getInstance()->getState() == GameState::PLAYING) {
        setSpeed(getSpeed());
    }
}

// --- path -----------------------------------------------------------------------------------

void Enemy::setStartLine(int line)
{
    const float cx = GameConst::CELL_WIDTH;
    const float cy = GameConst::CELL_HEIGHT;
    switch (line) {
    case 1:
        startOffsetX = cx;
        startOffsetY = cy;
        break;
    case 2:
        startOffsetX = cx;
        startOffsetY = -cy;
        break;
    case 3:
        startOffsetX = -cx;
        startOffsetY = cy;
        break;
    case 4:
        startOffsetX = -cx;
        startOffsetY = -cy;
        break;
    default:
        startOffsetX = 0.0F;
        startOffsetY = 0.0F;
        break;
    }
}

void Enemy::setupPath(int start)
{
    if (dataPath == nullptr) {
        return;
    }
    const auto& destinations = dataPath->getListDestination();
    const int n = static_cast<int>(destinations.size());
    if (start < 0 || start >= n) {
        return;  // nothing left to walk
    }
    std::vector<keel::Vec2> points;
    points.reserve(static_cast<size_t>(n - start));
    for (int i = start; i < n; ++i) {
        const DataDestination* d = destinations[static_cast<size_t>(i)];
        points.push_back(GameUtility::convertMeshToMapPosition(d->getX(), d->getY()) +
                         keel::Vec2(startOffsetX, startOffsetY));
    }
    const float duration = pathDuration(ObjectManager::getInstance()->getIdMap(), n, n - start);
    keel::Ref<CurveMoveAction> move = CurveMoveAction::create(duration, std::move(points), 0.0F);
    // The action runs on this enemy, so the engine keeps the enemy alive until the call-back is done.
    keel::Ref<keel::CallbackAction> arrive =
        keel::CallbackAction::createWithNode([](keel::Node* node) { static_cast<Enemy*>(node)->reachDestination(); });
    keel::Ref<keel::Sequence> walk = keel::Sequence::create(move, arrive);
    keel::Ref<keel::SpeedAction> wrapper = keel::SpeedAction::create(walk, getSpeed());
    if (!wrapper) {
        return;
    }
    wrapper->setTag(TAG_MOVE_ACTION);
    runAction(wrapper);
}

// --- engine hooks ---------------------------------------------------------------------------

void Enemy::setRotation(float degrees)
{
    if (animationEnemy != nullptr) {
        animationEnemy->setRotation(degrees);
    }
}

void Enemy::onEnter()
{
    keel::Node::onEnter();  // NOLINT(bugprone-parent-virtual-call): no touch listener, on purpose
}

void Enemy::update(float dt)
{
    if (isDead) {
        return;
    }
    // Electric effect, real time.
    if (timeEffLightning > 0.0F) {
        attachEffect(effLightning);
        timeEffLightning -= dt;
    } else {
        detachEffect(effLightning);
    }
    // Health bar, real time.
    const bool showBar = timeShowHealth > 0.0F;
    if (showBar) {
        timeShowHealth -= dt;
    }
    if (progressHealth != nullptr) {
        progressHealth->setVisible(showBar);
    }
    if (imgHealthBg != nullptr) {
        imgHealthBg->setVisible(showBar);
    }
    const float ratio = ObjectManager::getInstance()->getRatioSpeed();
    // Burning: an amount per frame scaled by the battle speed, not by the frame time.
    if (timeFire > 0.0F) {
        attachEffect(effFire);
        timeFire -= ratio * dt;
        setHealth(health - fireDamage * ratio);
        if (health <= 0.0F) {
            die();
            return;
        }
    } else {
        detachEffect(effFire);
    }
    // Chill, battle time. Lifting the slow restarts the timer once more, so the effect lingers
    // for a second while the enemy already walks at full speed; that is intended.
    if (timeCold > 0.0F) {
        attachEffect(effCold);
        timeCold -= ratio * dt;
    } else {
        detachEffect(effCold);
        if (speedAffect != 0.0F) {
            setSpeedAffect(0.0F);
        }
    }
}

void Enemy::cleanAll()
{
    dataEnemy = nullptr;
    dataPath = nullptr;
    clearComponents();
    animationEnemy = nullptr;
    progressHealth = nullptr;
    imgHealthBg = nullptr;
    for (keel::Ref<keel::ParticleSystem>* effect : {&effFire, &effCold, &effLightning}) {
        detachEffect(*effect);
        *effect = nullptr;
    }
}

namespace battle {

void holdEnemies(const EnemyList& enemies, bool hold)
{
    for (const keel::Ref<Enemy>& enemy : enemies) {
        std::vector<keel::Node*> nodes = {enemy->effFire.get(), enemy->effCold.get(), enemy->effLightning.get()};
        nodes.push_back(enemy->animationEnemy);
        for (keel::Node* node : nodes) {
            if (node == nullptr) {
                continue;
            }
            // The engine's own pause, which suspends: the sheet's pause() stops its loop instead.
            // An action the node runs while held (a new animation speed) starts held.
            if (hold) {
                node->keel::Node::pause();
            } else {
                node->resume();
            }
        }
    }
}

}  // namespace battle
