// The win screen: the banner halves fly together over turning rings, then the stars earned,
// the map's number and the score appear with the home, share, rate and next buttons, and (most
// of the time) a full-screen advertisement is asked for. On the seventh map the player who has
// not rated yet is asked to rate instead. After the last map there is no next map: the next
// button stays hidden. Shown on layer 2; built once and reused.
#pragma once

#include "Halyard/HBaseGUI.h"

class GUIWin : public HBaseGUI {
public:
    enum Tag {
        TAG_BANNER = 0,
        TAG_BACKGROUND = 1,
        TAG_HOME = 2,
        TAG_SHARE = 3,
        TAG_RATE = 4,
        TAG_NEXT = 5,
        TAG_RING = 10,  // 10 to 14
        TAG_STAR = 20,  // 20 to 25: three empty stars, then the three earned ones on top
    };

    // The map whose win asks for a rating instead of an advertisement.
    static constexpr int MAP_ASKING_RATE = 6;

    static keel::Ref<GUIWin> create() { return keel::makeObject<GUIWin>(); }

    void initGUI() override;
    void updateOrientationChanged() override;
    void showGUI(int map, int newScore, int newStars);
    // Shows or hides the results (stars, texts, buttons, title) at once.
    void setVisibleComponents(bool visible);
    // The banner has closed: the results appear.
    void finishEff();
    void onTouchImage(HImage* image, keel::Touch* touch) override;

private:
    std::string shareText() const;

    HImage* imgTop = nullptr;              // not owned
    HImage* imgBottom = nullptr;           // not owned
    HImage* btnHome = nullptr;             // not owned
    HImage* btnShare = nullptr;            // not owned
    HImage* btnRate = nullptr;             // not owned
    HImage* btnNext = nullptr;             // not owned
    HSheetAnimation* animTitle = nullptr;  // not owned
    HLabel* lblLevel = nullptr;            // not owned
    HLabel* lblScore = nullptr;            // not owned
    int stars = 0;
    int mapIndex = 0;
    int score = 0;
};
