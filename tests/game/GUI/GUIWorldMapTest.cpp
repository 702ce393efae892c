/*
 * Boots the game and checks the world map screen: which map is selected, how far the view is
 * scrolled, and what the touches on it do. The background lies in a scroll view, while nodes,
 * stars, glow and marker lie in a separate overlay that has to follow its offset and zoom. Much of
 * the checking therefore compares the two coordinate systems after each movement. Saved progress
 * and window size are set before boot, since the opening state is built from them. Recorded sounds
 * and device calls are emptied before an action, so that only its own effects are compared.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FlowScreens.h"
#include "GUI/ContainerWorldMap.h"
#include "GUI/GUIManager.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "scene/ScrollView.h"

namespace {

// The node places of the world map before their shift of 50.
const float PLACES[20][2] = {{230, 457},  {343, 365},  {421, 446},  {559, 381},  {559, 561},  {709, 301},  {824, 389},
                             {986, 333},  {1109, 415}, {1317, 471}, {1350, 320}, {1492, 438}, {1655, 375}, {1884, 310},
                             {1995, 377}, {2135, 323}, {2255, 204}, {2390, 285}, {2518, 428}, {2269, 414}};

// Finds the parts of the screen by type, tag or position in a list, as several have no name of
// their own. It serves as a fixture by itself and as the base of the two parametrised ones.
class WorldMapScreens : public FlowScreens {
protected:
    GUIWorldMap* home() { return gui()->guiWorldMap.get(); }

    keel::ScrollView* scrollView()
    {
        // The first child that really is a scroll view is taken; without one the result is null,
        // which the callers do not check.
        for (const auto& child : home()->getChildren()) {
            if (auto* view = dynamic_cast<keel::ScrollView*>(child.get())) {
                return view;
            }
        }
        return nullptr;
    }

    // The cast is unchecked and relies on the overlay being the first container of the home
    // screen.
    ContainerWorldMap* overlay() { return static_cast<ContainerWorldMap*>(home()->getContainers().front().get()); }
    HImage* node(int map) { return overlay()->getImage(ContainerWorldMap::TAG_NODE + map); }
    // The star pictures under the open nodes.
    const std::vector<keel::Ref<HImage>>& stars() { return overlay()->getContainers().front()->getImages(); }
    // The selection marker: the overlay's last picture.
    HImage* marker() { return overlay()->getImages().back().get(); }
    HSheetAnimation* glow() { return overlay()->getSheetAnimations().front().get(); }

    // Where a point of the background is on the screen now.
    keel::Vec2 onScreen(const keel::Vec2& backgroundPoint)
    {
        // Goes through the scroll view's inner container, so the present offset and zoom are both
        // included.
        return scrollView()->getContainer()->convertToWorldSpace(backgroundPoint);
    }

    // The node and stars of every map stand on their places of the background.
    void expectOnTheBackground(const char* when)
    {
        for (int i = 0; i < 20; ++i) {
            // The table holds places before the shift: node 0 is listed at 457 and stands at 507.
            const keel::Vec2 place(PLACES[i][0], PLACES[i][1] + 50.0F);
            const keel::Vec2 at = worldCentre(node(i));
            EXPECT_NEAR(at.x, onScreen(place).x, 0.05F) << when << " node " << i;
            EXPECT_NEAR(at.y, onScreen(place).y, 0.05F) << when << " node " << i;
        }
        for (const auto& star : stars()) {
            const keel::Vec2 at = worldCentre(star.get());
            // The same screen point is taken back into both coordinate systems. The results agree
            // only if overlay and background share one offset and scale, so no table of star
            // places is needed.
            const keel::Vec2 place = overlay()->convertToNodeSpace(at);
            const keel::Vec2 back = scrollView()->getContainer()->convertToNodeSpace(at);
            EXPECT_NEAR(place.x, back.x, 0.05F) << when;
            EXPECT_NEAR(place.y, back.y, 0.05F) << when;
        }
        // An offset above zero would bare the space beyond the left or bottom edge of the
        // background.
        EXPECT_LE(scrollView()->getContentOffset().x, 0.0F) << when;
        EXPECT_LE(scrollView()->getContentOffset().y, 0.0F) << when;
    }
};

// The parameter is the window's width and height, handed to useWindow.
class GUIWorldMapFreshTest : public WorldMapScreens, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GUIWorldMapFreshTest, AFreshInstallOpensOnMapZeroScrolledFullyLeft)
{
    // The window has to have its shape before boot, as the screen is laid out for it.
    useWindow(GetParam().first, GetParam().second);
    boot();
    ASSERT_TRUE(home()->isShown());
    headless.advance(0.3F);
    EXPECT_EQ(scrollView()->getContentOffset(), keel::Vec2(0.0F, 0.0F));
    EXPECT_EQ(scrollView()->getViewSize(), visible());
    EXPECT_TRUE(showsPicture(node(0), "GUI/GUIHome/0.png"));
    for (int i = 1; i < 20; ++i) {
        // A closed map is drawn with the underscore picture. The loop starts at 1 because map 0 is
        // open from the start.
        EXPECT_TRUE(showsPicture(node(i), "GUI/GUIHome/" + std::to_string(i) + "_.png")) << i;
        EXPECT_FLOAT_EQ(node(i)->getScale(), 1.2F) << i;
    }
    // Only open maps have a star picture, so a fresh install has just one, and it shows no stars
    // earned.
    ASSERT_EQ(stars().size(), 1U);
    EXPECT_TRUE(showsPicture(stars()[0].get(), "GUI/GUIHome/star_0.png"));
    // The star keeps the unshifted place, 50 below its node at 507.
    EXPECT_EQ(stars()[0]->getPosition(), keel::Vec2(230.0F, 457.0F));
    // Map 0 selected: its bar, the glow on it and the marker bobbing 120 to 170 above it.
    EXPECT_TRUE(gui()->guiMapInfo->isShown());
    // The first label of the info bar holds the map's number counted from 1, so map 0 reads "1".
    EXPECT_EQ(labelTexts(gui()->guiMapInfo.get()).front(), "1");
    EXPECT_TRUE(glow()->isVisible());
    EXPECT_EQ(glow()->getPosition(), node(0)->getPosition());
    EXPECT_TRUE(marker()->isVisible());
    EXPECT_NEAR(marker()->getPositionX(), 230.0F, 0.01F);
    // With the node at 507 the marker moves between 627 and 677. Its phase at this moment is not
    // fixed, so only the range is checked.
    EXPECT_GE(marker()->getPositionY(), 507.0F + 120.0F - 0.01F);
    EXPECT_LE(marker()->getPositionY(), 507.0F + 170.0F + 0.01F);
    expectOnTheBackground("fresh");

    // Home's chrome in its corners whatever the window's shape.
    const keel::Size size = visible();
    const auto& images = home()->getImages();  // ruler, bar, more games, settings
    ASSERT_EQ(images.size(), 4U);
    // The bar touches the left and top edges, the more games button is centred in height, and the
    // settings button keeps 20 from the right and 10 from the top. All are measured from the
    // visible size, which may differ between the two windows.
    EXPECT_NEAR(images[1]->getBoundingBox().getMinX(), 0.0F, 0.01F);
    EXPECT_NEAR(images[1]->getBoundingBox().getMaxY(), size.height, 0.01F);
    EXPECT_NEAR(images[2]->getBoundingBox().getMidY(), size.height / 2.0F, 0.01F);
    EXPECT_NEAR(images[3]->getBoundingBox().getMaxX(), size.width - 20.0F, 0.01F);
    EXPECT_NEAR(images[3]->getBoundingBox().getMaxY(), size.height - 10.0F, 0.01F);
}

INSTANTIATE_TEST_SUITE_P(Windows, GUIWorldMapFreshTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1024, 768)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& param) {
                             // Test names must be unique, and every width other than 1280 is
                             // called FourThree; a third window would need a name of its own.
                             return param.param.first == 1280 ? "Wide" : "FourThree";
                         });

struct ScrollCase {
    // The highest open map, counted from 0, as stored under the key "Level".
    int level;
    float offsetX;  // where the view comes to rest
};

class GUIWorldMapScrollTest : public WorldMapScreens, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(GUIWorldMapScrollTest, TheHighestOpenMapIsSelectedAndScrolledIntoView)
{
    const ScrollCase& c = GetParam();
    CrossPlatform::setIntForKey("Level", c.level);
    CrossPlatform::setIntForKey("Star0", 3);
    // Differs from the 3 stars of map 0, so that a mixed-up order of the stars is noticed. A case
    // with level 0 would overwrite the line above.
    CrossPlatform::setIntForKey("Star" + std::to_string(c.level), 2);
    boot();
    headless.advance(0.3F);
    EXPECT_NEAR(scrollView()->getContentOffset().x, c.offsetX, 0.05F) << c.level;
    EXPECT_EQ(labelTexts(gui()->guiMapInfo.get()).front(), std::to_string(c.level + 1));
    // The glow sits in the same overlay as the nodes, so the positions can be compared directly,
    // whatever the scrolling.
    EXPECT_EQ(glow()->getPosition(), node(c.level)->getPosition());
    // Every open map has its stars; the others none.
    ASSERT_EQ(stars().size(), static_cast<size_t>(c.level + 1));
    EXPECT_TRUE(showsPicture(stars()[0].get(), "GUI/GUIHome/star_3.png"));
    EXPECT_TRUE(showsPicture(stars().back().get(), "GUI/GUIHome/star_2.png"));
    for (int i = 0; i < 20; ++i) {
        // The highest open map itself counts as open, hence "up to and including".
        const std::string picture = "GUI/GUIHome/" + std::to_string(i) + (i <= c.level ? ".png" : "_.png");
        EXPECT_TRUE(showsPicture(node(i), picture)) << i;
    }
    expectOnTheBackground("scrolled");
}

// The offset is 640 minus the node's x, then held between 0 and 1280 - 2800 = -1520. Map 1 at 343
// would give 297 and is held at 0; map 5 at 709 gives -69; map 16 at 2255 would give -1615 and is
// held at -1520. Map 17 at 2390 gives -1360, which puts its node at 1030, 250 short of the right
// edge.
INSTANTIATE_TEST_SUITE_P(Levels, GUIWorldMapScrollTest,
                         ::testing::Values(
                             // The node in the middle of the view, never past the left edge, nor past
                             // the right edge of the 2800 wide background...
                             ScrollCase{1, 0.0F}, ScrollCase{5, 640.0F - 709.0F}, ScrollCase{16, 1280.0F - 2800.0F},
                             // ...and from level 17 on, 250 left of the right edge.
                             ScrollCase{17, 1280.0F - 2390.0F - 250.0F}, ScrollCase{19, 1280.0F - 2269.0F - 250.0F}),
                         [](const ::testing::TestParamInfo<ScrollCase>& param) {
                             return "Level" + std::to_string(param.param.level);
                         });

TEST_F(WorldMapScreens, ZoomingAndDraggingKeepTheNodesOnTheBackground)
{
    // Map 8 at 1109 starts the view at 640 - 1109 = -469, away from both side edges, so there is
    // room to move either way.
    CrossPlatform::setIntForKey("Level", 8);
    boot();
    headless.advance(0.3F);
    // Two fingers spread apart around the middle: zoom in up to 1.5 and no further.
    const keel::Vec2 middle(640.0F, 360.0F);
    headless.touchDown(headless.designToPixel(middle - keel::Vec2(60.0F, 0.0F)), 0);
    headless.touchDown(headless.designToPixel(middle + keel::Vec2(60.0F, 0.0F)), 1);
    // The fingers go from 120 apart to 520, more than four times as far, so the limit of 1.5 is
    // reached well before the last step.
    for (int step = 1; step <= 20; ++step) {
        const float spread = 60.0F + 10.0F * static_cast<float>(step);
        headless.touchMove(headless.designToPixel(middle - keel::Vec2(spread, 0.0F)), 0);
        headless.touchMove(headless.designToPixel(middle + keel::Vec2(spread, 0.0F)), 1);
        headless.step();
        expectOnTheBackground("zooming in");
    }
    EXPECT_FLOAT_EQ(scrollView()->getZoomScale(), 1.5F);
    EXPECT_FLOAT_EQ(overlay()->getScale(), 1.5F);
    // Back together: out to 1 and no further.
    for (int step = 19; step >= -10; --step) {
        // Never below 10, so the fingers do not cross: from step -5 on they stay 20 apart.
        const float spread = std::max(10.0F, 60.0F + 10.0F * static_cast<float>(step));
        headless.touchMove(headless.designToPixel(middle - keel::Vec2(spread, 0.0F)), 0);
        headless.touchMove(headless.designToPixel(middle + keel::Vec2(spread, 0.0F)), 1);
        headless.step();
        expectOnTheBackground("zooming out");
    }
    // Both fingers have to be lifted, or the drag below would not be a touch of one finger.
    headless.touchUp(headless.designToPixel(middle), 0);
    headless.touchUp(headless.designToPixel(middle), 1);
    EXPECT_FLOAT_EQ(scrollView()->getZoomScale(), 1.0F);
    EXPECT_FLOAT_EQ(overlay()->getScale(), 1.0F);

    // One finger drags the map right, as far as its left edge and no further.
    headless.touchDown(headless.designToPixel(keel::Vec2(300.0F, 300.0F)));
    // The finger travels 1000 to the right in steps of 50, and the alignment is checked at each
    // one, not just at the end.
    for (int x = 300; x <= 1300; x += 50) {
        headless.touchMove(headless.designToPixel(keel::Vec2(static_cast<float>(x), 300.0F)));
        headless.step();
        expectOnTheBackground("dragging");
    }
    headless.touchUp(headless.designToPixel(keel::Vec2(1300.0F, 300.0F)));
    // The view may still glide after the finger is lifted; the second lets it come to rest before
    // the exact comparison.
    headless.advance(1.0F);
    EXPECT_EQ(scrollView()->getContentOffset(), keel::Vec2(0.0F, 0.0F));
    expectOnTheBackground("after the glide");
}

TEST_F(WorldMapScreens, TouchingANodeSelectsItOpenOrNot)
{
    CrossPlatform::setIntForKey("Level", 2);
    boot();
    headless.advance(0.3F);
    // With level 2, map 1 is open and map 4 closed; both must react alike.
    for (const int map : {1, 4}) {
        // Throws away what has been heard so far, so that the list below holds only the sound of
        // this tap.
        heard();
        tapNode(node(map));
        EXPECT_EQ(heard(), std::vector<std::string>{"effect Audio/BtnPlay.wav"}) << map;
        EXPECT_EQ(labelTexts(gui()->guiMapInfo.get()).front(), std::to_string(map + 1)) << map;
        EXPECT_EQ(glow()->getPosition(), node(map)->getPosition()) << map;
        EXPECT_NEAR(marker()->getPositionX(), node(map)->getPositionX(), 0.01F) << map;
        // The press effect's bounce ends where it began.
        headless.advance(0.3F);
        EXPECT_FLOAT_EQ(node(map)->getScale(), 1.2F) << map;
    }
    EXPECT_TRUE(gui()->guiMapInfo->isShown());
}

TEST_F(WorldMapScreens, SettingsAndMoreGames)
{
    boot();
    heard();
    tapNode(home()->getImage(GUIWorldMap::TAG_SETTING));
    EXPECT_EQ(heard(), std::vector<std::string>{"effect Audio/BtnTouch.wav"});
    ASSERT_TRUE(gui()->guiSetting->isShown());
    EXPECT_EQ(visibleTags(gui()->guiSetting.get()).count(GUISetting::TAG_SHARE), 1U);
    // Closed again so that the settings do not lie over the home screen when the next button is
    // tapped.
    tapNode(gui()->guiSetting->getImage(GUISetting::TAG_CLOSE));

    device->take();
    tapNode(home()->getImage(GUIWorldMap::TAG_MORE_GAMES));
    // The address is looked up under its localisation key, so the test follows the text files.
    EXPECT_EQ(device->take(), std::vector<std::string>{"link " + HLocalizedString("LINK_MORE_GAMES_ANDROID", "")});
    EXPECT_TRUE(headless.log().contains("more game"));
}

TEST_F(WorldMapScreens, TheRulerSlidesDownAndSnapsBackEverySecond)
{
    boot();
    HImage* ruler = home()->getImages().front().get();
    headless.advance(0.5F);
    // Half a second in, the ruler is partway through its slide. A second later it must be back at
    // nearly the same height, which a ruler that slid on without snapping back would miss.
    const float y = ruler->getPositionY();
    EXPECT_LT(y, -5.0F);
    EXPECT_GT(y, -45.0F);
    headless.advance(1.0F);
    EXPECT_NEAR(ruler->getPositionY(), y, 2.0F);
    // Its anchor is the bottom right corner, so this places its right side on the right edge of
    // the screen.
    EXPECT_FLOAT_EQ(ruler->getPositionX(), visible().width);
    EXPECT_EQ(ruler->getAnchorPoint(), keel::Vec2(1.0F, 0.0F));
}

// Leaves for a battle and comes back, since the first showing at boot alone would not prove that
// music and promotion start again. The old music has to stop before the home music starts, so the
// order of the list matters.
TEST_F(WorldMapScreens, EveryShowingStartsTheHomeMusicAndTheCrossPromotion)
{
    boot();
    game()->gotoMap(0);
    EXPECT_FALSE(home()->isShown());
    // The promotion may be hidden in either way, so it fails only if it is both visible and shown.
    EXPECT_FALSE(gui()->guiAds->isVisible() && gui()->guiAds->isShown());
    heard();
    game()->goHome();
    EXPECT_EQ(heard(), (std::vector<std::string>{"stop music", "music Audio/Home.mp3 loop"}));
    EXPECT_TRUE(home()->isShown());
    EXPECT_TRUE(gui()->guiAds->isShown());
}

}  // namespace
