// The whole game as a player goes through it, by touches and keys only, on the generated
// content: a fresh install from the splash to the world map, map 0 with its tutorials played to
// a win (by the autoplayer's touches), on to map 1, lost on purpose, replayed, left for home,
// the music switched off in the settings, the program quit through the exit dialog — and a
// second launch on the same data folder that finds map 1 open, map 0's stars and the music off.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "AutoPlayer.h"
#include "FreshLaunch.h"
#include "GUI/GUIControl.h"
#include "GUI/GUIExitGame.h"
#include "GUI/GUIGunInfo.h"
#include "GUI/GUILoadingMap.h"
#include "GUI/GUILose.h"
#include "GUI/GUIManager.h"
#include "GUI/GUIMapInfo.h"
#include "GUI/GUIMoneyHealthTutorial.h"
#include "GUI/GUISetting.h"
#include "GUI/GUISplash.h"
#include "GUI/GUIWin.h"
#include "GUI/GUIWorldMap.h"
#include "Game/GameManager.h"
#include "Halyard/HLabel.h"
#include "Halyard/Utility/HUtility.h"
#include "HeadlessApp.h"
#include "Platform/CrossPlatform.h"
#include "audio/AudioEngine.h"

namespace {

GUIManager* gui()
{
    return GUIManager::getInstance();
}

class Player {
public:
    explicit Player(keel::test::HeadlessApp& headless) : headless_(headless) {}

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            headless_.step();
        }
    }
    // Frames until `done`, sleeping a little while pictures load on the workers.
    bool until(const std::function<bool()>& done, int frames = 200000)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            headless_.step();
            if (gui()->guiSplash->isShown() || gui()->guiLoadingMap->isShown()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return done();
    }
    void tap(const keel::Node* node)
    {
        headless_.tapDesign(node->getParent()->convertToWorldSpace(node->getPosition()));
    }
    std::string offeredMap() { return gui()->guiMapInfo->getLabels().front()->getString(); }
    void dismissIntroductions()
    {
        if (gui()->guiGunInfo->isShown()) {
            tap(gui()->guiGunInfo->getImage(GUIGunInfo::TAG_CLOSE));
        }
        if (gui()->guiMoneyHealthTutorial->isShown()) {
            tap(gui()->guiMoneyHealthTutorial->getImage(GUIMoneyHealthTutorial::TAG_NEXT));
        }
    }

private:
    keel::test::HeadlessApp& headless_;
};

// One launch of the game in a process of its own on `dataDir`; the exit code says whether `play`
// succeeded.
int launch(const std::string& dataDir, const std::function<bool(keel::test::HeadlessApp&, Player&)>& play)
{
    return e2e::launchFresh(dataDir, [&play](keel::test::HeadlessApp& headless, AppDelegate& delegate) {
        Player player(headless);
        return delegate.onLaunched() && play(headless, player);
    });
}

TEST(WholeGame, AFreshInstallWinsMapZeroLosesMapOneQuitsAndComesBackToItsProgress)
{
    keel::test::TempDir data;
    ASSERT_EQ(launch(data.path(),
                     [](keel::test::HeadlessApp& headless, Player& player) {
                         // The splash, then the world map with map 0 offered.
                         EXPECT_TRUE(gui()->guiSplash->isShown());
                         if (!player.until([]() { return gui()->guiWorldMap->isShown(); })) {
                             ADD_FAILURE() << "no world map";
                             return false;
                         }
                         EXPECT_EQ(player.offeredMap(), "1");
                         // Map 0 with its tutorials, to a win, by the player's touches.
                         AutoPlayer autoplayer(0, false);
                         player.until([&]() {
                             autoplayer.step(keel::test::HeadlessApp::FRAME);
                             return autoplayer.getResult().over;
                         });
                         if (!autoplayer.getResult().win) {
                             ADD_FAILURE() << autoplayer.describe();
                             return false;
                         }
                         EXPECT_GE(autoplayer.getResult().towers, 1) << autoplayer.describe();
                         player.step(90);  // the win screen's buttons come in
                         // Next: map 1, its new tower introduced; no tower built: lost.
                         player.tap(gui()->guiWin->getImage(GUIWin::TAG_NEXT));
                         EXPECT_TRUE(player.until([]() { return gui()->guiGunInfo->isShown(); }));
                         // Its introductions closed by their buttons as they come, and nothing built.
                         if (!player.until([&player]() {
                                 player.dismissIntroductions();
                                 return gui()->guiLose->isShown();
                             })) {
                             ADD_FAILURE() << "map 1 without towers was not lost";
                             return false;
                         }
                         player.step(90);
                         // Replay: map 1 again from its start, then home through the pause menu.
                         player.tap(gui()->guiLose->getImage(GUILose::TAG_REPLAY));
                         EXPECT_EQ(GameManager::getInstance()->getState(), GameState::PLAYING);
                         player.step(30);
                         player.tap(gui()->guiControl->btnSetting);
                         EXPECT_TRUE(gui()->guiSetting->isShown());
                         player.tap(gui()->guiSetting->getImage(GUISetting::TAG_EXIT));
                         if (!player.until([]() { return gui()->guiWorldMap->isShown(); }, 600)) {
                             ADD_FAILURE() << "not home";
                             return false;
                         }
                         EXPECT_EQ(player.offeredMap(), "2");
                         // The settings from home: music off, OK.
                         player.tap(gui()->guiWorldMap->getImage(GUIWorldMap::TAG_SETTING));
                         EXPECT_TRUE(gui()->guiSetting->isShown());
                         player.tap(gui()->guiSetting->getImage(GUISetting::TAG_MUSIC_ON));
                         player.tap(gui()->guiSetting->getImage(GUISetting::TAG_OK));
                         EXPECT_FALSE(HUtility::isCanPlayBackgroundMusic());
                         // Back asks whether to leave; OK quits.
                         headless.keyRelease(keel::KeyCode::BACK);
                         EXPECT_TRUE(gui()->guiExitGame->isShown());
                         player.tap(gui()->guiExitGame->getImage(GUIExitGame::TAG_OK));
                         return headless.app().isQuitRequested();
                     }),
              0);
    // The second launch: map 1 open and offered, map 0's stars kept, the music still off.
    ASSERT_EQ(launch(data.path(),
                     [](keel::test::HeadlessApp&, Player& player) {
                         if (!player.until([]() { return gui()->guiWorldMap->isShown(); })) {
                             return false;
                         }
                         EXPECT_EQ(player.offeredMap(), "2");
                         EXPECT_GE(CrossPlatform::getIntForKey("Star0", 0), 1);
                         EXPECT_FALSE(HUtility::isCanPlayBackgroundMusic());
                         return GameManager::getInstance()->getLevel() == 1 &&
                                CrossPlatform::getIntForKey("Star0", 0) >= 1 && !HUtility::isCanPlayBackgroundMusic();
                     }),
              0);
}

}  // namespace
