// Interim shell of the cross-promotion panel, with only what the game flow calls on it so far;
// its own screen replaces it. Shown on layer 2 and invisible until it has something to show.
#pragma once

#include "GUI/InterimScreen.h"

class GUIAds : public InterimScreen {
public:
    static keel::Ref<GUIAds> create() { return keel::makeObject<GUIAds>(); }
    void showGUI();
};
