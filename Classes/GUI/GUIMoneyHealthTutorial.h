// Interim shell of the money-and-health tutorial, with only what the game flow calls on it so far; its own
// screen replaces it. Shown on layer 2.
#pragma once

#include "GUI/InterimScreen.h"

class GUIMoneyHealthTutorial : public InterimScreen {
public:
    static keel::Ref<GUIMoneyHealthTutorial> create() { return keel::makeObject<GUIMoneyHealthTutorial>(); }
    void showGUI();
};
