// The pop-up that introduces tower kinds when a map is entered, with the battle paused: for
// each kind of a list, its name, the pictures of its five levels, a description, and an arrow
// and a glowing copy of its button over the HUD's. The close button pages to the next kind;
// after the last it starts the battle and the battlefield's opening zoom. A dimming rectangle
// over the whole screen takes every touch the pop-up does not, so nothing below reacts.
// Shown on layer 2.
#pragma once

#include <cstdint>
#include <vector>

#include "Halyard/HBaseGUI.h"
#include "Halyard/HContainer.h"
#include "Halyard/HImage.h"
#include "Halyard/HLabel.h"
#include "core/Ref.h"

class GUIGunInfo : public HBaseGUI {
public:
    static constexpr int TAG_CLOSE = 1;
    static constexpr int LEVEL_COUNT = 5;

    static keel::Ref<GUIGunInfo> create() { return keel::makeObject<GUIGunInfo>(); }

    void initGUI() override;
    void updateOrientationChanged() override;
    // Shows the first kind of `ids`; an empty list shows nothing.
    void showGUI(const std::vector<int>& ids);
    // The pictures and texts of idTower.
    void updateInfo();
    void onTouchImage(HImage* image, keel::Touch* touch) override;

    HImage* imgBg = nullptr;        // the board
    HImage* imgTriangle = nullptr;  // the arrow under the board, at the HUD's button
    HLabel* labelInfo = nullptr;    // the description
    HLabel* labelTitle = nullptr;   // the kind's name
    int32_t idTower = 0;
    int32_t index = 0;  // of idTower in listIdTower
    std::vector<int32_t> listIdTower;
    HContainer* containerTowers = nullptr;  // the pictures rebuilt for each kind, at the board

private:
    HImage* imgDim = nullptr;  // the full-screen dimming
};
