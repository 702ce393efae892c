#include "Battle/BezierRocket.h"

#include <cmath>

#include "Battle/ObjectManager.h"
#include "Battle/Tower.h"
#include "Battle/TowerShots.h"
#include "Data/DataTower.h"
#include "scene/Node.h"
#include "scene/ParticleSystem.h"

keel::Ref<BezierRocket> BezierRocket::create(float duration, const keel::BezierConfig& config)
{
    return keel::makeObject<BezierRocket>(duration, config);
}

void BezierRocket::update(float t)
{
    if (enemyTarget && !enemyTarget->isDead) {
        setAbsoluteEndPosition(enemyTarget->getPosition());
    } else if (tower && tower->getParent() != nullptr && target_ != nullptr) {
        // The enemy is gone: the enemy nearest the tower, if the rocket has room to turn.
        Enemy* next = tower->detectTarget(ObjectManager::getInstance()->listEnemy);
        const keel::Vec2 here = target_->getPosition();
        if (next != nullptr && here.distance(absoluteConfig_.endPosition) >= MIN_DISTANCE_RETARGET) {
            const float extra = battle::flightTime(here.distance(next->getPosition()),
                                                   tower->dataTower->getBulletSpeed(), tower->getSpeedRatio());
            setDuration(getDuration() + extra);
            // The tail was set going for the first flight's time: it smokes for the longer one.
            for (const keel::Ref<keel::Node>& child : target_->getChildren()) {
                if (auto* tail = dynamic_cast<keel::ParticleSystem*>(child.get());
                    tail != nullptr && tail->getDuration() != keel::ParticleSystem::DURATION_INFINITY) {
                    tail->setDuration(tail->getDuration() + extra);
                }
            }
            enemyTarget = next;
            setAbsoluteEndPosition(next->getPosition());
        }
    }
    if (target_ == nullptr) {
        return;
    }
    const keel::Vec2 before = target_->getPosition();
    BezierTo::update(t);
    const keel::Vec2 after = target_->getPosition();
    // A step that did not move keeps the heading (atan2 of nothing would turn it to 0°).
    if (after != before) {
        target_->setRotation(static_cast<float>(std::atan2(before.y - after.y, after.x - before.x) * 180.0 / M_PI));
    }
}
