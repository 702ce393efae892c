// The five layers of the game's one scene, in drawing order: 0 battlefield background,
// 1 battlefield objects, 2 screens, 3 what covers the screens, 4 the dragged tower and short-lived
// effects. Created on first use, after rootScene is set, and never destroyed; its layers are
// added to rootScene once and never removed.
#pragma once

#include <vector>

#include "Halyard/HLayer.h"
#include "core/Ref.h"
#include "scene/Scene.h"

class HLayerMgr {
public:
    static constexpr int LAYER_COUNT = 5;

    // The one scene of the game; must be set before the first getInstance(). Not owned (the
    // engine runs it for the life of the process).
    static keel::Scene* rootScene;

    static HLayerMgr* getInstance();
    // Tests only: destroys the singleton and all it holds, so that the next getInstance() starts
    // afresh (tests/support/game/GameSingletons.cpp lists every singleton and resets them all).
    static void resetInstance();

    HLayerMgr(const HLayerMgr&) = delete;
    HLayerMgr& operator=(const HLayerMgr&) = delete;

    // The layer with that id for 0 ≤ id ≤ 4, null otherwise. Not owned by the caller.
    HLayer* getLayer(int id) const;

    // The main scene layer (the black background), set once by MainScene::scene(). Not owned.
    keel::Node* mainLayer = nullptr;

private:
    HLayerMgr();

    static HLayerMgr* _instance;
    std::vector<keel::Ref<HLayer>> layers;
};
