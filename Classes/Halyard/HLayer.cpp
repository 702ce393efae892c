/*
 * Keeps an id on a plain engine layer and refuses touches, which leaves the move and end handlers
 * nothing to do.
 */
#include "Halyard/HLayer.h"

keel::Ref<HLayer> HLayer::create(uint16_t layerId)
{
    return keel::makeObject<HLayer>(layerId);
}

bool HLayer::init(uint16_t id)
{
    if (!keel::Layer::init()) {
        return false;
    }
    layerId = id;
    return true;
}

bool HLayer::onTouchBegan(keel::Touch* /*touch*/)
{
    return false;
}

void HLayer::onTouchMoved(keel::Touch* /*touch*/) {}

void HLayer::onTouchEnded(keel::Touch* /*touch*/) {}
