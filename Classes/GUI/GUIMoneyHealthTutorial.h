// The two-step tutorial of the first battle: an arrow shows where to get more money, then more
// health, each by watching an advertisement. Its next button leads from the first step to the
// second and then closes the tutorial, on to the tower information when the map brings new
// towers, else into the battle with the opening zoom. Shown on layer 2 over the paused battle.
#pragma once

#include "Halyard/HBaseGUI.h"

class GUIMoneyHealthTutorial : public HBaseGUI {
public:
    enum Tag { TAG_PICTURE = 0, TAG_NEXT = 1, TAG_BACKDROP = 2 };

    // Where the arrow points in each step: the HUD's money and health panels.
    static constexpr float ARROW_X_MONEY = 287.0F;
    static constexpr float ARROW_X_HEALTH = 436.0F;

    static keel::Ref<GUIMoneyHealthTutorial> create() { return keel::makeObject<GUIMoneyHealthTutorial>(); }

    void initGUI() override;
    void updateOrientationChanged() override;
    void showGUI();
    // Shows the current step's text and arrow.
    void updateTutorialState();
    void onTouchImage(HImage* image, keel::Touch* touch) override;

private:
    HImage* imgArrow = nullptr;    // not owned
    HImage* imgPopup = nullptr;    // not owned
    HLabel* lblMessage = nullptr;  // not owned
    int step = 0;                  // 0 money, 1 health
};
