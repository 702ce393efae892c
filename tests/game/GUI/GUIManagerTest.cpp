/*
 * Checks the rules that hold for every screen GUIManager owns, whatever the screen shows. One test
 * looks at the screens as the manager creates them, before any is shown. The other two walk the
 * table from showCases, which pairs each screen with a call that shows it, its layer and whether
 * its layout follows the window. The resize test flattens a screen's node tree into numbers with
 * layoutOf and compares the result across window shapes. Before each table-driven showing the
 * tests wait until no background image load is left.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../Game/BootedGame.h"
#include "GUI/GUIManager.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HUtility.h"
#include "HeadlessApp.h"

namespace {

// Every screen of the registry, in creation order.
std::vector<HBaseGUI*> allScreens(GUIManager* gui)
{
    // A screen added to the manager has to be added here and to showCases by hand, and the count
    // of 16 below raised; otherwise these tests pass without looking at it.
    return {gui->guiBackground.get(), gui->guiControl.get(),    gui->guiUpgradeTower.get(),
            gui->guiSetting.get(),    gui->guiWorldMap.get(),   gui->guiWin.get(),
            gui->guiLose.get(),       gui->guiLoadingMap.get(), gui->guiSplash.get(),
            gui->guiGetHealth.get(),  gui->guiGunInfo.get(),    gui->guiMapInfo.get(),
            gui->guiRate.get(),       gui->guiExitGame.get(),   gui->guiMoneyHealthTutorial.get(),
            gui->guiAds.get()};
}

// A plain TEST with its own HeadlessApp, not the BootedGame fixture: boot() is never called, so
// the screens are seen just as getInstance leaves them.
TEST(GUIManagerRegistry, OneOfEveryScreenMadeOnceAndNothingBuiltOrAttached)
{
    keel::test::HeadlessApp headless;
    GUIManager* gui = GUIManager::getInstance();
    ASSERT_EQ(GUIManager::getInstance(), gui);
    const std::vector<HBaseGUI*> screens = allScreens(gui);
    // The set folds equal pointers together, so one object registered under two names would give
    // 15. A single null would still count as distinct, which is why the loop checks for it
    // separately.
    const std::set<HBaseGUI*> distinct(screens.begin(), screens.end());
    EXPECT_EQ(distinct.size(), 16U);
    for (HBaseGUI* screen : screens) {
        ASSERT_NE(screen, nullptr);
        EXPECT_FALSE(screen->isShown());
        EXPECT_FALSE(screen->isInitialized());
        EXPECT_EQ(screen->getParent(), nullptr);
        EXPECT_EQ(screen->getChildrenCount(), 0U);
        EXPECT_TRUE(screen->getImages().empty());
        EXPECT_TRUE(screen->getLabels().empty());
    }
    // The same objects for the rest of the run.
    EXPECT_EQ(allScreens(GUIManager::getInstance()), screens);
}

struct ShowCase {
    const char* screen;
    // The showGUI methods take different arguments; wrapping each in a function of one shape lets
    // a single loop show them all.
    std::function<HBaseGUI*(GUIManager*)> show;  // shows the screen its usual way, returns it
    int layer;
    // When true, the resize test also demands that the layout changes. When false, that demand is
    // dropped, but a resized screen must still match a fresh showing.
    bool followsWindow;  // its layout depends on the window's shape
};

// Every screen, shown its usual way.
std::vector<ShowCase> showCases()
{
    return {
        {"background",
         [](GUIManager* g) {
             g->guiBackground->showGUI(5);
             return g->guiBackground.get();
         },
         0, true},
        {"control",
         [](GUIManager* g) {
             g->guiControl->showGUI(5);
             return g->guiControl.get();
         },
         2, true},
        {"upgrade tower",
         [](GUIManager* g) {
             g->guiUpgradeTower->showGUI(nullptr);
             return g->guiUpgradeTower.get();
         },
         2, false},
        {"setting",
         [](GUIManager* g) {
             g->guiSetting->showGUI(true);
             return g->guiSetting.get();
         },
         2, true},
        {"world map",
         [](GUIManager* g) {
             g->guiWorldMap->showGUI();
             return g->guiWorldMap.get();
         },
         2, true},
        {"win",
         [](GUIManager* g) {
             g->guiWin->showGUI(0, 10, 2);
             return g->guiWin.get();
         },
         2, true},
        {"lose",
         [](GUIManager* g) {
             g->guiLose->showGUI(0);
             return g->guiLose.get();
         },
         2, true},
        {"loading map",
         [](GUIManager* g) {
             // No completion callback, and one real picture, so this showing starts a background
             // load that outlasts the call. The splash below does the same.
             g->guiLoadingMap->showGUI(nullptr, {"Map/bg.jpg"});
             return g->guiLoadingMap.get();
         },
         3, true},
        {"splash",
         [](GUIManager* g) {
             g->guiSplash->showGUI(nullptr, {"Map/bg.jpg"});
             return g->guiSplash.get();
         },
         3, true},
        {"get health",
         [](GUIManager* g) {
             g->guiGetHealth->showGUI();
             return g->guiGetHealth.get();
         },
         3, true},
        {"gun info",
         [](GUIManager* g) {
             g->guiGunInfo->showGUI({0});
             return g->guiGunInfo.get();
         },
         2, true},
        {"map info",
         [](GUIManager* g) {
             g->guiMapInfo->showGUI(0);
             return g->guiMapInfo.get();
         },
         2, false},  // a bottom bar at the design width
        {"rate",
         [](GUIManager* g) {
             g->guiRate->showGUI();
             return g->guiRate.get();
         },
         2, true},
        {"exit game",
         [](GUIManager* g) {
             g->guiExitGame->showGUI("?");
             return g->guiExitGame.get();
         },
         2, true},
        {"money health tutorial",
         [](GUIManager* g) {
             g->guiMoneyHealthTutorial->showGUI();
             return g->guiMoneyHealthTutorial.get();
         },
         2, true},
        {"ads",
         [](GUIManager* g) {
             g->guiAds->showGUI();
             return g->guiAds.get();
         },
         2, false},
    };
}

TEST_F(BootedGame, EachScreenShowsItselfOnItsLayer)
{
    boot();
    for (const ShowCase& c : showCases()) {
        // One background load at a time: the loading screens' batches end before the next show.
        ASSERT_TRUE(stepUntil([]() { return HUtility::getInstance()->getNumImageAsync() == 0; })) << c.screen;
        // Screens are not hidden between cases, so each one also has to come up while the earlier
        // ones may still be showing.
        HBaseGUI* screen = c.show(gui());
        EXPECT_TRUE(screen->isShown()) << c.screen;
        EXPECT_EQ(screen->getParent(), HLayerMgr::getInstance()->getLayer(c.layer)) << c.screen;
    }
}

// Where everything of a screen stands: position, scale, size and visibility of every node below it.
std::vector<float> layoutOf(const keel::Node* node)
{
    // Seven numbers per node, followed by those of its children, depth first: a node with two leaf
    // children gives 21. Equal vectors therefore also mean the same number of values in the same
    // child order. Positions are relative to the parent.
    std::vector<float> out = {node->getPosition().x,
                              node->getPosition().y,
                              node->getScaleX(),
                              node->getScaleY(),
                              node->getContentSize().width,
                              node->getContentSize().height,
                              node->isVisible() ? 1.0F : 0.0F};
    for (const keel::Ref<keel::Node>& child : node->getChildren()) {
        const std::vector<float> below = layoutOf(child.get());
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// A window reshaped while a screen is up lays that screen out as a fresh showing at the new
// shape would, at 4:3, very wide and taller than wide.
TEST_F(BootedGame, AResizedWindowLaysOutTheShownScreenAsAFreshShowing)
{
    boot();
    const keel::Size shapes[] = {keel::Size(1024, 768), keel::Size(2560, 1080), keel::Size(900, 1600)};
    for (const ShowCase& c : showCases()) {
        for (const keel::Size& shape : shapes) {
            const std::string what = std::string(c.screen) + " at " + std::to_string(static_cast<int>(shape.width)) +
                                     "x" + std::to_string(static_cast<int>(shape.height));
            // The previous round left the window at its own shape. Going back to 1280x720 first
            // gives every round the same starting layout to resize from.
            headless.app().resizeWindow(keel::Size(1280, 720));
            // The last showing may have started a load of its own; it has to end before the screen
            // is shown again.
            ASSERT_TRUE(stepUntil([]() { return HUtility::getInstance()->getNumImageAsync() == 0; })) << what;
            HBaseGUI* screen = c.show(gui());
            const std::vector<float> before = layoutOf(screen);
            headless.app().resizeWindow(shape);
            // Read straight after the resize with no frame stepped by the test in between, so the
            // new layout has to be in place when resizeWindow returns.
            const std::vector<float> resized = layoutOf(screen);
            // Hidden and shown again with the window still at the new shape; this second showing
            // is the reference the resized layout is held against.
            screen->hideGUI(false);
            ASSERT_TRUE(stepUntil([]() { return HUtility::getInstance()->getNumImageAsync() == 0; })) << what;
            c.show(gui());
            // The floats are compared exactly, with no tolerance: both paths have to arrive at
            // identical values, not just close ones.
            EXPECT_EQ(resized, layoutOf(screen)) << what;
            // Without this, a screen that ignored the window's shape both when resized and when
            // shown would pass the comparison above.
            if (c.followsWindow) {
                EXPECT_NE(resized, before) << what << " did not move with the window";
            }
            // Leaves the screen hidden, so the resize that opens the next round does not find it
            // showing.
            screen->hideGUI(false);
        }
    }
}

}  // namespace
