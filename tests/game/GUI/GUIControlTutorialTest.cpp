#include <string>

#include <gtest/gtest.h>

#include "BattleScreens.h"
#include "GUI/GUIControl.h"

namespace {

using keel::Vec2;

class GUIControlTutorialTest : public BattleScreens {
protected:
    // Map 0 for the first time, its other introductions seen: only the tutorial runs.
    void enterFirstMap()
    {
        CrossPlatform::setBoolForKey("CanShowMoneyHealthTutorial", false);
        CrossPlatform::setBoolForKey("InfoTower0", false);
        enterBattle(0, {}, true);
    }
    std::string text() { return hud()->lblTutorial->getString(); }
    keel::ScrollView* scroll() { return gui()->guiBackground->scrollView; }
};

TEST_F(GUIControlTutorialTest, TheFirstMapTeachesDraggingAndUpgradingOneGunAndThenNeverAgain)
{
    enterFirstMap();
    ASSERT_TRUE(hud()->isTutorial);
    ASSERT_TRUE(hud()->imgHand);
    EXPECT_EQ(hud()->imgHand->getParent(), layer(3));
    EXPECT_FALSE(hud()->imgHand->isVisible());
    EXPECT_EQ(hud()->getImage(GUIControl::TAG_TOWER + 1)->getOpacity(), GUIControl::DIMMED);

    // The text stands at the right, above the bottom bar, twice the font's size.
    const keel::Size visible = HUtility::getVisibleSize();
    EXPECT_EQ(hud()->lblTutorial->getParent(), layer(3));
    EXPECT_EQ(hud()->lblTutorial->getPosition(), Vec2(visible.width - 10.0F, 100.0F));
    EXPECT_EQ(hud()->lblTutorial->getAnchorPoint(), Vec2(1.0F, 0.0F));
    EXPECT_FLOAT_EQ(hud()->lblTutorial->getScaleX(), 2.0F);

    // The hand appears when the opening zoom ends and sweeps from the first tower button to the
    // middle of the screen in 2 s, again and again; the text blinks.
    headless.advance(2.05F);
    ASSERT_TRUE(hud()->imgHand->isVisible());
    EXPECT_EQ(text(), "Drag out towers");
    EXPECT_EQ(hud()->imgHand->getAnchorPoint(), Vec2(1.0F, 1.0F));
    EXPECT_EQ(hud()->imgHand->getLocalZOrder(), 2);
    const Vec2 from = onScreen(hud()->getImage(GUIControl::TAG_TOWER));
    const Vec2 middle(visible.width / 2.0F, visible.height / 2.0F);
    const Vec2 start = hud()->imgHand->getPosition();
    EXPECT_LT(start.distance(from), 0.05F * from.distance(middle));
    headless.advance(1.0F);
    const Vec2 halfway = hud()->imgHand->getPosition();
    EXPECT_NEAR(halfway.x, (from.x + middle.x) / 2.0F, 0.05F * from.distance(middle));
    EXPECT_NEAR(halfway.y, (from.y + middle.y) / 2.0F, 0.05F * from.distance(middle));
    EXPECT_LT(hud()->lblTutorial->getOpacity(), 200);

    // The map is locked, no button of the HUD reacts, and only the first kind can be dragged.
    headless.advance(0.25F);
    const Vec2 view = scroll()->getContentOffset();
    down({640, 400});
    move({500, 300});
    up({500, 300});
    EXPECT_EQ(scroll()->getContentOffset(), view);
    for (HImage* button : {hud()->btnPlay, hud()->btnSetting, hud()->getImage(GUIControl::TAG_MONEY)}) {
        tapAt(onScreen(button));
    }
    EXPECT_EQ(plays("Audio/BtnTouch.wav"), 0);
    EXPECT_EQ(game()->getState(), GameState::PLAYING);
    EXPECT_FALSE(gui()->guiSetting->isShown());
    const Vec2 spot = findSpot(0, true, {20, 20});
    dragTower(1, spot);
    EXPECT_TRUE(battle()->listTower.empty());

    // After the first drop the hand bobs over the new tower.
    dragTower(0, spot);
    ASSERT_EQ(battle()->listTower.size(), 1U);
    EXPECT_EQ(text(), "Touch here to upgrade");
    EXPECT_NEAR(hud()->imgHand->getPositionX(), screenOfMap(spot).x, 0.5F);
    EXPECT_NEAR(hud()->imgHand->getPositionY(), screenOfMap(spot).y, 0.5F);
    // It bobs 20 units up in half a second and back.
    headless.advance(0.25F);
    EXPECT_NEAR(hud()->imgHand->getPositionY(), screenOfMap(spot).y + 10.0F, 1.5F);
    headless.advance(0.25F);
    EXPECT_NEAR(hud()->imgHand->getPositionY(), screenOfMap(spot).y + 20.0F, 1.5F);
    headless.advance(0.5F);
    EXPECT_NEAR(hud()->imgHand->getPositionY(), screenOfMap(spot).y, 1.5F);

    // Touching it opens the panel, and the hand points at the upgrade button; nothing but the
    // upgrade reacts there.
    Tower* tower = battle()->listTower[0];
    tapAt(screenOfMap(spot));
    GUIUpgradeTower* panel = gui()->guiUpgradeTower;
    ASSERT_TRUE(panel->isShown());
    HImage* upgrade = panel->getImage(GUIUpgradeTower::TAG_UPGRADE);
    EXPECT_EQ(hud()->imgHand->getPosition(), onScreen(upgrade));
    for (int frame = 0; frame < 600 && tower->state != Tower::STATE_READY; ++frame) {
        headless.step();
    }
    ASSERT_EQ(tower->state, Tower::STATE_READY);
    headless.step();
    tapAt(onScreen(panel->getImage(GUIUpgradeTower::TAG_SELL)));
    EXPECT_EQ(battle()->listTower.size(), 1U);
    tapAt(screenOfMap(spot + Vec2(200, 0)));  // bare ground leaves the panel up in the tutorial
    EXPECT_TRUE(panel->isShown());

    const int money = hud()->getMoney();
    tapAt(onScreen(upgrade));
    EXPECT_EQ(tower->state, Tower::STATE_UPGRADING);
    EXPECT_EQ(hud()->getMoney(), money - static_cast<int>(record(0, 0)->getCostUpgrade()));

    // The first upgrade ends the tutorial for good.
    EXPECT_FALSE(hud()->isTutorial);
    EXPECT_FALSE(hud()->imgHand);
    EXPECT_FALSE(hud()->lblTutorial);
    EXPECT_EQ(layer(3)->getChildrenCount(), 0U);
    EXPECT_FALSE(CrossPlatform::getBoolForKey("CanShowTutorial", true));
    EXPECT_EQ(hud()->getImage(GUIControl::TAG_TOWER + 1)->getOpacity(), 255);
    headless.advance(0.3F);
    down({640, 400});
    move({500, 300});
    up({500, 300});
    EXPECT_NE(scroll()->getContentOffset(), view);  // the map moves again

    game()->goHome();
    game()->enterMap(0);
    EXPECT_FALSE(hud()->isTutorial);
    EXPECT_FALSE(hud()->imgHand);
}

TEST_F(GUIControlTutorialTest, TheIntroductionsHideTheHandAndLeavingMapZeroTakesItAway)
{
    CrossPlatform::setBoolForKey("CanShowMoneyHealthTutorial", false);
    enterBattle(0, {}, true);  // the tower information comes first
    ASSERT_TRUE(gui()->guiGunInfo->isShown());
    ASSERT_TRUE(hud()->isTutorial);
    EXPECT_FALSE(hud()->imgHand->isVisible());
    for (int page = 0; page < 2; ++page) {
        tapAt(onScreen(gui()->guiGunInfo->getImage(GUIGunInfo::TAG_CLOSE)));
        headless.advance(0.3F);
    }
    headless.advance(2.0F);
    EXPECT_TRUE(hud()->imgHand->isVisible());  // shown when the zoom the close started ends

    // Leaving the battle hides the hand with the HUD; another map removes it.
    game()->goHome();
    EXPECT_FALSE(hud()->imgHand->isVisible());
    halyard_test::writeStandInPictures(pictures, {"Map/Map5/ground.png", "Map/Map5/mesh.png"});
    game()->enterMap(5);
    EXPECT_FALSE(hud()->isTutorial);
    EXPECT_FALSE(hud()->imgHand);
    EXPECT_EQ(layer(3)->getChildrenCount(), 0U);
    EXPECT_TRUE(scroll()->isTouchEnabled());
}

}  // namespace
