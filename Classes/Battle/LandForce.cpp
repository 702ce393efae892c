/*
 * Adds to the common enemy set-up what a walker needs: its draw order, a parking place and the
 * height of its health bar.
 */
#include "Battle/LandForce.h"

keel::Ref<LandForce> LandForce::create(DataEnemy* record, DataPath* path, float delay)
{
    return keel::makeObject<LandForce>(record, path, delay);
}

bool LandForce::init(DataEnemy* record, DataPath* path, float delay)
{
    if (!Enemy::init(record, path, delay)) {
        return false;
    }
    setLocalZOrder(Z_ORDER);
    setPosition(-50.0F, -50.0F);  // off the map until the path starts
    if (progressHealth != nullptr && animationEnemy != nullptr) {
        // A picture at y 0 that is 60 high, with a bar 8 high, puts the bar at 64.
        progressHealth->setPosition(
            0.0F, animationEnemy->getPositionY() + animationEnemy->getHeight() + progressHealth->getHeight() / 2.0F);
        if (imgHealthBg != nullptr) {
            imgHealthBg->setPosition(progressHealth->getPosition());
        }
    }
    return true;
}
