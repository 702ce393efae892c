// The battle HUD, drawn over the battlefield on layer 2: money, health, wave and countdown; the
// play/pause and settings buttons; the two rewarded-advertisement panels; one button per tower
// kind the map allows, from which the player drags a tower (drawn beside the finger, with its
// footprint and range circles, blue on buildable free ground and red elsewhere) onto the
// battlefield; the upgrade panel for a touched tower; the 0.5 s payout of advertisement
// rewards; and, on the first map, the tutorial with its pointing hand.
//
// The HUD keeps the money and health of the battle; the battle (ObjectManager, the enemies,
// the upgrade panel) reads and writes them through it. Positions follow the visible size, so
// a 4:3 window lays out as well as 16:9. Built once on its first show; each showGUI(map)
// rebuilds only the tower buttons and resets the counters, flags and bonuses.
//
// Ownership: components belong to the HUD (its lists); listBtnTower holds a reference to each
// tower button as well. The drag holder lives on layer 4, the tutorial hand and text on
// layer 3; the HUD holds references to them. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/GameState.h"
#include "Halyard/HBaseGUI.h"
#include "Halyard/HContainer.h"
#include "Halyard/HImage.h"
#include "Halyard/HLabel.h"
#include "core/Ref.h"
#include "core/Vec2.h"
#include "scene/ParticleSystem.h"

class GUIControl : public HBaseGUI {
public:
    // Component tags.
    static constexpr int TAG_PLAY = 1;
    static constexpr int TAG_PAUSE = 2;
    static constexpr int TAG_SETTING = 5;
    static constexpr int TAG_MONEY = 6;
    static constexpr int TAG_HEALTH = 7;
    static constexpr int TAG_TOWER = 10;  // + the button's index
    // Engine tag of the cost label under each tower button.
    static constexpr int TAG_COST_LABEL = 1;
    // Health at or below this shows red (and beeps).
    static constexpr int HEALTH_LOW = 4;
    // The last whole seconds of a wave's countdown, each of which beeps.
    static constexpr int COUNTDOWN_BEEPS = 4;
    // Seconds between two payout steps of a reward; money paid per step.
    static constexpr float PAYOUT_INTERVAL = 0.5F;
    static constexpr int PAYOUT_MONEY_STEP = 10;
    // Opacity of a dimmed button.
    static constexpr uint8_t DIMMED = 100;

    static keel::Ref<GUIControl> create() { return keel::makeObject<GUIControl>(); }

    void initGUI() override;
    // Places the components for the visible area (on every show).
    void updateOrientationChanged() override;
    // Hides the tutorial hand and text with the HUD (they live on layer 3).
    void onHideGUI() override;
    // Prepares the HUD for the map and shows it.
    void showGUI(int map);
    // The map's starting money and health and its number of waves; wave 1.
    void initData(int map);
    void setMoney(int value);
    int getMoney() const { return money; }
    void setHealth(int value, bool beep);
    int getHealth() const { return health; }
    void setCurWave(int wave);
    // Whole seconds to the next wave (truncated), or the battle's state in words.
    void setCountdown(float seconds);
    void updateState(GameState state);
    // Shows (at step 0: the first tower button; 1 or 2: `point`, in world space) or hides the
    // tutorial hand and its text; nothing without a tutorial.
    void setVisibleHand(bool visible, int step, const keel::Vec2& point);
    // Ends the first-map tutorial for good.
    void endTutorial();
    // Pays out one step of the advertisement rewards; every 0.5 s while the HUD is shown.
    void updateTime(float dt);

    bool onTouchBegan(keel::Touch* touch) override;
    void onTouchMoved(keel::Touch* touch) override;
    void onTouchEnded(keel::Touch* touch) override;
    void onTouchCancelled(keel::Touch* touch) override;
    void onTouchImage(HImage* image, keel::Touch* touch) override;

    // Where a tower dragged by a finger at `location` (screen coordinates) is drawn: beside the
    // finger, so that the finger does not hide it.
    static keel::Vec2 dragPoint(const keel::Vec2& location);

    // --- state, in order ---------------------------------------------------------------
    keel::Ref<HImage> imgHand;  // tutorial hand on layer 3; null without a tutorial
    HImage* btnPlay = nullptr;
    HImage* btnPause = nullptr;
    HImage* btnSetting = nullptr;
    bool isPlaying = false;                       // the battle runs: btnPlay shows, else btnPause
    keel::Ref<HContainer> dragContainer;          // holder of the dragged tower, on layer 4
    std::vector<int32_t> listWeapon;              // tower kinds of the map, in button order
    HImage* imgCircleFloor = nullptr;             // the dragged tower's footprint
    HImage* imgCircleRange = nullptr;             // the dragged tower's range
    HImage* imgDragTower = nullptr;               // the dragged tower's picture
    std::vector<keel::Ref<HImage>> listBtnTower;  // in listWeapon order
    int32_t selectedTowerId = 0;                  // kind of the current or last drag
    float selectedTowerSize = 0.0F;               // its footprint radius in cells
    bool isDragging = false;
    HLabel* lblMoney = nullptr;
    HLabel* lblHealth = nullptr;
    HLabel* lblWave = nullptr;
    HLabel* lblCountdown = nullptr;
    keel::Ref<HLabel> lblTutorial;  // tutorial text on layer 3; null without a tutorial
    int money = 0;
    int health = 0;
    int curWave = 0;
    int numWave = 0;
    int countdown = 0;  // whole seconds shown
    int loseCount = 0;  // battles lost in a row on this showing (replays included)
    bool isTutorial = false;
    int bonusMoney = 0;  // still to pay out after a rewarded advertisement
    int bonusHealth = 0;

private:
    // The dragged tower's spot on the battlefield for a finger at `location`, and whether a
    // tower may stand there.
    keel::Vec2 dropPoint(const keel::Vec2& location) const;
    bool canBuildAt(const keel::Vec2& point) const;
    void tintDragCircles(const keel::Rgb& color);
    // The end of a drag, with or without a new tower: everything back to idle.
    void finishDrag();
    void setTowerButtonsVisible(bool visible);
    // Finds the placed tower whose footprint circle lies under the touch and opens its panel.
    bool selectTower(keel::Touch* touch);
    void addTowerButton(size_t index);

    int dragTouch = -1;                    // the finger that drags, while isDragging
    keel::Ref<keel::ParticleSystem> snow;  // null when the effect cannot be read
    HImage* imgTop = nullptr;
    HImage* imgBottom = nullptr;
    HImage* imgWavePanel = nullptr;
};
