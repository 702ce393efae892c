/*
 * Drives the battle's map view with simulated touches, wheel turns and elapsed time, then checks
 * where the ground, the mesh and layers 1 and 4 end up. The helpers turn gestures into touch
 * events spread over frames and compare the ground's place with what must follow it. A test enters
 * a battle first, and most then let the opening animation run out before moving the map, because
 * that animation changes the same zoom and offset. The pinch cases run as one parameterised test
 * over a table of finger paths.
 */
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "BattleScreens.h"
#include "Data/DataManager.h"
#include "GUI/GUIBackground.h"
#include "Game/GameConst.h"
#include "core/Ref.h"
#include "render/Texture.h"
#include "scene/SpriteFrameCache.h"

namespace {

using keel::Vec2;

class GUIBackgroundTest : public BattleScreens {
protected:
    GUIBackground* view() { return gui()->guiBackground; }
    keel::ScrollView* scroll() { return view()->scrollView; }
    float zoom() { return scroll()->getZoomScale(); }
    // The offset is the place of the ground's lower-left corner in the view, so scrolling towards
    // the right or top of the map makes it more negative.
    Vec2 offset() { return scroll()->getContentOffset(); }

    // Layers 1 and 4 and the mesh carry the ground's translation and zoom: a point of the map
    // lands on the same spot of the screen whichever of them draws it.
    void expectGlued(const char* when)
    {
        const HImage* ground = view()->imageGround;
        for (int id : {1, 4}) {
            EXPECT_EQ(layer(id)->getPosition(), ground->getPosition()) << when << ", layer " << id;
            EXPECT_FLOAT_EQ(layer(id)->getScaleX(), zoom()) << when << ", layer " << id;
            EXPECT_FLOAT_EQ(layer(id)->getScaleY(), zoom()) << when << ", layer " << id;
            // Both lower-left and upper-right corners and a point between are compared, since
            // equal positions and scales alone would not reveal a differing anchor or parent
            // transform.
            for (const Vec2& p : {Vec2(0, 0), Vec2(300, 200), Vec2(1280, 1070)}) {
                const Vec2 onGround = ground->convertToWorldSpace(p);
                const Vec2 onLayer = layer(id)->convertToWorldSpace(p);
                EXPECT_NEAR(onLayer.x, onGround.x, 1e-3F) << when << ", layer " << id;
                EXPECT_NEAR(onLayer.y, onGround.y, 1e-3F) << when << ", layer " << id;
            }
        }
        EXPECT_EQ(view()->imageMesh->getPosition(), ground->getPosition()) << when;
        EXPECT_FLOAT_EQ(view()->imageMesh->getScaleX(), zoom()) << when;
    }

    void expectNoGap(const char* when)
    {
        // An offset above zero on either axis would pull the ground's lower-left corner inside the
        // view and bare a strip at the left or bottom.
        EXPECT_LE(offset().x, 0.0F) << when;
        EXPECT_LE(offset().y, 0.0F) << when;
    }

    // A drag of one finger in window pixels, in small steps.
    void drag(Vec2 from, Vec2 to, int steps = 10)
    {
        headless.touchDown(from);
        // Each move gets a frame of its own, and the last one lands exactly on the target, so the
        // release adds no movement. From (640, 360) to (540, 420) in ten steps, the finger goes 10
        // pixels left and 6 down each time.
        for (int i = 1; i <= steps; ++i) {
            headless.step();
            headless.touchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
        headless.touchUp(to);
    }

    // Two fingers from (a0, b0) to (a1, b1), in window pixels.
    void pinch(Vec2 a0, Vec2 b0, Vec2 a1, Vec2 b1, int steps = 10)
    {
        headless.touchDown(a0, 0);
        headless.touchDown(b0, 1);
        // The two fingers move one after the other within a step, and the gap is checked once both
        // have arrived, so a limit broken only midway through the pinch is caught too.
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            headless.step();
            headless.touchMove(a0 + (a1 - a0) * t, 0);
            headless.touchMove(b0 + (b1 - b0) * t, 1);
            expectNoGap("during the pinch");
        }
        headless.touchUp(a1, 0);
        headless.touchUp(b1, 1);
    }

