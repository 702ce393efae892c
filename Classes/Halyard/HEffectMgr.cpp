/*
 * Starts short scale actions on a node that is passed in, under one shared action tag, so a
 * running effect can be found on the node by that tag. Each effect is relative to the scale the
 * node has when it starts.
 */
#include "Halyard/HEffectMgr.h"

#include "action/ScaleBy.h"
#include "action/Sequence.h"

HEffectMgr* HEffectMgr::_instance = nullptr;

HEffectMgr* HEffectMgr::getInstance()
{
    if (_instance == nullptr) {
        _instance = new HEffectMgr();
    }
    return _instance;
}

void HEffectMgr::resetInstance()
{
    delete _instance;
    _instance = nullptr;
}

void HEffectMgr::scaleSmaller(keel::Node* node)
{
    if (node == nullptr) {
        return;
    }
    keel::Ref<keel::ScaleBy> shrink = keel::ScaleBy::create(EFFECT_DURATION, SMALLER_FACTOR);
    shrink->setTag(EFFECT_ACTION_TAG);
    node->runAction(shrink);
}

void HEffectMgr::scaleBubble(keel::Node* node)
{
    if (node == nullptr) {
        return;
    }
    node->stopAllActions();
    keel::Ref<keel::ScaleBy> grow = keel::ScaleBy::create(EFFECT_DURATION, BUBBLE_FACTOR);
    // The way back undoes only the growth: a node at scale 0.8 swells to 0.936 and returns to 0.8,
    // not to 1.
    keel::Ref<keel::Sequence> bubble = keel::Sequence::create(grow, grow->reverse());
    bubble->setTag(EFFECT_ACTION_TAG);
    node->runAction(bubble);
}
