#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FlowScreens.h"
#include "GUI/GUIManager.h"
#include "Game/GameUtility.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HUtility.h"
#include "render/TextureCache.h"

namespace {

// The screen's one label.
std::string shownText(const GUILoading* screen)
{
    return screen->getLabels().empty() ? std::string() : screen->getLabels().front()->getString();
}

struct SlowCase {
    const char* name;
    bool splash;
    // (seconds since showing, the label then)
    std::vector<std::pair<float, const char*>> marks;
    float completesAt;
};

class GUILoadingSlowTest : public FlowScreens, public ::testing::WithParamInterface<SlowCase> {};

// The pictures never arrive: nothing drains the main-thread queue while the screen alone is
// stepped, so only the per-frame percentage runs.
TEST_P(GUILoadingSlowTest, WithoutTheEndOfLoadingTheBarSlowsAndCompletesAtSeventy)
{
    const SlowCase& c = GetParam();
    boot();
    GUILoading* screen = c.splash ? static_cast<GUILoading*>(gui()->guiSplash.get()) : gui()->guiLoadingMap.get();
    int completions = 0;
    screen->showGUI([&completions]() { ++completions; }, {"Map/bg.jpg"});
    EXPECT_EQ(shownText(screen), "Loading 0%");

    float time = 0.0F;
    size_t mark = 0;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        screen->update(keel::test::HeadlessApp::FRAME);
        time += keel::test::HeadlessApp::FRAME;
        if (mark < c.marks.size() && time >= c.marks[mark].first) {
            EXPECT_EQ(shownText(screen), c.marks[mark].second) << c.name << " at " << time << " s";
            ++mark;
        }
        // Within a few frames: a step that crosses 50 or 60 still runs at the faster speed.
        if (completions == 0) {
            EXPECT_LT(time, c.completesAt + 0.1F) << c.name;
        } else if (completions == 1 && time < c.completesAt + 0.02F) {
            EXPECT_GT(time, c.completesAt - 0.1F) << c.name;
        }
    }
    EXPECT_EQ(mark, c.marks.size());
    EXPECT_EQ(completions, 1) << c.name;
    EXPECT_EQ(shownText(screen), "Loading 70%") << c.name;
    if (c.splash) {
        EXPECT_FLOAT_EQ(screen->getProgressBars().front()->getPercentage(), 70.0F);
    }

