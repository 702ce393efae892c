// Interim shell of the map-information pop-up, with only what the game flow calls on it so far; its own
// screen replaces it. Shown on layer 2.
#pragma once

#include "GUI/InterimScreen.h"

class GUIMapInfo : public InterimScreen {
public:
    static keel::Ref<GUIMapInfo> create() { return keel::makeObject<GUIMapInfo>(); }
    void showGUI(int map);
    int getIdMap() const { return idMap; }

private:
    int idMap = -1;
};
