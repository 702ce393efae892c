// The offer of extra health that the battle HUD makes when health runs low: it blinks three
// times, waits and fades out; its OK button starts the rewarded video for health. Shown on
// layer 3, above the HUD. The faded offer stays shown but takes no more touches, so a tap on
// the battlefield where it was never starts an advertisement the player cannot see.
#pragma once

#include "Halyard/HBaseGUI.h"

class GUIGetHealth : public HBaseGUI {
public:
    enum Tag { TAG_BACKGROUND = 0, TAG_OK = 1 };

    // Blink, wait and fade, in seconds.
    static constexpr float BLINK_TIME = 1.0F;
    static constexpr unsigned BLINKS = 3;
    static constexpr float WAIT_TIME = 3.0F;
    static constexpr float FADE_TIME = 2.0F;

    static keel::Ref<GUIGetHealth> create() { return keel::makeObject<GUIGetHealth>(); }

    void initGUI() override;
    void updateOrientationChanged() override;
    // Shows the offer (again) and starts its blink.
    void showGUI();
    void onTouchImage(HImage* image, keel::Touch* touch) override;

private:
    HImage* imgBackground = nullptr;  // not owned
    HImage* btnOk = nullptr;          // not owned
};
