// The splash screen at start: the loading picture with a bar and its percentage while the main
// sprite sheet and the world map's background load; it creeps at 10 a second until they are in.
#pragma once

#include "GUI/GUILoading.h"

class GUISplash : public GUILoading {
public:
    static keel::Ref<GUISplash> create() { return keel::makeObject<GUISplash>(); }

    void initGUI() override;
    void updateOrientationChanged() override;
    void initComponents() override;
};
