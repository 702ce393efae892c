// Interim shell of the settings dialog, with only what the game flow calls on it so far; its
// own screen replaces it. Shown on layer 2.
#pragma once

#include "GUI/InterimScreen.h"

class GUISetting : public InterimScreen {
public:
    static keel::Ref<GUISetting> create() { return keel::makeObject<GUISetting>(); }
    // `home`: the home screen's variant; false: the pause menu of a battle.
    void showGUI(bool home);
};
