// The rate-the-game dialog, offered after a win on the seventh map until the player rates:
// rate (opens the store and never asks again) or later. Shown with the plain showGUI on layer 2.
#pragma once

#include "Halyard/HBaseGUI.h"

class GUIRate : public HBaseGUI {
public:
    enum Tag { TAG_DIALOG = 0, TAG_RATE = 1, TAG_LATER = 2, TAG_BACKDROP = 3 };

    static keel::Ref<GUIRate> create() { return keel::makeObject<GUIRate>(); }

    void initGUI() override;
    void updateOrientationChanged() override;
    void onTouchImage(HImage* image, keel::Touch* touch) override;

private:
    HLabel* lblTitle = nullptr;    // not owned
    HLabel* lblMessage = nullptr;  // not owned
};
