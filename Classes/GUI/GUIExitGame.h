// The exit confirmation that the back key opens: OK ends the main loop, and with it the
// program, with exit code 0; cancel closes the dialog. Neither clicks. Shown on layer 2.
#pragma once

#include <string>

#include "Halyard/HBaseGUI.h"

class GUIExitGame : public HBaseGUI {
public:
    enum Tag { TAG_DIALOG = 0, TAG_OK = 1, TAG_BACKDROP = 2, TAG_CANCEL = 3 };

    static keel::Ref<GUIExitGame> create() { return keel::makeObject<GUIExitGame>(); }

    void initGUI() override;
    void updateOrientationChanged() override;
    // Shows the dialog asking `text`.
    void showGUI(const std::string& text);
    void onTouchImage(HImage* image, keel::Touch* touch) override;

private:
    HLabel* lblTitle = nullptr;    // not owned
    HLabel* lblMessage = nullptr;  // not owned
};
