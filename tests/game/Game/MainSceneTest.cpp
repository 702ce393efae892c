/*
 * Drives the game without a window and checks what the player meets at the top level: the order of
 * the layers in the one scene, the drawing surface asked for, the back key and a resized window.
 * Cases on the BootedGame fixture call boot() first, and only then read the scene, the screens and
 * the game state, which they share through singletons. The last case does the opposite: it works
 * before a scene exists, then sets the root scene by hand.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BootedGame.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "MainScene.h"
#include "render/headless/HeadlessBackend.h"

namespace {

TEST_F(BootedGame, TheOneSceneHoldsTheMainLayerUnderFiveLayers)
{
    boot();
    keel::Scene* scene = headless.app().getRunningScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(HLayerMgr::rootScene, scene);
    const auto& children = scene->getChildren();
    // One main layer plus five layers. It is an assertion because the lines below index the
    // children from 0 to 5.
    ASSERT_EQ(children.size(), 6U);
    EXPECT_EQ(children[0].get(), HLayerMgr::getInstance()->mainLayer);
    for (int id = 0; id < 5; ++id) {
        HLayer* layer = HLayerMgr::getInstance()->getLayer(id);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLayerId(), id);
        // Added after the main layer at the same z-order, so drawn above it, in id order.
        EXPECT_EQ(children[static_cast<size_t>(id) + 1].get(), layer);
        EXPECT_EQ(layer->getLocalZOrder(), 0);
    }
    // -1 and 5 lie just outside the valid ids 0 to 4; the lookup answers null rather than reading
    // past the end.
    for (int id : {-1, 5, 100}) {
        EXPECT_EQ(HLayerMgr::getInstance()->getLayer(id), nullptr) << id;
    }
    auto* main = dynamic_cast<MainScene*>(HLayerMgr::getInstance()->mainLayer);
    EXPECT_EQ(main->getColor(), keel::Rgb(0, 0, 0));
    EXPECT_EQ(main->getOpacity(), 255);
    EXPECT_EQ(headless.app().getView().getTitle(), "Halyard");
    EXPECT_DOUBLE_EQ(headless.app().getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(headless.app().getView().getDesignResolutionSize(), keel::Size(1280, 720));
}

TEST(AppDelegateSurface, AsksForEightBitColourDepthTwentyFourAndStencilEight)
{
    AppDelegate delegate;
    // No starting value equals the expected one, so the case passes only if the delegate writes
    // all six fields.
    keel::SurfaceAttributes attributes{5, 6, 5, 0, 16, 0};
    delegate.onSurfaceAttributes(attributes);
    EXPECT_EQ(attributes.red, 8);
    EXPECT_EQ(attributes.green, 8);
    EXPECT_EQ(attributes.blue, 8);
    EXPECT_EQ(attributes.alpha, 8);
    EXPECT_EQ(attributes.depth, 24);
    EXPECT_EQ(attributes.stencil, 8);
}

TEST_F(BootedGame, LayersLetTouchesThrough)
{
    boot();
    for (int id = 0; id < 5; ++id) {
        EXPECT_FALSE(HLayerMgr::getInstance()->getLayer(id)->onTouchBegan(nullptr));
        EXPECT_EQ(
            headless.app().getInputDispatcher().getTouchListenerCountForTarget(HLayerMgr::getInstance()->getLayer(id)),
            0U);
    }
}

TEST_F(BootedGame, BackDuringTheSplashOnlyLogs)
{
    // Passing false leaves the splash on screen, which the next line confirms before the key is
    // released.
    boot(false);
    ASSERT_TRUE(gui()->guiSplash->isShown());
    headless.keyRelease(keel::KeyCode::BACK);
    EXPECT_EQ(headless.log().count("You pressed back button"), 1U);
    EXPECT_FALSE(gui()->guiExitGame->isShown());
}

TEST_F(BootedGame, BackElsewhereAsksWhetherToLeave)
{
    boot();
    // On the world map, in a battle, on the win screen, on the lose screen.
    const struct {
        const char* where;
        void (*go)(GameManager* game);
    } places[] = {{"world map", [](GameManager*) {}},
                  {"battle", [](GameManager* game) { game->enterMap(5); }},
                  {"win", [](GameManager* game) { game->endGame(5, true); }},
                  {"lose", [](GameManager* game) {
                       // The places run in order on one game, and the win before this one has
                       // already ended map 5, so a new battle has to start before it can be lost.
                       game->replayGame();
                       game->endGame(5, false);
                   }}};
    for (const auto& place : places) {
        place.go(game());
        // Closes the dialog left by the previous place; otherwise it would still be shown and the
        // check below would prove nothing about this key release.
        gui()->guiExitGame->hideGUI(false);
        headless.keyRelease(keel::KeyCode::BACK);
        ASSERT_TRUE(gui()->guiExitGame->isShown()) << place.where;
        // The dialog asks the localized question, not its key.
        std::vector<std::string> texts;
        for (const auto& label : gui()->guiExitGame->getLabels()) {
            texts.push_back(label->getString());
        }
        // A missing text reads as its key, so the inequality makes sure a real question is being
        // searched for among the labels.
        const std::string question = HLocalizedString("MESSAGE_CONFIRM_EXIT_GAME", "");
        EXPECT_NE(question, "MESSAGE_CONFIRM_EXIT_GAME");
        EXPECT_NE(std::find(texts.begin(), texts.end(), question), texts.end()) << place.where;
    }
    EXPECT_TRUE(gui()->guiLose->isShown());
}

TEST_F(BootedGame, OtherKeysAreIgnored)
{
    boot();
    for (keel::KeyCode code : {keel::KeyCode::ENTER, keel::KeyCode::SPACE, keel::KeyCode::LEFT, keel::KeyCode::OTHER}) {
        headless.keyPress(code);
        headless.keyRelease(code);
    }
    headless.keyPress(keel::KeyCode::BACK);  // pressing is not releasing
    EXPECT_FALSE(gui()->guiExitGame->isShown());
    EXPECT_EQ(headless.log().count("You pressed back button"), 0U);
}

TEST_F(BootedGame, AResizedWindowRelaysTheMainLayer)
{
    boot();
    auto* main = dynamic_cast<MainScene*>(HLayerMgr::getInstance()->mainLayer);
    EXPECT_EQ(main->getContentSize(), keel::Size(1280, 720));
    headless.app().resizeWindow(keel::Size(1024, 768));
    // The design width stays 1280 and the height follows the window's shape: 1280 × 768 / 1024 =
    // 960.
    EXPECT_EQ(main->getContentSize(), keel::Size(1280, 960));
}

TEST(GUIManagerBeforeTheScene, OrientationChangeDoesNothing)
{
    keel::test::HeadlessApp headless;
    GUIManager::getInstance()->updateOrientationChanged();
    EXPECT_EQ(HLayerMgr::rootScene, nullptr);
    EXPECT_FALSE(GUIManager::getInstance()->guiControl->isShown());
    // The layer manager was not made early: made now, its five layers land in the scene.
    keel::Ref<keel::Scene> scene = keel::Scene::create();
    // Must come before the first getInstance(), which adds the layers to whatever scene is set
    // here.
    HLayerMgr::rootScene = scene.get();
    ASSERT_NE(HLayerMgr::getInstance(), nullptr);
    EXPECT_EQ(scene->getChildren().size(), 5U);
    // The local reference gives up the scene when the case ends, so the static must not go on
    // pointing at it.
    HLayerMgr::rootScene = nullptr;
}

}  // namespace
