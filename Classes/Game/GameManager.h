// The game's state machine and the player's progress: preloading at start, entering, leaving
// and replaying maps, the end of a battle with its score, stars and progression, the frame tick
// into the battle, background and foreground, and the settlement of advertisement rewards.
// It owns no screens or battle objects (GUIManager and ObjectManager do) and keeps progress in
// the settings store through CrossPlatform. Singleton, created on first use, never destroyed;
// main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/GameState.h"
#include "Platform/ShareTarget.h"

class GameManager {
public:
    // The last map index; winning it unlocks nothing.
    static constexpr int32_t LAST_MAP = 19;

    static GameManager* getInstance();
    // Tests only: destroys the singleton and all it holds, so that the next getInstance() starts
    // afresh (tests/support/game/GameSingletons.cpp lists every singleton and resets them all).
    static void resetInstance();

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    void initGame();
    // Cell size from the visible width (128 cells across); mesh origin 0.
    void initConst();
    void preloadContent();
    // Starts reading the splash's and the world map's pictures in the background, for a program
    // that can do so before its window opens; preloadContent's requests then find them read.
    static void prefetchContent();
    // Reads the player's progress and shows the world map; the splash calls it when done.
    void startGame();

    void gotoMap(int map);
    void enterMap(int map);
    // Tower kinds the map introduces while its introduction has not been shown yet.
    std::vector<int> getInfoTower(int map);
    void setLevel(int value);
    int getLevel() const { return level; }
    void clearMap();
    void goHome();
    void replayGame();
    void endGame(int map, bool win);

    // Stores the state and hands it on to the battle and the HUD; transitions are not checked.
    void setState(GameState newState);
    GameState getState() const { return state; }
    void update(float dt);
    void stopAllSounds();
    void applicationEnterBackground();
    void applicationEnterForeground();

    // Settles the reward of the advertisement or rewarded video that just closed.
    void onCloseFullScreenAd();
    // Offers a reward for watching an advertisement: an interstitial, else the rewarded video of
    // `zone`. When one shows, the battle pauses and `type` (1 money, 2 health) waits for it to
    // close. False when neither could be shown; nothing is granted then.
    bool showRewardedAd(const std::string& zone, int32_t type);
    // An advertisement with no reward (after a battle, after a restart): an interstitial, else
    // a video of no zone; whatever closes next is settled as no reward.
    void showPlainAd();
    void onCompletedShare(bool success, ShareTarget target);
    void onFinishAuthenLocalPlayer(bool success, const std::string& name, const std::string& id,
                                   const std::string& avatar);
    void onFinishLoadPlayerInfo(bool success, const std::string& name, const std::string& id, void* picture);

    // The score of a win: health left minus 5 per reward taken, never below 0 (a result under 1
    // counts as 0).
    static int computeScore(int health, int rewardCount);
    // Stars of a score against the map's starting health, by truncating integer thirds.
    static int computeStar(int score, int startHealth);

    GameState state = GameState::NONE;
    // Highest unlocked map, 0-based.
    int32_t level = 0;
    // Why the last advertisement was started: 0 plain, 1 money reward, 2 health reward. Written
    // by the screens that start one; not cleared when it closes.
    int32_t rewardType = 0;
    // Rewards taken in the current battle; lowers the score.
    int32_t rewardCount = 0;
    // Hard mode of the battle being started.
    bool isHard = false;

private:
    GameManager() = default;

    static GameManager* instance;
};
