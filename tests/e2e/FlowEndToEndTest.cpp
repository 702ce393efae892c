// The whole loop as the player goes through it, by touches and frames on the generated
// content: a fresh install from the splash to the world map, map 0 at hard through its
// introductions and tutorial to a win, on to map 1, a loss, a replay and home; the settings
// dialog from the home screen and from a battle; the back key everywhere. Where waiting would
// be long the battle gets help through the game's own operations: enemies are killed as a
// tower kills them, and the base's health is lowered as the enemies that reach it lower it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../game/GUI/BattleScreens.h"
#include "../game/GUI/RecordingDevice.h"
#include "../game/GUI/ScreenContent.h"
#include "GUI/ContainerWorldMap.h"
#include "io/KeyValueStore.h"

namespace {

using keel::Vec2;

class FlowEndToEnd : public BattleScreens {
protected:
    void SetUp() override
    {
        BattleScreens::SetUp();
        flow_test::writeScreenContent(pictures, HALYARD_RESOURCES);
        halyard_test::writeStandInPictures(pictures, battlePictures());
        auto owned = std::make_unique<RecordingDevice>();
        device = owned.get();
        CrossPlatform::setConnection(std::move(owned));
    }

    void tap(const keel::Node* node) { tapAt(node->getParent()->convertToWorldSpace(node->getPosition())); }

    HContainer* overlay() { return gui()->guiWorldMap->getContainers().front().get(); }
    std::string selectedMap() { return gui()->guiMapInfo->getLabels().front()->getString(); }

    // Frames of battle until `done`, for at most `seconds` of play; every enemy on the field is
    // killed at once when `kill` (its bounty paid, as a tower's kill pays it).
    template <class Condition>
    bool fight(float seconds, bool kill, Condition done)
    {
        for (float t = 0.0F; t < seconds && !done(); t += 0.05F) {
            if (kill) {
                std::vector<int32_t> ids;
                for (const auto& enemy : battle()->listEnemy) {
                    ids.push_back(enemy->id);
                }
                for (const int32_t id : ids) {
                    battle()->removeEnemy(id, true);
                }
            }
            headless.step(1, 0.05F);
        }
        return done();
    }

    // Waits for the map-loading doors to open over the battle.
    void waitForTheDoors()
    {
        ASSERT_TRUE(stepUntil([this]() { return !gui()->guiLoadingMap->isShown(); }));
    }

