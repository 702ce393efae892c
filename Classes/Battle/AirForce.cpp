/*
 * Sets a flying enemy apart from the common enemy set-up only by its draw order and its starting
 * place.
 */
#include "Battle/AirForce.h"

keel::Ref<AirForce> AirForce::create(DataEnemy* record, DataPath* path, float delay)
{
    return keel::makeObject<AirForce>(record, path, delay);
}

bool AirForce::init(DataEnemy* record, DataPath* path, float delay)
{
    if (!Enemy::init(record, path, delay)) {
        return false;
    }
    setLocalZOrder(Z_ORDER);
    setPosition(-50.0F, -50.0F);  // off the map until the path starts
    return true;
}
