#include <functional>
#include <set>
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
    return {gui->guiBackground.get(), gui->guiControl.get(),    gui->guiUpgradeTower.get(),
            gui->guiSetting.get(),    gui->guiWorldMap.get(),   gui->guiWin.get(),
            gui->guiLose.get(),       gui->guiLoadingMap.get(), gui->guiSplash.get(),
            gui->guiGetHealth.get(),  gui->guiGunInfo.get(),    gui->guiMapInfo.get(),
            gui->guiRate.get(),       gui->guiExitGame.get(),   gui->guiMoneyHealthTutorial.get(),
            gui->guiAds.get()};
}

TEST(GUIManagerRegistry, OneOfEveryScreenMadeOnceAndNothingBuiltOrAttached)
{
    keel::test::HeadlessApp headless;
    GUIManager* gui = GUIManager::getInstance();
    ASSERT_EQ(GUIManager::getInstance(), gui);
    const std::vector<HBaseGUI*> screens = allScreens(gui);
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
    std::function<HBaseGUI*(GUIManager*)> show;  // shows the screen its usual way, returns it
    int layer;
};

TEST_F(BootedGame, EachScreenShowsItselfOnItsLayer)
{
    boot();
    const ShowCase cases[] = {
        {"background",
         [](GUIManager* g) {
             g->guiBackground->showGUI(5);
             return g->guiBackground.get();
         },
         0},
        {"control",
         [](GUIManager* g) {
             g->guiControl->showGUI(5);
             return g->guiControl.get();
         },
         2},
        {"upgrade tower",
         [](GUIManager* g) {
             g->guiUpgradeTower->showGUI(nullptr);
             return g->guiUpgradeTower.get();
         },
         2},
        {"setting",
         [](GUIManager* g) {
             g->guiSetting->showGUI(true);
             return g->guiSetting.get();
         },
         2},
        {"world map",
         [](GUIManager* g) {
             g->guiWorldMap->showGUI();
             return g->guiWorldMap.get();
         },
         2},
        {"win",
         [](GUIManager* g) {
             g->guiWin->showGUI(0, 10, 2);
             return g->guiWin.get();
         },
         2},
        {"lose",
         [](GUIManager* g) {
             g->guiLose->showGUI(0);
             return g->guiLose.get();
         },
         2},
        {"loading map",
         [](GUIManager* g) {
             g->guiLoadingMap->showGUI(nullptr, {"Map/bg.jpg"});
             return g->guiLoadingMap.get();
         },
         3},
        {"splash",
         [](GUIManager* g) {
             g->guiSplash->showGUI(nullptr, {"Map/bg.jpg"});
             return g->guiSplash.get();
         },
         3},
        {"get health",
         [](GUIManager* g) {
             g->guiGetHealth->showGUI();
             return g->guiGetHealth.get();
         },
         3},
        {"gun info",
         [](GUIManager* g) {
             g->guiGunInfo->showGUI({0});
             return g->guiGunInfo.get();
         },
         2},
        {"map info",
         [](GUIManager* g) {
             g->guiMapInfo->showGUI(0);
             return g->guiMapInfo.get();
         },
         2},
        {"rate",
         [](GUIManager* g) {
             g->guiRate->showGUI();
             return g->guiRate.get();
         },
         2},
        {"exit game",
         [](GUIManager* g) {
             g->guiExitGame->showGUI("?");
             return g->guiExitGame.get();
         },
         2},
        {"money health tutorial",
         [](GUIManager* g) {
             g->guiMoneyHealthTutorial->showGUI();
             return g->guiMoneyHealthTutorial.get();
         },
         2},
        {"ads",
         [](GUIManager* g) {
             g->guiAds->showGUI();
             return g->guiAds.get();
         },
         2},
    };
    for (const ShowCase& c : cases) {
        // One background load at a time: the loading screens' batches end before the next show.
        ASSERT_TRUE(stepUntil([]() { return HUtility::getInstance()->getNumImageAsync() == 0; })) << c.screen;
        HBaseGUI* screen = c.show(gui());
        EXPECT_TRUE(screen->isShown()) << c.screen;
        EXPECT_EQ(screen->getParent(), HLayerMgr::getInstance()->getLayer(c.layer)) << c.screen;
    }
}

}  // namespace
