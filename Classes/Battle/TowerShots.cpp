/*
 * Makes, times, holds and clears the effects, splashes and firing sounds that the tower kinds'
 * shots are built from. Effects put on the layer carry TAG_BATTLE_EFFECT, and holding, playing out
 * and removing them all find their nodes by that tag. A spray tower's shot sets a stream timer
 * that updateStream then counts down frame by frame, showing the holder and ending the clip. The
 * sound functions keep no state of their own: the cooldown and the clip's id are passed in by
 * reference.
 */
#include "Battle/TowerShots.h"

#include <cmath>

#include "Battle/BattleParticles.h"
#include "Battle/ObjectManager.h"
#include "Data/DataTower.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HUtility.h"
#include "action/ActionManager.h"
#include "action/CallbackAction.h"
#include "action/Delay.h"
#include "action/Sequence.h"
#include "app/Application.h"

namespace battle {

keel::Node* effectLayer()
{
    return HLayerMgr::rootScene != nullptr ? HLayerMgr::getInstance()->getLayer(4) : nullptr;
}

namespace {

// Node::pause holds a node's actions and schedules (particles are a schedule); the tree below
// it with it.
void holdTree(keel::Node* node, bool hold)
{
    if (hold) {
        node->pause();
    } else {
        node->resume();
    }
    for (const keel::Ref<keel::Node>& child : node->getChildren()) {
        holdTree(child, hold);
    }
}

}  // namespace

void holdBattleEffects(const std::vector<keel::Ref<Tower>>& towers, bool hold)
{
    keel::ActionManager& actions = keel::Application::getInstance()->getActionManager();
    for (const keel::Ref<Tower>& tower : towers) {
        if (hold) {
            // Holding is unconditional, but letting go skips a tower that is not running or is
            // itself paused, so its actions do not start ahead of the node.
            actions.pauseTarget(tower);
        } else if (tower->isRunning() && !tower->isPaused()) {
            actions.resumeTarget(tower);
        }
        if (tower->nodeEff == nullptr) {
            continue;
        }
        // Only particle children are held; nodeEff itself and its other children are left alone.
        for (const keel::Ref<keel::Node>& child : tower->nodeEff->getChildren()) {
            if (dynamic_cast<keel::ParticleSystem*>(child.get()) != nullptr) {
                holdTree(child, hold);
            }
        }
    }
    if (keel::Node* layer = effectLayer()) {
        for (const keel::Ref<keel::Node>& child : layer->getChildren()) {
            if (child->getTag() == TAG_BATTLE_EFFECT) {
                holdTree(child, hold);
            }
        }
    }
}

void playOutBattleEffects()
{
    keel::Node* layer = effectLayer();
    if (layer == nullptr) {
        return;
    }
    for (const keel::Ref<keel::Node>& child : layer->getChildren()) {
        // Looks at the layer's direct children only, so particles hanging below a held shot stay
        // held with it.
        if (child->getTag() == TAG_BATTLE_EFFECT && dynamic_cast<keel::ParticleSystem*>(child.get()) != nullptr) {
            holdTree(child, false);
        }
    }
}

void removeBattleEffects()
{
    keel::Node* layer = effectLayer();
    if (layer == nullptr) {
        return;
    }
    // Iterates over a copy, because removeFromParent changes the layer's own child list during the
    // loop.
    const std::vector<keel::Ref<keel::Node>> children = layer->getChildren();
    for (const keel::Ref<keel::Node>& child : children) {
        if (child->getTag() == TAG_BATTLE_EFFECT) {
            child->removeFromParent(true);
        }
    }
}

keel::Ref<keel::ParticleSystem> makeEffect(const std::string& file, keel::ParticleSystem::PositionType type,
                                           float duration, bool removeWhenDone)
{
    keel::Ref<keel::ParticleSystem> effect = createParticle(file);
    if (effect) {
        effect->setPositionType(type);
        effect->setRemoveWhenDone(removeWhenDone);
        effect->setDuration(duration);
    }
    return effect;
}

void addEffect(const std::string& file, float duration, const keel::Vec2& position)
{
    keel::Node* layer = effectLayer();
    if (layer == nullptr) {
        return;
    }
    keel::Ref<keel::ParticleSystem> effect =
        makeEffect(file, keel::ParticleSystem::PositionType::RELATIVE, duration, true);
    if (effect) {
        effect->setPosition(position);
        // Without the tag, a battle that is held or left would pass this effect over.
        effect->setTag(TAG_BATTLE_EFFECT);
        layer->addChild(effect);
    }
}

keel::Vec2 alongTurret(float degrees, float length)
{
    // Example: 90° and length 10 give about (0, −10), a quarter turn clockwise from +x pointing
    // down.
    const double rho = static_cast<double>(degrees) * M_PI / 180.0;
    return {length * static_cast<float>(std::cos(rho)), -length * static_cast<float>(std::sin(rho))};
}

float flightTime(float distance, float speed, float ratio)
{
    const float perSecond = speed * ratio;
    // Example: 300 units at speed 200 and ratio 2 take 300 / 400 = 0.75 s. The test also keeps a
    // zero ratio from dividing by zero.
    return perSecond > 0.0F ? distance / perSecond : 0.0F;
}

EnemyList splashList(const Enemy* center, const keel::Vec2& point, float radius)
{
    EnemyList splash;
    for (const keel::Ref<Enemy>& enemy : ObjectManager::getInstance()->listEnemy) {
        // A null `center` excludes nobody. Enemies already marked dead but still listed are
        // skipped.
        if (enemy.get() != center && !enemy->isDead && point.distance(enemy->getPosition()) < radius) {
            splash.push_back(enemy);
        }
    }
    return splash;
}

void startSharedSound(const char* file, float seconds, float& cooldown, int32_t& soundId)
{
    if (cooldown > 0.0F) {
        return;
    }
    soundId = static_cast<int32_t>(HUtility::playSound(file, false, 1.0F));
    cooldown = seconds;
}

void stopSharedSound(float& cooldown, int32_t& soundId)
{
    // Idle spray towers ask for this every frame through updateStream. Without the test, each
    // would keep resetting the shared cooldown while another tower's clip plays.
    if (soundId == 0) {
        return;
    }
    HUtility::stopSound(static_cast<unsigned>(soundId));
    soundId = 0;
    cooldown = SOUND_COOLDOWN_AFTER_STOP;
}

keel::Ref<keel::ParticleSystem> addStream(keel::Node* holder, const std::string& file)
{
    keel::Ref<keel::ParticleSystem> stream =
        makeEffect(file, keel::ParticleSystem::PositionType::FREE, keel::ParticleSystem::DURATION_INFINITY, false);
    if (stream) {
        stream->setPosition(55.0F, 0.0F);
        holder->addChild(stream);
    }
    return stream;
}

// Example with dt 0.2: a timer of 0.3 drops to 0.1, then to −0.1. That second frame still shows
// the holder but stops the clip; the holder hides on the third.
void updateStream(Tower& tower, float& timeEffShoot, float dt)
{
    if (timeEffShoot > 0.0F) {
        timeEffShoot -= dt;
        tower.nodeEff->setVisible(true);
    } else {
        tower.nodeEff->setVisible(false);
    }
    if (timeEffShoot <= 0.0F) {
        tower.enableSoundShoot(false);
    }
}

void sprayShot(Tower& tower, float& timeEffShoot, keel::Node* node, Enemy* enemy, int barrel,
               void (*effect)(keel::Node* tower, Enemy* enemy))
{
    // Set, not added to: rapid shots extend the stream without piling up time.
    timeEffShoot = TIME_STREAM;
    tower.enableSoundShoot(true);
    // The qualified name bypasses virtual dispatch; a kind whose override calls sprayShot would
    // otherwise recurse without end.
    tower.Tower::fireToSingleTarget(node, enemy, barrel);
    tower.nodeEff->setVisible(true);
    const keel::Ref<Enemy> held(enemy);
    // The delay is fixed here: a fire time of 1 s at ratio 2 waits 0.5 s, and a later ratio change
    // does not alter it. speedRatio must not be zero.
    tower.runAction(keel::Sequence::create(
        keel::Delay::create(tower.dataTower->getFireTime() / tower.speedRatio),
        keel::CallbackAction::createWithNode([held, effect](keel::Node* self) { effect(self, held); })));
}

void enableSprayShoot(bool enable, int32_t& soundId)
{
    // One cooldown serves all callers, while soundId belongs to the calling tower, so a tower can
    // stop only a clip it started.
    float& cooldown = ObjectManager::getInstance()->timeSoundFire;
    if (enable) {
        startSharedSound("Audio/Fire.mp3", TIME_SOUND_FIRE, cooldown, soundId);
    } else {
        stopSharedSound(cooldown, soundId);
    }
}

}  // namespace battle