    RecordingDevice* device = nullptr;  // owned by CrossPlatform
};

TEST_F(FlowEndToEnd, AFreshInstallPlaysMapZeroAtHardToAWinThenLosesMapOneAndGoesHome)
{
    // The splash: the back key only logs.
    boot(false);
    ASSERT_TRUE(gui()->guiSplash->isShown());
    headless.keyRelease(keel::KeyCode::BACK);
    EXPECT_EQ(headless.log().count("You pressed back button"), 1U);
    EXPECT_FALSE(gui()->guiExitGame->isShown());

    // The world map: map 0 selected, the only one open.
    ASSERT_TRUE(stepUntil([this]() { return gui()->guiWorldMap->isShown(); }));
    EXPECT_EQ(selectedMap(), "1");
    EXPECT_TRUE(flow_test::showsPicture(overlay()->getImage(ContainerWorldMap::TAG_NODE), "GUI/GUIHome/0.png"));
    for (int map = 1; map < 20; ++map) {
        EXPECT_TRUE(flow_test::showsPicture(overlay()->getImage(ContainerWorldMap::TAG_NODE + map),
                                            "GUI/GUIHome/" + std::to_string(map) + "_.png"))
            << map;
    }
    // Back here asks whether to leave; cancel stays.
    headless.keyRelease(keel::KeyCode::BACK);
    ASSERT_TRUE(gui()->guiExitGame->isShown());
    tap(gui()->guiExitGame->getImage(GUIExitGame::TAG_CANCEL));
    EXPECT_FALSE(gui()->guiExitGame->isShown());

    // Hard, then play: the doors close, the battle is built paused behind the tutorial.
    tap(gui()->guiMapInfo->getImage(GUIMapInfo::TAG_HARD));
    EXPECT_TRUE(game()->isHard);
    tap(gui()->guiMapInfo->getSheetAnimations().front().get());
    ASSERT_TRUE(gui()->guiLoadingMap->isShown());
    EXPECT_FALSE(gui()->guiWorldMap->isShown());
    waitForTheDoors();
    EXPECT_EQ(battle()->getIdMap(), 0);
    EXPECT_TRUE(CrossPlatform::getBoolForKey("Hard0", false));
    EXPECT_EQ(game()->getState(), GameState::PAUSED);

    // The money-and-health tutorial, then the two new towers, then the battle.
    GUIMoneyHealthTutorial* tutorial = gui()->guiMoneyHealthTutorial;
    ASSERT_TRUE(tutorial->isShown());
    tap(tutorial->getImage(GUIMoneyHealthTutorial::TAG_NEXT));
    tap(tutorial->getImage(GUIMoneyHealthTutorial::TAG_NEXT));
    EXPECT_FALSE(tutorial->isShown());
    ASSERT_TRUE(gui()->guiGunInfo->isShown());
    EXPECT_EQ(game()->getState(), GameState::PAUSED);
    tap(gui()->guiGunInfo->getImage(GUIGunInfo::TAG_CLOSE));
    ASSERT_TRUE(gui()->guiGunInfo->isShown());  // the second tower's page
    tap(gui()->guiGunInfo->getImage(GUIGunInfo::TAG_CLOSE));
    EXPECT_FALSE(gui()->guiGunInfo->isShown());
    EXPECT_EQ(game()->getState(), GameState::PLAYING);

    // The HUD's tutorial: drag the first gun, touch it, upgrade it.
    headless.advance(2.1F);
    ASSERT_TRUE(hud()->isTutorial);
    settle();
    const Vec2 spot = findSpot(0, true, {20, 20});
    dragTower(0, spot);
    ASSERT_EQ(battle()->listTower.size(), 1U);
    Tower* tower = battle()->listTower[0];
    tapAt(screenOfMap(spot));
    ASSERT_TRUE(gui()->guiUpgradeTower->isShown());
    ASSERT_TRUE(fight(30.0F, true, [tower]() { return tower->state == Tower::STATE_READY; }));
    tap(gui()->guiUpgradeTower->getImage(GUIUpgradeTower::TAG_UPGRADE));
    EXPECT_FALSE(hud()->isTutorial);

    // Every wave to the end, every enemy stopped before the base: a win with full health.
    const int start = DataManager::getInstance()->getDataMap(0)->getHealth();
    ASSERT_TRUE(fight(600.0F, true, [this]() { return gui()->guiWin->isShown(); }));
    EXPECT_EQ(game()->getState(), GameState::WIN);
    EXPECT_EQ(CrossPlatform::getIntForKey("Level", -1), 1);
    EXPECT_EQ(CrossPlatform::getIntForKey("Score0", -1), start);
    EXPECT_EQ(CrossPlatform::getIntForKey("Star0", -1), 3);
    headless.advance(1.1F);
    int stars = 0;
    for (int j = 3; j < 6; ++j) {
        stars += gui()->guiWin->getImage(GUIWin::TAG_STAR + j)->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(stars, 3);
    EXPECT_EQ(gui()->guiWin->getLabels().front()->getString(), "Level: 1");

    // Next: map 1 at the same difficulty, behind the doors, its new tower introduced first.
    tap(gui()->guiWin->getImage(GUIWin::TAG_NEXT));
    EXPECT_TRUE(CrossPlatform::getBoolForKey("Hard1", false));
    waitForTheDoors();
    EXPECT_EQ(battle()->getIdMap(), 1);
    EXPECT_TRUE(game()->isHard);
    ASSERT_TRUE(gui()->guiGunInfo->isShown());
    tap(gui()->guiGunInfo->getImage(GUIGunInfo::TAG_CLOSE));
    EXPECT_EQ(game()->getState(), GameState::PLAYING);

    // No tower: enemies reach the base (two are left to lose) and the battle is lost.
    hud()->setHealth(2, false);
    ASSERT_TRUE(fight(300.0F, false, [this]() { return gui()->guiLose->isShown(); }));
    EXPECT_EQ(game()->getState(), GameState::LOSE);
    EXPECT_EQ(CrossPlatform::getIntForKey("Level", -1), 1);
    headless.advance(1.1F);

    // Replay: the same map from its start.
    tap(gui()->guiLose->getImage(GUILose::TAG_REPLAY));
    EXPECT_FALSE(gui()->guiLose->isShown());
    EXPECT_EQ(game()->getState(), GameState::PLAYING);
    EXPECT_EQ(battle()->getIdMap(), 1);
    EXPECT_EQ(hud()->getHealth(), DataManager::getInstance()->getDataMap(1)->getHealth());
    EXPECT_TRUE(battle()->listTower.empty());

    // Lost again, home: the world map with map 1, the highest open, selected.
    hud()->setHealth(1, false);
    ASSERT_TRUE(fight(300.0F, false, [this]() { return gui()->guiLose->isShown(); }));
    headless.advance(1.1F);
    tap(gui()->guiLose->getImage(GUILose::TAG_HOME));
    EXPECT_TRUE(gui()->guiWorldMap->isShown());
    EXPECT_FALSE(gui()->guiControl->isShown());
    EXPECT_EQ(game()->getState(), GameState::NONE);
    EXPECT_EQ(selectedMap(), "2");
    EXPECT_TRUE(flow_test::showsPicture(overlay()->getImage(ContainerWorldMap::TAG_NODE + 1), "GUI/GUIHome/1.png"));
}

TEST_F(FlowEndToEnd, SettingsFromTheHomeScreenAndFromABattle)
{
    CrossPlatform::setIntForKey("Level", 5);
    boot();
    headless.advance(0.3F);

    // Home: the options, the music switched off and remembered.
    tap(gui()->guiWorldMap->getImage(GUIWorldMap::TAG_SETTING));
    GUISetting* settings = gui()->guiSetting;
    ASSERT_TRUE(settings->isShown());
    EXPECT_TRUE(settings->getImage(GUISetting::TAG_FEEDBACK)->isVisible());
    EXPECT_FALSE(settings->getImage(GUISetting::TAG_RESUME)->isVisible());
    tap(settings->getImage(GUISetting::TAG_MUSIC_ON));
    tap(settings->getImage(GUISetting::TAG_OK));
    EXPECT_FALSE(settings->isShown());
    EXPECT_FALSE(keel::KeyValueStore::getInstance()->getBool("CanPlayBackgroundMusic", true));
    EXPECT_EQ(game()->getState(), GameState::NONE);

    // Map 5 from its node and its bar: no introduction, the battle runs at once.
    tap(overlay()->getImage(ContainerWorldMap::TAG_NODE + 5));
    EXPECT_EQ(selectedMap(), "6");
    tap(gui()->guiMapInfo->getSheetAnimations().front().get());
    waitForTheDoors();
    ASSERT_EQ(game()->getState(), GameState::PLAYING);

    // In battle: the pause menu pauses, resume resumes; the switches show what was stored.
    tap(hud()->btnSetting);
    ASSERT_TRUE(settings->isShown());
    EXPECT_EQ(game()->getState(), GameState::PAUSED);
    EXPECT_TRUE(settings->getImage(GUISetting::TAG_RESUME)->isVisible());
    EXPECT_FALSE(settings->getImage(GUISetting::TAG_FEEDBACK)->isVisible());
    EXPECT_TRUE(settings->getImage(GUISetting::TAG_MUSIC_OFF)->isVisible());
    tap(settings->getImage(GUISetting::TAG_SOUND_ON));
    tap(settings->getImage(GUISetting::TAG_RESUME));
    EXPECT_EQ(game()->getState(), GameState::PLAYING);
    EXPECT_FALSE(keel::KeyValueStore::getInstance()->getBool("CanPlaySound", true));
    const float played = battle()->timePlay;
    headless.advance(0.5F);
    EXPECT_GT(battle()->timePlay, played);

    // Paused with the HUD's button first: the dialog leaves it paused.
    tap(hud()->btnPlay);
    ASSERT_EQ(game()->getState(), GameState::PAUSED);
    tap(hud()->btnSetting);
    tap(settings->getImage(GUISetting::TAG_CLOSE));
    EXPECT_EQ(game()->getState(), GameState::PAUSED);

    // The back key in battle asks whether to leave.
    headless.keyRelease(keel::KeyCode::BACK);
    EXPECT_TRUE(gui()->guiExitGame->isShown());
    tap(gui()->guiExitGame->getImage(GUIExitGame::TAG_CANCEL));

    // Exit from the pause menu goes home.
    tap(hud()->btnSetting);
    tap(settings->getImage(GUISetting::TAG_EXIT));
    EXPECT_TRUE(gui()->guiWorldMap->isShown());
    EXPECT_EQ(game()->getState(), GameState::NONE);
}

}  // namespace
