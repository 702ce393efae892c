// Interim shell of the battle HUD: it keeps the money and health counters that the battle reads
// and writes, the wave number and countdown the battle shows, the reward bonuses still to pay out and the last state it
// was told about; its own screen (buttons, labels, payout, tutorial) replaces it. Shown on layer 2.
#pragma once

#include "GUI/InterimScreen.h"
#include "Game/GameState.h"
#include "core/Vec2.h"

class GUIControl : public InterimScreen {
public:
    static keel::Ref<GUIControl> create() { return keel::makeObject<GUIControl>(); }

    // Prepares the counters for the map (initData) and shows the HUD.
    void showGUI(int map);
    // Starting money and health of the map; missing map data leaves both at 0.
    void initData(int map);
    void setMoney(int value) { money = value; }
    int getMoney() const { return money; }
    void setHealth(int value, bool beep);
    int getHealth() const { return health; }
    // The wave now playing, from 1 (the battle shows the next one when a wave is cleared).
    void setCurWave(int wave) { curWave = wave; }
    // Seconds before the wave starts, shown truncated to whole seconds (the battle's countdown).
    void setCountdown(float seconds) { countdown = static_cast<int>(seconds); }
    void updateState(GameState state) { lastState = state; }
    // Shows, places and animates or hides the tutorial hand; the shell has none yet.
    void setVisibleHand(bool /*visible*/, int /*step*/, const keel::Vec2& /*point*/) {}
    GameState getLastState() const { return lastState; }

    int curWave = 0;    // wave number shown
    int countdown = 0;  // whole seconds shown on the countdown
    // Money and health still to pay out after a rewarded advertisement.
    int bonusMoney = 0;
    int bonusHealth = 0;

private:
    int money = 0;
    int health = 0;
    GameState lastState = GameState::NONE;
};
