// The two stock scale effects that make images feel like buttons. Both run under the action
// tag EFFECT_ACTION_TAG, which the container looks for before it starts a press. Stateless;
// one process-wide instance, never destroyed.
#pragma once

#include "scene/Node.h"

class HEffectMgr {
public:
    static constexpr int EFFECT_ACTION_TAG = 214;
    static constexpr float EFFECT_DURATION = 0.1F;  // seconds of each step
    static constexpr float SMALLER_FACTOR = 0.8F;
    static constexpr float BUBBLE_FACTOR = 1.17F;

    static HEffectMgr* getInstance();
    // Tests only: destroys the singleton and all it holds, so that the next getInstance() starts
    // afresh (tests/support/game/GameSingletons.cpp lists every singleton and resets them all).
    static void resetInstance();

    HEffectMgr(const HEffectMgr&) = delete;
    HEffectMgr& operator=(const HEffectMgr&) = delete;

    // Shrinks the node to 0.8 of its current scale over 0.1 s; running actions go on. Null: nothing.
    void scaleSmaller(keel::Node* node);
    // Stops the node's actions, then grows it by 1.17 over 0.1 s and back over 0.1 s. Null: nothing.
    void scaleBubble(keel::Node* node);

private:
    HEffectMgr() = default;

    static HEffectMgr* _instance;
};
