// Interim shell of the tower-information pop-up, with only what the game flow calls on it so far; its own
// screen replaces it. Remembers the tower kinds it was shown with.
#pragma once

#include <vector>

#include "GUI/InterimScreen.h"

class GUIGunInfo : public InterimScreen {
public:
    static keel::Ref<GUIGunInfo> create() { return keel::makeObject<GUIGunInfo>(); }
    void showGUI(const std::vector<int>& ids);
    const std::vector<int>& getListIdTower() const { return listIdTower; }

private:
    std::vector<int> listIdTower;
};
