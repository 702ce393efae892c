// Interim shell of the battlefield view, with only what the game flow calls on it so far; its own
// screen replaces it. Counts the opening zoom animations it was asked to start.
#pragma once

#include "GUI/InterimScreen.h"

class GUIBackground : public InterimScreen {
public:
    static keel::Ref<GUIBackground> create() { return keel::makeObject<GUIBackground>(); }
    void showGUI(int map);
    void startAnimationZoom();
    int getIdMap() const { return idMap; }
    int getZoomAnimationCount() const { return zoomAnimationCount; }

private:
    int idMap = -1;
    int zoomAnimationCount = 0;
};
