#include "Battle/Tower.h"

keel::Ref<Tower> Tower::create(TowerType type)
{
    return keel::makeObject<Tower>(type);
}

bool Tower::init(TowerType kind)
{
    if (!keel::Node::init()) {
        return false;
    }
    type = kind;
    return true;
}
