// Interim shell of the world map (home screen), with only what the game flow calls on it so far; its own
// screen replaces it. Shown on layer 2.
#pragma once

#include "GUI/InterimScreen.h"

class GUIWorldMap : public InterimScreen {
public:
    static keel::Ref<GUIWorldMap> create() { return keel::makeObject<GUIWorldMap>(); }
    void showGUI();
};
