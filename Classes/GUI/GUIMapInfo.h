// The information bar of a map along the bottom of the home screen: its number, waves,
// starting health and best score, the towers it brings (six places, locks where it brings
// none), its mini map, the normal/hard choice and the play button. A closed map shows its
// numbers with the mini map and the play button dimmed, and the play button takes no touch.
// The play button's touch area is 259 × 108 whatever size its animation frames have. Shown on
// layer 2, above the world map.
#pragma once

#include "Halyard/HBaseGUI.h"

class GUIMapInfo : public HBaseGUI {
public:
    enum Tag { TAG_PICTURE = 0, TAG_PLAY = 1, TAG_NORMAL = 2, TAG_HARD = 3 };

    static constexpr float PLAY_WIDTH = 259.0F;
    static constexpr float PLAY_HEIGHT = 108.0F;
    // Opacity of what a closed map shows, and of the difficulty not chosen.
    static constexpr uint8_t DIMMED = 100;

    static keel::Ref<GUIMapInfo> create() { return keel::makeObject<GUIMapInfo>(); }

    void initGUI() override;
    void updateOrientationChanged() override;
    // Fills the bar for the map and shows it.
    void showGUI(int map);
    // Chooses the difficulty of the next battle.
    void setHard(bool hard);

    bool onTouchBegan(keel::Touch* touch) override;
    void onTouchImage(HImage* image, keel::Touch* touch) override;
    void onTouchSheetAnimation(HSheetAnimation* animation, keel::Touch* touch) override;

private:
    HLabel* lblMapName = nullptr;          // not owned
    HLabel* lblScore = nullptr;            // not owned
    HLabel* lblHealth = nullptr;           // not owned
    HLabel* lblWave = nullptr;             // not owned
    HContainer* containerIcons = nullptr;  // tower icons and the mini map; not owned
    HSheetAnimation* btnPlay = nullptr;    // not owned
    HImage* btnNormal = nullptr;           // not owned
    HImage* btnHard = nullptr;             // not owned
    int idMap = 0;
};
