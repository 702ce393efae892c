// The player's progress outlives the program: one run of the game wins a map and quits, the next
// run starts on the same data folder and finds the next map open and the score and stars kept.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "Data/DataManager.h"
#include "FreshLaunch.h"
#include "GUI/GUIManager.h"
#include "Game/GameManager.h"
#include "HeadlessApp.h"
#include "Platform/CrossPlatform.h"
#include "audio/AudioEngine.h"

namespace {

// One run of the game in a process of its own, on `dataDir`, from the world map; the exit code
// says whether `play` succeeded.
int runGame(const std::string& dataDir, const std::function<bool()>& play)
{
    return e2e::launchFresh(dataDir, [&play](keel::test::HeadlessApp& headless, AppDelegate& delegate) {
        keel::AudioEngine::getInstance()->useRecordingBackend();
        const bool launched = delegate.onLaunched();
        // The splash preloads in the background (each frame waits for it), then hands over to the
        // world map.
        for (int frame = 0; frame < 5000 && GUIManager::getInstance()->guiSplash->isShown(); ++frame) {
            headless.step();
        }
        return launched && GUIManager::getInstance()->guiWorldMap->isShown() && play();
    });
}

TEST(ProgressAcrossRestarts, AWinIsThereAfterTheNextLaunch)
{
    keel::test::TempDir data;
    // First launch: a fresh install; win map 0 with full health.
    ASSERT_EQ(runGame(data.path(),
                      []() {
                          GameManager* game = GameManager::getInstance();
                          if (game->getLevel() != 0) {
                              return false;
                          }
                          game->enterMap(0);
                          GUIControl* hud = GUIManager::getInstance()->guiControl;
                          hud->setHealth(DataManager::getInstance()->getDataMap(0)->getHealth(), false);
                          game->endGame(0, true);
                          return game->getLevel() == 1;
                      }),
              0);
    // Second launch: map 1 is open, map 0 keeps its three stars, and the introductions already
    // seen are not shown again.
    ASSERT_EQ(runGame(data.path(),
                      []() {
                          GameManager* game = GameManager::getInstance();
                          const int start = DataManager::getInstance()->getDataMap(0)->getHealth();
                          return game->getLevel() == 1 && CrossPlatform::getIntForKey("Score0", -1) == start &&
                                 CrossPlatform::getIntForKey("Star0", -1) == 3 &&
                                 !CrossPlatform::getBoolForKey("CanShowMoneyHealthTutorial", true);
                      }),
              0);
}

}  // namespace
