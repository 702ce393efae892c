// Interim shell of the get-health offer, with only what the game flow calls on it so far; its
// own screen replaces it. Shown on layer 3.
#pragma once

#include "GUI/InterimScreen.h"

class GUIGetHealth : public InterimScreen {
public:
    static keel::Ref<GUIGetHealth> create() { return keel::makeObject<GUIGetHealth>(); }
    void showGUI();
};