    // The late end of loading changes nothing that shows and completes nothing again.
    headless.advance(4.0F);
    EXPECT_TRUE(headless.log().contains("finish loading"));
    EXPECT_EQ(shownText(screen), "Loading 70%") << c.name;
    EXPECT_EQ(completions, 1) << c.name;
    EXPECT_FALSE(screen->isShown()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Screens, GUILoadingSlowTest,
                         ::testing::Values(SlowCase{"splash",
                                                    true,
                                                    {{4.95F, "Loading 49%"},
                                                     {5.05F, "Loading 50%"},
                                                     {6.95F, "Loading 59%"},
                                                     {7.05F, "Loading 60%"},
                                                     {11.85F, "Loading 69%"}},
                                                    12.0F},
                                           SlowCase{"map loading",
                                                    false,
                                                    {{2.45F, "Loading 49%"},
                                                     {2.55F, "Loading 50%"},
                                                     {4.45F, "Loading 59%"},
                                                     {4.55F, "Loading 60%"},
                                                     {9.35F, "Loading 69%"}},
                                                    9.5F}),
                         [](const ::testing::TestParamInfo<SlowCase>& param) {
                             return param.param.splash ? "Splash" : "LoadingMap";
                         });

TEST_F(FlowScreens, AnEmptyListRunsToOneHundredInHalfASecond)
{
    boot();
    for (GUILoading* screen :
         {static_cast<GUILoading*>(gui()->guiSplash.get()), static_cast<GUILoading*>(gui()->guiLoadingMap.get())}) {
        const bool splash = screen == gui()->guiSplash.get();
        int completions = 0;
        screen->showGUI([&completions]() { ++completions; }, {});
        headless.advance(0.45F);
        EXPECT_EQ(completions, 0);
        // 200 a second; a sum of frames lands a hair either side of 90.
        const std::string text = shownText(screen);
        EXPECT_TRUE(text == "Loading 89%" || text == "Loading 90%") << text;
        headless.advance(0.1F);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(shownText(screen), "Loading 100%");
        // The splash goes at once; the doors take their 3 s to open.
        EXPECT_EQ(screen->isShown(), !splash);
        headless.advance(2.9F);
        EXPECT_EQ(screen->isShown(), !splash);
        headless.advance(0.2F);
        EXPECT_FALSE(screen->isShown());
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(FlowScreens, TheSplashHandsOverToTheWorldMapOnce)
{
    boot(false);
    ASSERT_TRUE(gui()->guiSplash->isShown());
    EXPECT_EQ(gui()->guiSplash->getParent(), HLayerMgr::getInstance()->getLayer(3));
    ASSERT_TRUE(stepUntil([this]() { return !gui()->guiSplash->isShown(); }));
    EXPECT_EQ(shownText(gui()->guiSplash.get()), "Loading 100%");
    EXPECT_TRUE(gui()->guiWorldMap->isShown());
    const size_t homeMusic = recorder->getEvents().size();
    headless.advance(1.0F);
    // No second hand-over: the world map's music is not started again.
    for (size_t i = homeMusic; i < recorder->getEvents().size(); ++i) {
        EXPECT_NE(recorder->getEvents()[i].call, keel::RecordingAudioBackend::Call::PLAY_MUSIC);
    }
}

class GUILoadingMapDoorsTest : public FlowScreens, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GUILoadingMapDoorsTest, DoorsCoverTheScreenThenOpenAndEveryShowingStartsClosed)
{
    useWindow(GetParam().first, GetParam().second);
    boot();
    const keel::Size size = visible();
    GUILoadingMap* screen = gui()->guiLoadingMap.get();
    for (int showing = 0; showing < 2; ++showing) {
        const size_t doorSounds = timesPlayed("Audio/OpenDoor.wav");
        screen->showGUI(nullptr, {});
        EXPECT_EQ(timesPlayed("Audio/OpenDoor.wav"), doorSounds + 1);
        EXPECT_EQ(shownText(screen), "Loading 0%");
        const auto& images = screen->getImages();
        ASSERT_EQ(images.size(), 3U);
        const keel::Rect left = images[0]->getBoundingBox();
        const keel::Rect right = images[1]->getBoundingBox();
        const HImage* spinner = images[2].get();
        // Closed: together the doors cover the whole screen, full height, meeting in the middle.
        EXPECT_LE(left.getMinX(), 0.0F);
        EXPECT_GE(right.getMaxX(), size.width);
        EXPECT_GE(left.getMaxX(), right.getMinX());
        EXPECT_NEAR(left.size.height, size.height, 0.01F);
        EXPECT_NEAR(right.size.height, size.height, 0.01F);
        EXPECT_NEAR(left.getMidY(), size.height / 2.0F, 0.01F);
        EXPECT_TRUE(spinner->isVisible());
        EXPECT_TRUE(screen->getLabels().front()->isVisible());
        // The spinner turns in the bottom-right corner, 50 in from both edges.
        EXPECT_NEAR(spinner->getBoundingBox().getMaxX(), size.width - 50.0F, 0.01F);
        EXPECT_NEAR(spinner->getBoundingBox().getMinY(), 50.0F, 0.01F);
        headless.advance(0.25F);
        EXPECT_NEAR(spinner->getRotation(), 90.0F, 2.0F);

        headless.advance(0.5F);  // complete: spinner and label go, the doors slide apart
        EXPECT_FALSE(spinner->isVisible());
        EXPECT_FALSE(screen->getLabels().front()->isVisible());
        headless.advance(2.9F);
        EXPECT_NEAR(images[0]->getBoundingBox().getMinX(), left.getMinX() - size.width / 2.0F, 8.0F);
        EXPECT_NEAR(images[1]->getBoundingBox().getMinX(), right.getMinX() + size.width / 2.0F, 8.0F);
        EXPECT_FALSE(screen->isShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, GUILoadingMapDoorsTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1024, 768)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& param) {
                             return param.param.first == 1280 ? "Wide" : "FourThree";
                         });

// Only one background load runs at a time: a loading screen that completed at 70 leaves its
// load running, and the next loading screen waits for it instead of starting a second one.
TEST_F(FlowScreens, ALoadingScreenShownWhileAnEarlierLoadRunsWaitsForIt)
{
    boot(false);
    GUISplash* splash = gui()->guiSplash.get();
    ASSERT_TRUE(splash->isShown());
    // The splash alone, its pictures not arriving: it completes at 70 and the world map shows.
    for (int frame = 0; frame < 60 * 13 && splash->isShown(); ++frame) {
        splash->update(keel::test::HeadlessApp::FRAME);
    }
    ASSERT_TRUE(gui()->guiWorldMap->isShown());
    ASSERT_GT(HUtility::getInstance()->getNumImageAsync(), 0);

    // Play at once: the map's load waits for the splash's, then runs, and the map is entered
    // with every one of its pictures in the cache.
    const std::vector<std::string> mapPictures = GameUtility::getPreloadContentMap(0, false);
    bool allThere = false;
    game()->gotoMap(0);
    EXPECT_TRUE(headless.log().contains("loading waits for the previous load"));
    ASSERT_TRUE(stepUntil([&]() {
        if (game()->getState() != GameState::NONE) {
            return true;
        }
        allThere = true;
        for (const std::string& name : mapPictures) {
            allThere = allThere && keel::TextureCache::getInstance()->findTexture(name) != nullptr;
        }
        return false;
    }));
    EXPECT_TRUE(allThere);
    EXPECT_EQ(shownText(gui()->guiLoadingMap.get()), "Loading 100%");
    // The splash's late end, then the map's own.
    EXPECT_EQ(headless.log().count("finish loading"), 2U);
}

TEST_F(FlowScreens, TheLateEndOfAnEarlierShowingsLoadIsNotTakenForTheNext)
{
    boot();
    // The splash's own load over, whenever it gave up waiting for it.
    ASSERT_TRUE(stepUntil([]() { return HUtility::getInstance()->getNumImageAsync() == 0; }));
    GUILoadingMap* screen = gui()->guiLoadingMap.get();
    int first = 0;
    screen->showGUI([&first]() { ++first; }, {"Map/bg.jpg"});
    for (int frame = 0; frame < 60 * 10 && first == 0; ++frame) {
        screen->update(keel::test::HeadlessApp::FRAME);
    }
    ASSERT_EQ(first, 1);  // completed at 70, its load still running
    screen->hideGUI(false);

    int second = 0;
    screen->showGUI([&second]() { ++second; }, {"GUISplash/Loading.jpg"});
    const size_t before = headless.log().count("finish loading");
    ASSERT_TRUE(stepUntil([&second]() { return second == 1; }));
    // Only the second showing's own load ended it, at 100.
    EXPECT_EQ(headless.log().count("finish loading"), before + 1);
    EXPECT_EQ(shownText(screen), "Loading 100%");
    EXPECT_EQ(first, 1);
}

}  // namespace
