// Interim shell of the rate-the-game dialog; its own screen replaces it. Shown with the plain
// showGUI on layer 2.
#pragma once

#include "GUI/InterimScreen.h"

class GUIRate : public InterimScreen {
public:
    static keel::Ref<GUIRate> create() { return keel::makeObject<GUIRate>(); }
};
