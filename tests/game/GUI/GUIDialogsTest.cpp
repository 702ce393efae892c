#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FlowScreens.h"
#include "GUI/GUIManager.h"
#include "Game/GameUtility.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "app/Application.h"

namespace {

// --- rate --------------------------------------------------------------------------------

TEST_F(FlowScreens, RateOpensTheStoreOnceAndForLaterNothingIsStored)
{
    boot();
    GUIRate* rate = gui()->guiRate.get();
    rate->showGUI();
    const std::vector<std::string> texts = labelTexts(rate);
    EXPECT_EQ(texts, (std::vector<std::string>{GameUtility::getGameName(), HLocalizedString("MESSAGE_RATE", "")}));
    // The message wraps inside the dialog.
    EXPECT_LE(rate->getLabels()[1]->getBoundingBox().size.width,
              rate->getImage(GUIRate::TAG_DIALOG)->getWidth() - 80.0F);
    // Beside the dialog nothing happens.
    headless.tapDesign(keel::Vec2(15.0F, 15.0F));
    EXPECT_TRUE(rate->isShown());
    device->take();

    tapNode(rate->getImage(GUIRate::TAG_LATER));
    EXPECT_FALSE(rate->isShown());
    EXPECT_TRUE(device->take().empty());
    EXPECT_FALSE(CrossPlatform::getBoolForKey("Rate", false));

    rate->showGUI();
    heard();
    tapNode(rate->getImage(GUIRate::TAG_RATE));
    EXPECT_FALSE(rate->isShown());
    EXPECT_EQ(device->take(), std::vector<std::string>{"rate"});
    EXPECT_TRUE(CrossPlatform::getBoolForKey("Rate", false));
    EXPECT_EQ(heard(), std::vector<std::string>{"effect Audio/BtnTouch.wav"});
}

// Both message dialogs: the title 70 under the dialog's top edge, the message on its centre and
// the two buttons side by side 150 under the centre, in both window shapes.
TEST_F(FlowScreens, RateAndExitDialogsLayTheirTextsAndButtonsOutOnTheDialog)
{
    const struct {
        const char* name;
        bool rate;  // the rate dialog, else the exit confirmation
        int left;   // tag of the button left of the centre line
        int right;  // and right of it
        float gap;  // from the centre line to each
    } dialogs[] = {{"rate", true, GUIRate::TAG_LATER, GUIRate::TAG_RATE, 20.0F},
                   {"exit", false, GUIExitGame::TAG_OK, GUIExitGame::TAG_CANCEL, 5.0F}};
    boot();
    for (const auto& [w, h] : {std::make_pair(1280, 720), std::make_pair(1024, 768)}) {
        useWindow(w, h);
        for (const auto& d : dialogs) {
            SCOPED_TRACE(std::string(d.name) + " " + std::to_string(h));
            HBaseGUI* screen = nullptr;
            if (d.rate) {
                gui()->guiRate->showGUI();
                screen = gui()->guiRate.get();
            } else {
                gui()->guiExitGame->showGUI("Leave?");
                screen = gui()->guiExitGame.get();
            }
            const keel::Rect dialog = screen->getImage(0)->getBoundingBox();
            EXPECT_NEAR(dialog.getMidX(), visible().width / 2.0F, 0.01F);
            EXPECT_NEAR(dialog.getMidY(), visible().height / 2.0F, 0.01F);
            const keel::Rect title = screen->getLabels()[0]->getBoundingBox();
            EXPECT_NEAR(title.getMidX(), dialog.getMidX(), 0.01F);
            EXPECT_NEAR(title.getMaxY(), dialog.getMaxY() - 70.0F, 0.01F);
            EXPECT_EQ(screen->getLabels()[1]->getPosition(), keel::Vec2(dialog.getMidX(), dialog.getMidY()));
            const keel::Rect left = screen->getImage(d.left)->getBoundingBox();
            const keel::Rect right = screen->getImage(d.right)->getBoundingBox();
            EXPECT_NEAR(left.getMaxX(), dialog.getMidX() - d.gap, 0.01F);
            EXPECT_NEAR(right.getMinX(), dialog.getMidX() + d.gap, 0.01F);
            EXPECT_NEAR(left.getMidY(), dialog.getMidY() - 150.0F, 0.01F);
            EXPECT_NEAR(right.getMidY(), dialog.getMidY() - 150.0F, 0.01F);
            screen->hideGUI(false);
        }
    }
}

// --- exit ----------------------------------------------------------------------------------

TEST_F(FlowScreens, ExitAsksSilentlyAndOkEndsTheMainLoopWithCodeZero)
{
    boot();
    GUIExitGame* exit = gui()->guiExitGame.get();
    exit->showGUI("Leave?");
    EXPECT_EQ(exit->getParent(), HLayerMgr::getInstance()->getLayer(2));
    EXPECT_EQ(labelTexts(exit), (std::vector<std::string>{HLocalizedString("TITLE_ANNOUNCEMENT", ""), "Leave?"}));
    heard();
    tapNode(exit->getImage(GUIExitGame::TAG_CANCEL));
    EXPECT_FALSE(exit->isShown());
    EXPECT_FALSE(headless.app().isQuitRequested());

    exit->showGUI("Leave now?");
    EXPECT_EQ(labelTexts(exit).back(), "Leave now?");
    tapNode(exit->getImage(GUIExitGame::TAG_OK));
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(headless.app().isQuitRequested());
    // The loop that the program runs returns at once with the code the program exits with.
    EXPECT_EQ(headless.app().run(), 0);
}

// --- get health ---------------------------------------------------------------------------

TEST_F(FlowScreens, GetHealthBlinksWaitsFadesAndThenTakesNoTouch)
{
    boot();
    playMap(5);
    GUIGetHealth* offer = gui()->guiGetHealth.get();
    offer->showGUI();
    EXPECT_EQ(offer->getParent(), HLayerMgr::getInstance()->getLayer(3));
    // Its origin at (525, H − 120), the button under the picture.
    EXPECT_EQ(offer->getPosition(), keel::Vec2(525.0F, visible().height - 120.0F));
    HImage* ok = offer->getImage(GUIGetHealth::TAG_OK);
    EXPECT_LT(worldCentre(ok).y, worldCentre(offer->getImage(GUIGetHealth::TAG_BACKGROUND)).y);

    // Three blinks in the first second: hidden for part of each third.
    int hiddenFrames = 0;
    for (int frame = 0; frame < 60; ++frame) {
        headless.step();
        hiddenFrames += offer->isVisible() ? 0 : 1;
    }
    EXPECT_GT(hiddenFrames, 20);
    EXPECT_LT(hiddenFrames, 40);
    headless.advance(0.1F);
    EXPECT_TRUE(offer->isVisible());
    headless.advance(2.8F);  // waiting: fully there
    EXPECT_EQ(ok->getDisplayedOpacity(), 255);
    headless.advance(1.1F);  // half-way through the fade, the picture and the button with it
    EXPECT_NEAR(ok->getDisplayedOpacity(), 128, 12);
    EXPECT_NEAR(offer->getImage(GUIGetHealth::TAG_BACKGROUND)->getDisplayedOpacity(), 128, 12);
    headless.advance(1.0F);
    EXPECT_TRUE(offer->isShown());
    EXPECT_EQ(offer->getOpacity(), 0);
    // Gone from sight, it no longer catches a tap meant for the battlefield.
    device->take();
    tapNode(ok);
    EXPECT_TRUE(device->take().empty());
    EXPECT_TRUE(offer->isShown());

    // Shown again, it blinks afresh and its button asks for the health video.
    device->videoShows = true;
    offer->showGUI();
    EXPECT_EQ(offer->getOpacity(), 255);
    headless.advance(1.5F);
    tapNode(ok);
    EXPECT_EQ(device->take(), (std::vector<std::string>{"interstitial", "video rewardedVideoHealth"}));
    EXPECT_FALSE(offer->isShown());
    EXPECT_EQ(game()->getState(), GameState::PAUSED);
    EXPECT_EQ(game()->rewardType, 2);
}

// --- money and health tutorial -------------------------------------------------------------

TEST_F(FlowScreens, TutorialPointsAtMoneyThenHealthThenLeadsOn)
{
    boot();
    for (const bool infoPending : {true, false}) {
        CrossPlatform::setBoolForKey("InfoTower0", infoPending);
        game()->clearMap();
        game()->enterMap(0);
        GUIMoneyHealthTutorial* tutorial = gui()->guiMoneyHealthTutorial.get();
        if (!infoPending) {
            // The first entry showed it; here it is shown again by hand, as the entry does.
            game()->setState(GameState::PAUSED);
            tutorial->showGUI();
        }
        ASSERT_TRUE(tutorial->isShown());
        const auto& images = tutorial->getImages();
        ASSERT_EQ(images.size(), 4U);  // backdrop, popup, arrow, next
        const HImage* popup = images[1].get();
        const HImage* arrow = images[2].get();
        const struct {
            const char* text;
            float arrowX;
        } steps[] = {{"Touch here to get\nmore money", 287.0F}, {"Touch here to get\nmore health", 436.0F}};
        for (const auto& step : steps) {
            EXPECT_EQ(labelTexts(tutorial), std::vector<std::string>{step.text});
            EXPECT_FLOAT_EQ(arrow->getPositionX(), step.arrowX);
            // The arrow stands on the popup's top edge, 10 into it.
            EXPECT_NEAR(arrow->getBoundingBox().getMinY(), popup->getBoundingBox().getMaxY() - 10.0F, 0.01F);
            EXPECT_EQ(game()->getState(), GameState::PAUSED);
            tapNode(tutorial->getImage(GUIMoneyHealthTutorial::TAG_NEXT));
        }
        EXPECT_FALSE(tutorial->isShown());
        EXPECT_EQ(gui()->guiGunInfo->isShown(), infoPending);
        EXPECT_EQ(game()->getState(), infoPending ? GameState::PAUSED : GameState::PLAYING);
        EXPECT_FALSE(CrossPlatform::getBoolForKey("InfoTower0", true));
        gui()->guiGunInfo->hideGUI(false);
    }
}

TEST_F(FlowScreens, TutorialPopupSitsUnderTheHudsTopBarInBothShapes)
{
    boot();
    // Every showing lays the popup out for the window as it is then.
    for (const auto& [w, h] : {std::make_pair(1024, 768), std::make_pair(1280, 720)}) {
        useWindow(w, h);
        GUIMoneyHealthTutorial* tutorial = gui()->guiMoneyHealthTutorial.get();
        tutorial->showGUI();
        const keel::Rect popup = tutorial->getImages()[1]->getBoundingBox();
        EXPECT_NEAR(popup.getMinX(), 200.0F, 0.01F) << h;
        EXPECT_NEAR(popup.getMaxY(), visible().height - 90.0F, 0.01F) << h;
        const keel::Rect next = tutorial->getImage(GUIMoneyHealthTutorial::TAG_NEXT)->getBoundingBox();
        EXPECT_TRUE(popup.containsPoint(next.origin)) << h;
        EXPECT_EQ(tutorial->getImage(GUIMoneyHealthTutorial::TAG_BACKDROP)->getBoundingBox().size, visible()) << h;
    }
}

}  // namespace