    // Lets the opening zoom and the glide to the starting view run out.
    void settle() { headless.advance(GUIBackground::ZOOM_DURATION + GUIBackground::SCROLL_DURATION + 0.1F); }
};

TEST_F(GUIBackgroundTest, TheGroundFillsTheWidthAndTheBattleLayersTakeItsSize)
{
    enterBattle(6);
    ASSERT_TRUE(view()->isShown());
    EXPECT_EQ(view()->getParent(), layer(0));
    EXPECT_EQ(view()->idMap, 6);
    const HImage* ground = view()->imageGround;
    EXPECT_EQ(scroll()->getContainer(), ground);
    EXPECT_EQ(scroll()->getParent(), view());
    EXPECT_FALSE(ground->touchEnabled);
    // The bounding box includes the scale, so this must be read before time advances: at zoom 1 it
    // is 1280 × 1070, at 1.5 it would be 1920 × 1605.
    EXPECT_FLOAT_EQ(ground->getBoundingBox().size.width, 1280.0F);
    EXPECT_FLOAT_EQ(ground->getBoundingBox().size.height, 1070.0F);
    EXPECT_EQ(scroll()->getViewSize(), keel::Size(1280, 720));
    for (int id : {1, 4}) {
        EXPECT_EQ(layer(id)->getContentSize(), keel::Size(1280, 1070)) << id;
        // With the anchor at the origin, scaling keeps a layer's lower-left corner in place, so
        // copying the ground's position and zoom is enough to align them.
        EXPECT_EQ(layer(id)->getAnchorPoint(), Vec2()) << id;
    }
    // The mesh is a component drawn above the scroll view, hidden until a tower is dragged.
    EXPECT_EQ(view()->getImage(0), view()->imageMesh);
    EXPECT_EQ(view()->getChildren().back().get(), view()->imageMesh);
    EXPECT_FALSE(view()->imageMesh->isVisible());
    EXPECT_EQ(view()->imageMesh->getContentSize(), keel::Size(1280, 1070));
    view()->setMeshVisible(true);
    EXPECT_TRUE(view()->imageMesh->isVisible());
    view()->setMeshVisible(false);
    EXPECT_FALSE(view()->imageMesh->isVisible());
}

TEST_F(GUIBackgroundTest, TheOpeningZoomGoesFromOneToTheMaximumInTwoSecondsThenGlidesToTheStartingView)
{
    enterBattle(6);
    const Vec2 start = DataManager::getInstance()->getDataMap(6)->getPos();
    // At zoom 1.5 the ground is 1920 × 1605, so this offset shows its upper-right corner in a 1280
    // × 720 view: 1280 - 1920 = -640 and 720 - 1605 = -885.
    ASSERT_EQ(start, Vec2(-640, -885));
    EXPECT_FLOAT_EQ(zoom(), 1.0F);
    expectGlued("at the start");

    headless.advance(1.0F);
    EXPECT_NEAR(zoom(), 1.25F, 0.01F);
    expectGlued("half-way through the zoom");
    headless.advance(1.0F);
    EXPECT_NEAR(zoom(), GameConst::ZOOM_OUT_MAX, 1e-4F);
    // The glide begins from wherever the zoom left the ground, so the halfway point below is
    // worked out from this measured offset.
    const Vec2 zoomed = offset();
    expectGlued("at the end of the zoom");

    headless.advance(0.5F);
    EXPECT_NEAR(offset().x, (zoomed.x + start.x) / 2.0F, 12.0F);
    EXPECT_NEAR(offset().y, (zoomed.y + start.y) / 2.0F, 12.0F);
    expectGlued("during the glide");
    headless.advance(0.6F);
    // By now 1.1 seconds have passed since the zoom ended and the glide is over, so the offset
    // must match exactly.
    EXPECT_EQ(offset(), start);
    EXPECT_FLOAT_EQ(zoom(), GameConst::ZOOM_OUT_MAX);
    expectGlued("in the starting view");
}

TEST_F(GUIBackgroundTest, DraggingTheMapCarriesTheBattleLayersWithTheGround)
{
    enterBattle(4);
    settle();
    const Vec2 before = offset();
    drag({640, 360}, {540, 420});  // the ground follows the finger left and down
    EXPECT_NE(offset(), before);
    expectGlued("after a drag");
    expectNoGap("after a drag");

    // A long drag right and up stops with the ground's lower-left corner at the screen's.
    drag({200, 600}, {1200, 100});
    headless.advance(1.0F);  // the glide runs out
    EXPECT_EQ(offset(), Vec2(0, 0));
    expectGlued("at the edge");
}

struct PinchCase {
    const char* name;
    Vec2 a0, b0, a1, b1;  // window pixels
    float expectedZoom;   // 0: anything within the limits
};

// GoogleTest finds this overload through the argument's type and prints the case's name in place
// of its raw bytes.
void PrintTo(const PinchCase& c, std::ostream* os)
{
    *os << c.name;
}

class GUIBackgroundPinchTest : public GUIBackgroundTest, public ::testing::WithParamInterface<PinchCase> {};

TEST_P(GUIBackgroundPinchTest, ZoomStaysWithinItsLimitsWithoutAGapAndTheLayersFollow)
{
    const PinchCase& c = GetParam();
    enterBattle(4);
    settle();
    // Starting between the limits leaves room to zoom both ways. The offset is set second, so that
    // changing the zoom cannot move the ground off the corner afterwards.
    scroll()->setZoomScale(1.2F);
    scroll()->setContentOffset({0, 0});  // the lower-left corner of the ground
    pinch(c.a0, c.b0, c.a1, c.b1);
    if (c.expectedZoom > 0.0F) {
        EXPECT_NEAR(zoom(), c.expectedZoom, 1e-4F);
    }
    EXPECT_GE(zoom(), 1.0F);
    EXPECT_LE(zoom(), GameConst::ZOOM_OUT_MAX);
    expectNoGap("after the pinch");
    expectGlued("after the pinch");
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores. The first case spreads the fingers from 80 to 680 pixels apart, 8.5 times, where
// 1.25 times already separates 1.2 from 1.5.
INSTANTIATE_TEST_SUITE_P(
    Pinches, GUIBackgroundPinchTest,
    ::testing::Values(PinchCase{"OutBeyondTheMaximum", {600, 360}, {680, 360}, {300, 360}, {980, 360}, 1.5F},
                      PinchCase{"InBelowOne", {300, 360}, {980, 360}, {600, 360}, {680, 360}, 1.0F},
                      // Pinching in at the lower-left corner would pull the ground's corner inside.
                      PinchCase{"InAtTheLowerLeftCorner", {10, 700}, {250, 480}, {60, 660}, {110, 610}, 1.0F},
                      PinchCase{"OutAtTheLowerLeftCorner", {20, 700}, {60, 660}, {10, 710}, {300, 420}, 0.0F}),
    [](const ::testing::TestParamInfo<PinchCase>& pinchCase) { return pinchCase.param.name; });

TEST_F(GUIBackgroundTest, TheWheelZoomsAroundTheCursorWithinTheLimits)
{
    enterBattle(4);
    settle();
    // The zoom carries over from one turn to the next: two large opposite turns push towards both
    // limits, then a small one follows.
    for (float steps : {30.0F, -30.0F, 2.0F}) {
        headless.app().getInputDispatcher().dispatchWheel(Vec2(100, 100), steps);
        EXPECT_GE(zoom(), 1.0F);
        EXPECT_LE(zoom(), GameConst::ZOOM_OUT_MAX);
        expectNoGap("after a wheel zoom");
        expectGlued("after a wheel zoom");
    }
}

TEST_F(GUIBackgroundTest, WithScrollingLockedTheMapStaysPut)
{
    enterBattle(4);
    settle();
    view()->setEnableScroll(false);
    const Vec2 before = offset();
    drag({640, 360}, {400, 200});
    pinch({600, 360}, {680, 360}, {300, 360}, {980, 360});
    EXPECT_EQ(offset(), before);
    EXPECT_FLOAT_EQ(zoom(), GameConst::ZOOM_OUT_MAX);

    view()->setEnableScroll(true);
    // Repeating the same drag unlocked shows that the lock, and not an ineffective gesture, held
    // the map still above.
    drag({640, 360}, {400, 200});
    EXPECT_NE(offset(), before);
}

TEST_F(GUIBackgroundTest, OnATallerWindowTheStartingViewStopsAtTheGroundsEdge)
{
    headless.app().resizeWindow(keel::Size(1024, 768));  // 4:3: the visible area is 1280 × 960
    enterBattle(6);
    EXPECT_EQ(scroll()->getViewSize(), keel::Size(1280, 960));
    settle();
    // The height gives 960 - 1605 = -645. The map's own -885 would put the ground's top edge at
    // 720 and leave 240 units bare above it.
    EXPECT_EQ(offset(), Vec2(-640, 960 - 1070 * 1.5F));
    expectGlued("in the starting view");
}

TEST_F(GUIBackgroundTest, EachMapLoadsItsOwnGroundAndStartsItsZoomAfresh)
{
    enterBattle(4);
    settle();
    // Held here, so the next map's ground cannot take its place in memory unnoticed.
    const keel::Ref<keel::Texture> first(view()->imageGround->getTexture());
    // Without a loaded first picture, the later check that the second map's differs would prove
    // nothing.
    ASSERT_NE(first.get(), nullptr);
    game()->goHome();
    EXPECT_FALSE(view()->isShown());
    // Hidden, the view lets go of the map's pictures.
    EXPECT_EQ(view()->imageGround->getTexture(), nullptr);
    EXPECT_EQ(view()->imageMesh->getTexture(), nullptr);

    // The second map's pictures must be in place before it is entered, because entering loads
    // them.
    halyard_test::writeStandInPictures(pictures, {"Map/Map6/ground.png", "Map/Map6/mesh.png"});
    game()->enterMap(6);
    EXPECT_NE(view()->imageGround->getTexture(), first.get());
    EXPECT_FLOAT_EQ(zoom(), 1.0F);  // the opening zoom starts again from 1
    expectGlued("on the second map");
}

}  // namespace
