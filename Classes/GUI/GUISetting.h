// The settings dialog: in battle a pause menu (resume, restart, rewarded money and health,
// exit to the world map), on the home screen an options menu (share, rate, feedback, fan page,
// OK); in both the music and sound switches and the close button. It pauses a playing battle
// while open and resumes it only when the player leaves through close, resume, OK or the
// backdrop. Shown on layer 2.
#pragma once

#include "Game/GameState.h"
#include "Halyard/HBaseGUI.h"

class GUISetting : public HBaseGUI {
public:
    // Touch ids of the components.
    enum Tag {
        TAG_DIALOG = 0,
        TAG_CLOSE = 1,
        TAG_GET_HEALTH = 2,
        TAG_RESUME = 3,
        TAG_RESTART = 4,
        TAG_MUSIC_ON = 5,
        TAG_SOUND_ON = 6,
        TAG_GET_MONEY = 7,
        TAG_EXIT = 8,
        TAG_BACKDROP = 9,
        TAG_MUSIC_OFF = 10,
        TAG_SOUND_OFF = 11,
        TAG_SHARE = 12,
        TAG_RATE = 13,
        TAG_FEEDBACK = 14,
        TAG_FAN_PAGE = 15,
        TAG_OK = 16,
    };

    static keel::Ref<GUISetting> create() { return keel::makeObject<GUISetting>(); }

    void initGUI() override;
    void updateOrientationChanged() override;
    // `home`: the home screen's variant; false: the pause menu of a battle.
    void showGUI(bool home);
    void onTouchImage(HImage* image, keel::Touch* touch) override;

private:
    // Hides the dialog and resumes the battle if it was playing when the dialog opened.
    void close();
    void showSwitches();

    GameState stateOnOpen = GameState::NONE;  // the state the dialog interrupted
    bool soundOn = false;
    bool musicOn = false;
};
