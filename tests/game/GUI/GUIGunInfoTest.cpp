/*
 * Drives the pop-up that introduces turret kinds, from a running battle and through real taps on
 * its close button. Each test enters a battle, has the pop-up shown by the battle's start or by
 * calling showGUI with a list of kinds, then reads its labels, pictures and positions. The list is
 * a queue of pages: a tap on close moves to the next kind, and the tap on the last one hides the
 * pop-up and sets the paused game to PLAYING. The fixture's expectShowsKind holds the checks
 * shared by the paging tests.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../StandInPictures.h"
#include "BattleScreens.h"
#include "Data/DataTower.h"
#include "GUI/GUIGunInfo.h"
#include "Halyard/Utility/HLocalizedString.h"

namespace {

using keel::Vec2;

class GUIGunInfoTest : public BattleScreens {
protected:
    GUIGunInfo* info() { return gui()->guiGunInfo; }
    HImage* closeButton() { return info()->getImage(GUIGunInfo::TAG_CLOSE); }

    // The pop-up shows kind t: its name, its description, the pictures of its five levels and
    // a glowing copy of the HUD's button of the kind lying exactly over the real one.
    void expectShowsKind(int t)
    {
        EXPECT_EQ(info()->idTower, t);
        EXPECT_EQ(info()->labelTitle->getString(), record(t, 0)->getName());
        EXPECT_EQ(info()->labelInfo->getString(), HLocalizedString(("INFO_TOWER_" + std::to_string(t)).c_str(), ""));
        const std::vector<keel::Ref<HImage>>& shown = info()->containerTowers->getImages();
        // Two pictures per level, then the button copy and its glow: 2 * 5 + 2 = 12. The indexing
        // below relies on this count, so a mismatch leaves the helper here, though the calling
        // test goes on.
        ASSERT_EQ(shown.size(), 2U * GUIGunInfo::LEVEL_COUNT + 2U);
        for (int level = 0; level < GUIGunInfo::LEVEL_COUNT; ++level) {
            // The turret is the second picture of each pair, so levels 0 to 4 sit at indices 1, 3,
            // 5, 7 and 9.
            const HImage* turret = shown[static_cast<size_t>(2 * level + 1)];
            EXPECT_EQ(turret->getContentSize(), HImage::create(record(t, level)->getImg().c_str())->getContentSize());
            EXPECT_FLOAT_EQ(turret->getScaleX(), 1.1F);
        }
        // The levels stand in a row, 148 apart.
        EXPECT_FLOAT_EQ(shown[3]->getPositionX() - shown[1]->getPositionX(), 148.0F);
        // The copy hangs in the pop-up and the real button in the HUD, so they are compared
        // through onScreen and not by their raw positions.
        const Vec2 copy = onScreen(shown[shown.size() - 2]);
        const Vec2 glow = onScreen(shown.back());
        const auto& kinds = hud()->listWeapon;
        // listWeapon and listBtnTower run in parallel: the place of the kind in the first picks
        // its button in the second. A kind that is not offered gives index == size, which the next
        // check stops before it is used.
        const size_t index = static_cast<size_t>(std::find(kinds.begin(), kinds.end(), t) - kinds.begin());
        ASSERT_LT(index, kinds.size());
        const Vec2 real = onScreen(hud()->listBtnTower[index]);
        EXPECT_NEAR(copy.x, real.x, 1e-3F);
        EXPECT_NEAR(copy.y, real.y, 1e-3F);
        EXPECT_EQ(glow, copy);
    }
};

TEST_F(GUIGunInfoTest, MapZeroIntroducesTwoKindsPageByPageAndTheLastCloseStartsTheBattle)
{
    CrossPlatform::setBoolForKey("CanShowMoneyHealthTutorial", false);
    CrossPlatform::setBoolForKey("CanShowTutorial", false);
    enterBattle(0, {}, true);
    ASSERT_TRUE(info()->isShown());
    EXPECT_EQ(game()->getState(), GameState::PAUSED);
    expectShowsKind(0);

    tapAt(onScreen(closeButton()));
    EXPECT_TRUE(info()->isShown());
    EXPECT_EQ(game()->getState(), GameState::PAUSED);
    expectShowsKind(1);
    EXPECT_EQ(plays("Audio/BtnTouch.wav"), 1);

    headless.advance(0.3F);
    // Closing the first page must not start the battle, so after 0.3 s the zoom is still
    // untouched.
    EXPECT_FLOAT_EQ(gui()->guiBackground->scrollView->getZoomScale(), 1.0F);
    tapAt(onScreen(closeButton()));
    EXPECT_FALSE(info()->isShown());
    EXPECT_EQ(game()->getState(), GameState::PLAYING);
    headless.advance(1.0F);
    EXPECT_GT(gui()->guiBackground->scrollView->getZoomScale(), 1.0F);  // the opening zoom runs
}

TEST_F(GUIGunInfoTest, AListOfTwoShowsEachInTurnAndTheArrowPointsAtTheKindsButton)
{
    enterBattle(9);  // offers every kind
    // Paused by hand because showGUI is called directly here; the PLAYING at the end then has to
    // come from the last close.
    game()->setState(GameState::PAUSED);
    info()->showGUI({2, 5});
    expectShowsKind(2);
    const float width = HUtility::getVisibleSize().width;
    // The arrow moves 95 to the left per kind: 2 * 95 + 130 = 320 from the right edge for kind 2,
    // and 605 for kind 5.
    EXPECT_FLOAT_EQ(info()->imgTriangle->getPositionX(), width - (2 * 95 + 130));
    tapAt(onScreen(closeButton()));
    expectShowsKind(5);
    EXPECT_FLOAT_EQ(info()->imgTriangle->getPositionX(), width - (5 * 95 + 130));
    tapAt(onScreen(closeButton()));
    EXPECT_FALSE(info()->isShown());
    EXPECT_EQ(game()->getState(), GameState::PLAYING);
}

TEST_F(GUIGunInfoTest, TheBoardItsArrowTextsAndLevelsStandWhereTheLayoutPutsThem)
{
    enterBattle(9);
    game()->setState(GameState::PAUSED);
    info()->showGUI({1});
    const auto manifest = halyard_test::readPictureManifest();
    const keel::Size board = manifest.at("GUI/GUIGunInfo/bg.png").size;
    const keel::Size arrow = manifest.at("GUI/GUIGunInfo/triangle.png").size;
    const keel::Size close = manifest.at("GUI/GUISetting/btn_close.png").size;
    const keel::Size visible = HUtility::getVisibleSize();
    // With positions taken at picture centres, the board's right edge is 20 in from the screen's
    // and its bottom edge 160 up.
    const Vec2 atBoard(visible.width - board.width / 2.0F - 20.0F, board.height / 2.0F + 160.0F);
    EXPECT_EQ(info()->imgBg->getPosition(), atBoard);
    // Kind 1 puts the arrow 225 from the right edge. Its top reaches 10 into the board, so the two
    // overlap without a gap.
    EXPECT_EQ(info()->imgTriangle->getPosition(),
              Vec2(visible.width - (1 * 95 + 130), atBoard.y - board.height / 2.0F - arrow.height / 2.0F + 10.0F));
    EXPECT_EQ(info()->labelTitle->getPosition(), atBoard + Vec2(0, 130));
    EXPECT_FLOAT_EQ(info()->labelTitle->getScaleX(), 1.3F);
    EXPECT_EQ(info()->labelInfo->getPosition(), Vec2(visible.width - board.width / 2.0F, atBoard.y + 30.0F));
    EXPECT_EQ(info()->labelInfo->getHorizontalAlignment(), keel::TextHAlignment::LEFT);
    EXPECT_EQ(closeButton()->getPosition(), atBoard + Vec2(board.width / 2.0F - close.width / 2.0F - 20.0F,
                                                           board.height / 2.0F - close.height / 2.0F - 20.0F));
    // The five levels in a row under the board's middle, from 100 in for kinds 1 and 3.
    EXPECT_EQ(info()->containerTowers->getPosition(), atBoard);
    const std::vector<keel::Ref<HImage>>& shown = info()->containerTowers->getImages();
    ASSERT_GE(shown.size(), 2U * GUIGunInfo::LEVEL_COUNT);
    for (size_t i = 0; i < 2U * GUIGunInfo::LEVEL_COUNT; ++i) {
        // The integer division gives both pictures of a level the same x: pictures 0 and 1 stand
        // at 100 from the board's left edge, 2 and 3 at 248, 8 and 9 at 692.
        const float x = -board.width / 2.0F + 100.0F + 148.0F * static_cast<float>(i / 2);
        EXPECT_EQ(shown[i]->getPosition(), Vec2(x, -110)) << "picture " << i;
        EXPECT_FLOAT_EQ(shown[i]->getScaleX(), 1.1F) << "picture " << i;
    }
    // The rest of the kinds start 80 in.
    info()->showGUI({4});
    // The pop-up was not closed before this second showing, so the front picture also tells that
    // the old row was replaced: one left over from kind 1 would still stand at 100.
    EXPECT_FLOAT_EQ(info()->containerTowers->getImages().front()->getPositionX(), -board.width / 2.0F + 80.0F);
}

TEST_F(GUIGunInfoTest, NothingBelowThePopUpReacts)
{
    enterBattle(4);
    game()->setState(GameState::PAUSED);
    info()->showGUI({3});
    for (HImage* below : {hud()->btnSetting, hud()->listBtnTower[0].get()}) {
        tapAt(onScreen(below));
    }
    tapAt({640, 500});  // the dimmed battlefield
    EXPECT_FALSE(gui()->guiSetting->isShown());
    // A silent touch sound shows that neither button took its tap, even where a reaction would
    // leave no other trace in these checks.
    EXPECT_EQ(plays("Audio/BtnTouch.wav"), 0);
    EXPECT_TRUE(info()->isShown());
    EXPECT_EQ(game()->getState(), GameState::PAUSED);
}

TEST_F(GUIGunInfoTest, AnEmptyListShowsNothing)
{
    enterBattle(4);
    info()->showGUI({});
    EXPECT_FALSE(info()->isShown());
}

}  // namespace
