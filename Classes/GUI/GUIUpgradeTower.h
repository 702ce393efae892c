// Interim shell of the upgrade and sell panel of a placed tower, with only what the game flow
// calls on it so far; its own screen replaces it. Shown on layer 2.
#pragma once

#include "GUI/InterimScreen.h"

class Tower;

class GUIUpgradeTower : public InterimScreen {
public:
    static keel::Ref<GUIUpgradeTower> create() { return keel::makeObject<GUIUpgradeTower>(); }
    void showGUI(Tower* tower);

    Tower* tower = nullptr;  // the tower the panel is about; not owned
};
