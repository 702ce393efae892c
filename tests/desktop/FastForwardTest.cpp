// The fast-forward key: F switches a running battle between normal and fast speed and back;
// it does nothing outside a battle, and the next battle starts at normal speed.
#include <gtest/gtest.h>

#include "../game/Game/BootedGame.h"
#include "Battle/ObjectManager.h"
#include "FastForward.h"
#include "Game/GameState.h"

namespace {

class FastForwardTest : public BootedGame {
protected:
    float speed() { return ObjectManager::getInstance()->getRatioSpeed(); }
    void pressF()
    {
        headless.keyPress(keel::KeyCode::F);
        headless.keyRelease(keel::KeyCode::F);
    }
};

TEST_F(FastForwardTest, FSwitchesTheRunningBattleAndTheNextStartsAtNormalSpeed)
{
    boot();
    FastForward::install();
    FastForward::install();  // once only: a second press would undo the first
    pressF();                // on the world map
    EXPECT_EQ(speed(), ObjectManager::RATIO_SPEED_NORMAL);

    game()->enterMap(1);
    ASSERT_TRUE(gui()->guiControl->isShown());
    pressF();
    EXPECT_EQ(speed(), ObjectManager::RATIO_SPEED_FAST);
    // Other keys leave it alone.
    headless.keyRelease(keel::KeyCode::SPACE);
    EXPECT_EQ(speed(), ObjectManager::RATIO_SPEED_FAST);
    // Paused (the settings dialog) the switch still holds for when the battle goes on.
    game()->setState(GameState::PAUSED);
    pressF();
    EXPECT_EQ(speed(), ObjectManager::RATIO_SPEED_NORMAL);
    game()->setState(GameState::PLAYING);
    pressF();
    EXPECT_EQ(speed(), ObjectManager::RATIO_SPEED_FAST);

    // Once the battle is over the key does nothing; the next battle starts at normal speed.
    game()->endGame(1, false);
    EXPECT_FALSE(FastForward::toggle());
    game()->enterMap(1);
    EXPECT_EQ(speed(), ObjectManager::RATIO_SPEED_NORMAL);
    pressF();
    EXPECT_EQ(speed(), ObjectManager::RATIO_SPEED_FAST);
}

TEST_F(FastForwardTest, TheKeyComesBackAfterTheEngineIsReset)
{
    boot();
    FastForward::install();
    headless.app().getInputDispatcher().removeAllListeners();
    FastForward::install();
    game()->enterMap(1);
    pressF();
    EXPECT_EQ(speed(), ObjectManager::RATIO_SPEED_FAST);
}

}  // namespace
