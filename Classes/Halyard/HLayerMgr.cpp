/*
 * Builds the fixed stack of layers on first use and finds them by id, which is also their index in
 * the list.
 */
#include "Halyard/HLayerMgr.h"

#include <cassert>

keel::Scene* HLayerMgr::rootScene = nullptr;
HLayerMgr* HLayerMgr::_instance = nullptr;

HLayerMgr* HLayerMgr::getInstance()
{
    if (_instance == nullptr) {
        _instance = new HLayerMgr();
    }
    return _instance;
}

void HLayerMgr::resetInstance()
{
    delete _instance;
    _instance = nullptr;
    // The scene is forgotten as well, so it must be set again before the next getInstance().
    rootScene = nullptr;
}

HLayerMgr::HLayerMgr()
{
    assert(rootScene != nullptr && "set HLayerMgr::rootScene before the first getInstance()");
    for (int id = 0; id < LAYER_COUNT; ++id) {
        keel::Ref<HLayer> layer = HLayer::create(static_cast<uint16_t>(id));
        // All layers share z-order 0, so the order of adding decides which is drawn on top.
        rootScene->addChild(layer, 0);
        layers.push_back(layer);
    }
}

HLayer* HLayerMgr::getLayer(int id) const
{
    if (id < 0 || id >= static_cast<int>(layers.size())) {
        return nullptr;
    }
    return layers[static_cast<size_t>(id)].get();
}
