// Interim shell of the win screen, with only what the game flow calls on it so far; its own
// screen replaces it. Remembers what it was shown with.
#pragma once

#include "GUI/InterimScreen.h"

class GUIWin : public InterimScreen {
public:
    static keel::Ref<GUIWin> create() { return keel::makeObject<GUIWin>(); }
    void showGUI(int map, int score, int star);
    int getIdMap() const { return idMap; }
    int getScore() const { return score; }
    int getStar() const { return star; }

private:
    int idMap = -1;
    int score = 0;
    int star = 0;
};
