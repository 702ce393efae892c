// Interim shell of the lose screen, with only what the game flow calls on it so far; its own
// screen replaces it. Remembers the map it was shown for.
#pragma once

#include "GUI/InterimScreen.h"

class GUILose : public InterimScreen {
public:
    static keel::Ref<GUILose> create() { return keel::makeObject<GUILose>(); }
    void showGUI(int map);
    int getIdMap() const { return idMap; }

private:
    int idMap = -1;
};
