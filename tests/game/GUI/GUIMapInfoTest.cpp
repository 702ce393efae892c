/*
 * Checks the bar that opens for a map: where its parts sit, what it shows, which difficulty it
 * offers and how its play button leads into a battle. A test stores the progress it needs through
 * CrossPlatform, calls boot(), opens the bar with showGUI(map), then compares nodes, taps them or
 * steps the headless clock. Map numbers are zero-based indices, and the stored "Level" is the
 * highest index that is open. heard() hands over the recorded sounds and empties the record, so a
 * bare call to it discards what came before.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Battle/ObjectManager.h"
#include "Data/DataManager.h"
#include "FlowScreens.h"
#include "GUI/GUIManager.h"
#include "render/ImageCodec.h"
#include "scene/SpriteFrameCache.h"

namespace {

// Reaches the bar's parts by position: the icons are its first container and the play button its
// first sheet animation. Putting another container or animation ahead of them would make these
// helpers return the wrong node. The pointers are borrowed from the bar, which keeps ownership.
class MapInfoScreens : public FlowScreens {
protected:
    GUIMapInfo* bar() { return gui()->guiMapInfo.get(); }
    HContainer* icons() { return bar()->getContainers().front().get(); }
    HSheetAnimation* play() { return bar()->getSheetAnimations().front().get(); }
    // Map number, score, health, waves.
    std::vector<std::string> numbers() { return labelTexts(bar()); }
};

class GUIMapInfoLayoutTest : public MapInfoScreens, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GUIMapInfoLayoutTest, NumbersTowersAndMiniMapOfTheMap)
{
    useWindow(GetParam().first, GetParam().second);
    CrossPlatform::setIntForKey("Level", 3);
    // The key ends in the map's index, so only map 2 has a score. The other two maps opened below
    // have none stored and must show 0.
    CrossPlatform::setIntForKey("Score2", 17);
    boot();
    // Positions that use width are measured from the right edge and move with the window. The
    // plain numbers, such as the label positions, hold for both window sizes.
    const float width = visible().width;
    // The bar along the bottom edge.
    EXPECT_NEAR(bar()->getImage(GUIMapInfo::TAG_PICTURE)->getBoundingBox().getMinY(), 5.0F, 0.01F);
    EXPECT_EQ(play()->getPosition(), keel::Vec2(width - 135.0F, 72.0F));
    const keel::Vec2 texts[] = {{303, 58}, {762, 17}, {608, 17}, {463, 17}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bar()->getLabels()[i]->getPosition(), texts[i]) << i;
    }

    // One bar is reused for three maps, so this also shows that each showGUI() replaces the
    // numbers, pictures and opacities left by the map before.
    for (const int map : {0, 2, 9}) {
        const DataMap* data = DataManager::getInstance()->getDataMap(map);
        ASSERT_NE(data, nullptr);
        bar()->showGUI(map);
        EXPECT_EQ(numbers(),
                  (std::vector<std::string>{std::to_string(map + 1), map == 2 ? "17" : "0",
                                            std::to_string(data->getHealth()), std::to_string(data->getNumWave())}))
            << map;
        // Six places from the right: the map's towers in its order, then locks; the mini map last.
        const auto& images = icons()->getImages();
        ASSERT_EQ(images.size(), 7U) << map;
        // A map with four towers would show tower pictures at 0.75 for k = 0 to 3 and full-size
        // locks for k = 4 and 5. The places step 77 to the left, from width - 470 for the first to
        // width - 855 for the sixth.
        const std::vector<int32_t>& towers = data->getListWeapon();
        for (size_t k = 0; k < 6; ++k) {
            const std::string picture = k < towers.size()
                                            ? "GUI/GUIControl/BtnTower" + std::to_string(towers[k]) + ".png"
                                            : "GUI/GUIMapInfo/lock_gun.png";
            EXPECT_TRUE(showsPicture(images[k].get(), picture)) << map << " place " << k;
            EXPECT_EQ(images[k]->getPosition(), keel::Vec2(width - 470.0F - 77.0F * static_cast<float>(k), 113.0F));
            EXPECT_FLOAT_EQ(images[k]->getScale(), k < towers.size() ? 0.75F : 1.0F);
        }
        EXPECT_TRUE(showsPicture(images[6].get(), "Map/MiniMap/map_mini_" + std::to_string(map) + ".jpg")) << map;
        EXPECT_EQ(images[6]->getPosition(), keel::Vec2(118.0F, 76.0F));
        // Maps 0 and 2 are open, map 9 is not.
        const bool open = map <= 3;
        EXPECT_EQ(play()->touchEnabled, open) << map;
        EXPECT_EQ(play()->getOpacity(), open ? 255 : 100) << map;
        EXPECT_EQ(images[6]->getOpacity(), open ? 255 : 100) << map;
    }
    // Normal and hard one above the other, left of the play button.
    const keel::Rect normal = bar()->getImage(GUIMapInfo::TAG_NORMAL)->getBoundingBox();
    const keel::Rect hard = bar()->getImage(GUIMapInfo::TAG_HARD)->getBoundingBox();
    // The play button is 259 wide and centred at width - 135, so its left edge is at width -
    // 264.5. Normal ends 5 before that, at width - 269.5.
    EXPECT_NEAR(normal.getMaxX(), width - 135.0F - 259.0F / 2.0F - 5.0F, 0.01F);
    EXPECT_NEAR(normal.getMinY(), 72.0F, 0.01F);
    EXPECT_NEAR(hard.getMaxY(), 70.0F, 0.01F);
    EXPECT_FLOAT_EQ(bar()->getImage(GUIMapInfo::TAG_NORMAL)->getScale(), 1.1F);
    EXPECT_FLOAT_EQ(bar()->getImage(GUIMapInfo::TAG_HARD)->getScale(), 1.1F);
}

INSTANTIATE_TEST_SUITE_P(Windows, GUIMapInfoLayoutTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1024, 768)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& param) {
                             return param.param.first == 1280 ? "Wide" : "FourThree";
                         });

TEST_F(MapInfoScreens, TheChosenDifficultyIsTheStoredOneEachTimeTheBarOpens)
{
    CrossPlatform::setIntForKey("Level", 3);
    CrossPlatform::setBoolForKey("Hard1", true);
    boot();
    HImage* normal = bar()->getImage(GUIMapInfo::TAG_NORMAL);
    HImage* hard = bar()->getImage(GUIMapInfo::TAG_HARD);
    // The third step opens map 2 again after hard was touched there in the first. It must come up
    // as normal, which would fail if the touch alone had been stored.
    const struct {
        int map;
        bool touchHard;  // touched after opening
    } steps[] = {{2, true}, {1, false}, {2, false}};
    for (const auto& step : steps) {
        bar()->showGUI(step.map);
        const bool stored = step.map == 1;
        EXPECT_EQ(game()->isHard, stored) << step.map;
        EXPECT_EQ(normal->getOpacity(), stored ? 100 : 255) << step.map;
        EXPECT_EQ(hard->getOpacity(), stored ? 255 : 100) << step.map;
        heard();
        tapNode(step.touchHard ? hard : normal);
        EXPECT_EQ(heard(), std::vector<std::string>{"effect Audio/BtnTouch.wav"});
        EXPECT_EQ(game()->isHard, step.touchHard) << step.map;
        EXPECT_EQ(hard->getOpacity(), step.touchHard ? 255 : 100) << step.map;
        headless.advance(0.3F);
    }
    // Only entering a battle stores it.
    EXPECT_FALSE(CrossPlatform::getBoolForKey("Hard2", false));
}

TEST_F(MapInfoScreens, PlayGoesOnlyFromAnOpenMap)
{
    // Opens maps 0 and 1, so map 5 is closed and map 1 is the highest one that can be played.
    CrossPlatform::setIntForKey("Level", 1);
    boot();
    bar()->showGUI(5);
    // A closed map's play button stands still and takes no touch.
    EXPECT_EQ(play()->countRunningActions(), 0U);
    tapNode(play());
    EXPECT_TRUE(bar()->isShown());
    EXPECT_FALSE(gui()->guiLoadingMap->isShown());

    bar()->showGUI(1);
    EXPECT_EQ(play()->countRunningActions(), 1U);
    heard();
    tapNode(play());
    EXPECT_EQ(heard().front(), "effect Audio/BtnPlay.wav");
    EXPECT_FALSE(bar()->isShown());
    EXPECT_FALSE(gui()->guiWorldMap->isShown());
    EXPECT_TRUE(gui()->guiLoadingMap->isShown());
    // Loading takes a number of frames, so the clock is stepped until a battle state appears.
    // Without one the map index checked next would mean nothing, hence the ASSERT.
    ASSERT_TRUE(stepUntil([this]() { return game()->getState() != GameState::NONE; }));
    EXPECT_EQ(ObjectManager::getInstance()->getIdMap(), 1);
}

// The play button's frames smaller than its touch area: each frame change resets a sprite's size
// to the frame's, yet the whole area keeps taking touches.
TEST_F(MapInfoScreens, ThePlayButtonKeepsItsTouchAreaWhileItAnimates)
{
    boot();
    bar()->hideGUI(true);
    for (const char* name : {"GUI/GUIMapInfo/btn_play_0.png", "GUI/GUIMapInfo/btn_play_1.png"}) {
        // The cached frame has to go first, or the bar could keep using it instead of the 200 by
        // 80 picture written here.
        keel::SpriteFrameCache::getInstance()->removeFrame(name);
        pictures.write(name, "");
        ASSERT_TRUE(keel::ImageCodec::savePng(keel::test::solidImage(200, 80, keel::Rgba(0, 200, 0, 255)),
                                              pictures.file(name)));
    }
    bar()->showGUI(0);
    headless.advance(0.5F);  // two frame changes
    // Confirms the premise: the node has shrunk to the picture, so a touch test by content size
    // would reach just 100 sideways and 40 up or down.
    EXPECT_EQ(play()->getContentSize(), keel::Size(200, 80));
    const keel::Vec2 centre = worldCentre(play());
    // Just outside the area nothing happens; just inside its corner the map loads.
    headless.tapDesign(centre + keel::Vec2(259.0F / 2.0F + 2.0F, 0.0F));
    EXPECT_FALSE(gui()->guiLoadingMap->isShown());
    headless.tapDesign(centre + keel::Vec2(0.0F, -108.0F / 2.0F - 2.0F));
    EXPECT_FALSE(gui()->guiLoadingMap->isShown());
    headless.advance(0.25F);
    headless.tapDesign(centre + keel::Vec2(259.0F / 2.0F - 2.0F, 108.0F / 2.0F - 2.0F));
    EXPECT_TRUE(gui()->guiLoadingMap->isShown());
}

}  // namespace
