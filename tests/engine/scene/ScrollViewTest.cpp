/*
 * Drives a scroll view through direct calls, simulated fingers and the wheel, and checks where its
 * content ends up. The fixture puts a 2000 × 1000 ground into a 1280 × 720 view. The tests then
 * set or animate offset and zoom, or send touches, and read back offset, zoom, drag and glide
 * state and the delegate's counts. Offsets are in design units with y up, while touches are given
 * in window pixels with y down, so they go through px(). Animations and glides advance only when a
 * test runs frames with step() or advance(); a drag shows in the offset straight after the move.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "event/Touch.h"
#include "scene/ScrollView.h"

namespace keel {
namespace {

// Counts the view's reports so that tests can tell a real change from a call that changed nothing.
// lastZoom is read back from the view inside the call-back, so the new zoom must be in place
// before the delegate hears of it.
struct CountingDelegate : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView* /*view*/) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView* view) override
    {
        ++zooms;
        lastZoom = view->getZoomScale();
    }
    int scrolls = 0;
    int zooms = 0;
    float lastZoom = 0.0F;
};

// A 1280 × 720 view on a 2000 × 1000 ground, zoom 1 to 1.5, as the battlefield uses it.
class ScrollViewTest : public ::testing::Test {
protected:
    // The lowest allowed offset is view size minus content size times zoom. At zoom 1 that is 1280
    // - 2000 = -720 and 720 - 1000 = -280; at zoom 1.5 it is 1280 - 3000 = -1720 and 720 - 1500 =
    // -780. The highest is 0 on both axes.
    void SetUp() override
    {
        ground = Node::create();
        ground->setContentSize(Size(2000, 1000));
        view = ScrollView::create(Size(1280, 720), ground);
        view->setMinScale(1.0F);
        view->setMaxScale(1.5F);
        view->setDelegate(&delegate);
        headless.scene()->addChild(view);
    }

    // Window pixels (y down) of a design point; the window is at the design size.
    static Vec2 px(float x, float y) { return {x, 720.0F - y}; }

    // Declared first, so the app exists before SetUp() builds nodes and is destroyed after the
    // references below are released.
    test::HeadlessApp headless;
    Ref<Node> ground;
    Ref<ScrollView> view;
    CountingDelegate delegate;
};

// The offset asked for at a given zoom, and the offset the view must settle on after clamping.
struct OffsetCase {
    const char* name;
    float zoom;
    Vec2 asked;
    Vec2 expected;
};

class ScrollViewOffsetTest : public ScrollViewTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(ScrollViewOffsetTest, ContentNeverMovesPastItsEdges)
{
    const OffsetCase& c = GetParam();
    // Zoom goes first because changing it shifts the offset to keep the centre in place; the
    // offset asked for then replaces that one.
    view->setZoomScale(c.zoom);
    view->setContentOffset(c.asked);
    EXPECT_TRUE(view->getContentOffset().fuzzyEquals(c.expected, 1e-3F))
        << view->getContentOffset().x << "," << view->getContentOffset().y;
    // The offset is nothing but the container's position in the view, so the two must agree
    // exactly.
    EXPECT_EQ(ground->getPosition(), view->getContentOffset());
}

// The far edges follow from the limits worked out at SetUp(). In the last case only x is not a
// number: it falls to its low limit of -720, while y keeps the -100 that was asked for.
INSTANTIATE_TEST_SUITE_P(Offsets, ScrollViewOffsetTest,
                         ::testing::Values(OffsetCase{"inside", 1, {-300, -100}, {-300, -100}},
                                           OffsetCase{"gap left and below", 1, {100, 50}, {0, 0}},
                                           OffsetCase{"past the far edges", 1, {-5000, -5000}, {-720, -280}},
                                           OffsetCase{"zoomed far edges", 1.5F, {-5000, -5000}, {-1720, -780}},
                                           OffsetCase{"not a number", 1, {std::nanf(""), -100}, {-720, -100}}),
                         [](const ::testing::TestParamInfo<OffsetCase>& param) {
                             std::string name = param.param.name;
                             // GoogleTest accepts only letters, digits and underscores in the
                             // names of parameterized tests, so the blanks of the readable names
                             // are replaced.
                             for (char& ch : name) {
                                 if (ch == ' ') {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST_F(ScrollViewTest, ContentSmallerThanTheViewStaysAtTheCorner)
{
    // At 400 × 300 the formula for the low limit turns positive (1280 - 400 = 880), so the range
    // is empty. Requests from either side must then give (0, 0) and not swing between two limits.
    ground->setContentSize(Size(400, 300));
    view->setContentOffset(Vec2(200, 100));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    view->setContentOffset(Vec2(-200, -100));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ZoomStaysWithinItsLimitsAndKeepsTheCentre)
{
    view->setContentOffset(Vec2(-300, -100));
    // Clamped to the maximum of 1.5 before the offset is worked out; using 3 would put the content
    // somewhere else. For y the same sum as below gives 360 - 460 × 1.5 = -330.
    view->setZoomScale(3.0F);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.5F);
    // The content point at the view's centre (940, 460) stays there: offset = 640 − 940 × 1.5.
    EXPECT_TRUE(view->getContentOffset().fuzzyEquals(Vec2(-770, -330), 1e-3F));
    view->setZoomScale(0.2F);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0F);
    EXPECT_FLOAT_EQ(ground->getScaleX(), 1.0F);
    EXPECT_FLOAT_EQ(ground->getScaleY(), 1.0F);
}

TEST_F(ScrollViewTest, AnimatedOffsetAndZoomReachTheirTargetsOnTime)
{
    // The zoom runs evenly from 1 to 1.5 over two seconds, so one second in it stands at 1.25.
    view->animateZoomScale(1.5F, 2.0F);
    headless.advance(1.0F);
    EXPECT_NEAR(view->getZoomScale(), 1.25F, 0.01F);
    headless.advance(1.0F);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.5F);

    const Vec2 target(-1000, -500);
    view->animateContentOffset(target, 1.0F);
    // Starting the animation moves nothing until a frame runs, so this is still the offset the
    // zoom left: 640 - 640 × 1.5 = -320 and 360 - 360 × 1.5 = -180. Half way to the target is then
    // (-660, -340).
    const Vec2 start = view->getContentOffset();
    headless.advance(0.5F);
    const Vec2 half = (start + target) / 2.0F;
    EXPECT_TRUE(view->getContentOffset().fuzzyEquals(half, 1.0F));
    headless.advance(0.5F);
    EXPECT_TRUE(view->getContentOffset().fuzzyEquals(target, 1e-3F));
    headless.advance(0.5F);  // and stays
    EXPECT_TRUE(view->getContentOffset().fuzzyEquals(target, 1e-3F));
    // A target past the edge ends at the edge.
    view->animateContentOffset(Vec2(500, 500), 0.25F);
    headless.advance(0.25F);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

// The battlefield's zoom call-back clamps and re-states the offset on every zoom step; that
// must not stop the glide to the map's starting view.
struct RestatingDelegate : ScrollViewDelegate {
    // The offset passed is the one the view already has, so the call changes nothing and must not
    // count as a new request.
    void scrollViewDidZoom(ScrollView* view) override { view->setContentOffset(view->getContentOffset(), false); }
};

TEST_F(ScrollViewTest, RestatingTheOffsetKeepsAnimationsGoing)
{
    RestatingDelegate restating;
    view->setDelegate(&restating);
    // Both animations run over the same second, and the zoom shifts the offset as it goes. The
    // offset must still arrive exactly at its own target.
    view->animateZoomScale(1.5F, 1.0F);
    view->animateContentOffset(Vec2(-1000, -500), 1.0F);
    headless.advance(1.0F);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.5F);
    EXPECT_TRUE(view->getContentOffset().fuzzyEquals(Vec2(-1000, -500), 1e-3F));
    // A real change stops it.
    view->animateContentOffset(Vec2(-100, -100), 1.0F);
    headless.advance(0.5F);
    // Half way through, this asks for an offset that differs from the current one. The 0.6 seconds
    // after it run past the animation's original end, so a survivor would have pulled the content
    // to (-100, -100).
    view->setContentOffset(Vec2(-700, -300));
    headless.advance(0.6F);
    EXPECT_EQ(view->getContentOffset(), Vec2(-700, -300));
    // restating is a local and the view outlives it, so the fixture's delegate must be put back
    // before this function returns.
    view->setDelegate(&delegate);
}

TEST_F(ScrollViewTest, CallBacksFireOnEveryChangeAndOnlyThen)
{
    view->setContentOffset(Vec2(-10, -10));
    EXPECT_EQ(delegate.scrolls, 1);
    view->setContentOffset(Vec2(-10, -10));  // no change
    view->setContentOffset(Vec2(50, 50));    // clamps to (0, 0): a change
    EXPECT_EQ(delegate.scrolls, 2);
    view->setContentOffset(Vec2(50, 50));  // still (0, 0)
    EXPECT_EQ(delegate.scrolls, 2);
    view->setZoomScale(1.2F);
    EXPECT_EQ(delegate.zooms, 1);
    EXPECT_FLOAT_EQ(delegate.lastZoom, 1.2F);
    view->setZoomScale(1.2F);
    EXPECT_EQ(delegate.zooms, 1);
    // Sampled after the zoom, which may itself have moved the offset and been counted.
    const int before = delegate.scrolls;
    view->animateContentOffset(Vec2(-400, -200), 0.5F);
    headless.advance(0.5F);
    // Half a second is 30 frames at 60 a second; asking for 25 leaves room for a frame that
    // reports no change.
    EXPECT_GE(delegate.scrolls - before, 25);  // one a frame
}

// A node below the view that counts what its listener hears.
struct Below {
    // The listener's call-backs hold this, so a Below must stay where it is while touches are
    // sent. It covers the whole view at z -1, and it claims and swallows touches. It can therefore
    // hear a finger only if the view lets the touch through.
    explicit Below(test::HeadlessApp& headless)
    {
        node = Node::create();
        node->setContentSize(Size(1280, 720));
        listener = TouchListener::create();
        listener->setSwallowTouches(true);
        listener->onBegan = [this](Touch*) {
            ++began;
            return true;
        };
        listener->onEnded = [this](Touch*) { ++ended; };
        listener->onCancelled = [this](Touch*) { ++cancelled; };
        headless.scene()->addChild(node, -1);
        headless.app().getInputDispatcher().addTouchListener(listener, node);
    }
    Ref<Node> node;
    Ref<TouchListener> listener;
    int began = 0;
    int ended = 0;
    int cancelled = 0;
};

TEST_F(ScrollViewTest, DragMovesTheContentAndIsNotATapBelow)
{
    Below below(headless);
    view->setContentOffset(Vec2(-300, -100));
    headless.touchDown(px(600, 300));
    headless.step();
    headless.touchMove(px(603, 302));  // under the threshold: nothing moves
    EXPECT_EQ(view->getContentOffset(), Vec2(-300, -100));
    EXPECT_FALSE(view->isDragging());
    headless.step();
    // The finger is now 50 right and 20 up from where it went down, so the offset is -300 + 50 and
    // -100 + 20. The first few units count too; they are not lost to the threshold.
    headless.touchMove(px(650, 320));
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(view->getContentOffset(), Vec2(-250, -80));  // follows the finger from where it went down
    headless.step();
    headless.touchMove(px(5000, 5000));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));  // edges hold
    headless.touchUp(px(5000, 5000));
    // The node below hears the start, since the touch could still have been a tap. When the drag
    // begins it is cancelled, so it never sees an end it would take for a tap.
    EXPECT_EQ(below.began, 1);
    EXPECT_EQ(below.cancelled, 1);
    EXPECT_EQ(below.ended, 0);
}

TEST_F(ScrollViewTest, TapGoesThroughToWhatLiesBelow)
{
    Below below(headless);
    headless.touchDown(px(600, 300));
    // Four units stay under the drag threshold, so the touch ends as a tap and the node below gets
    // its normal end.
    headless.touchMove(px(604, 300));
    headless.touchUp(px(604, 300));
    EXPECT_EQ(below.ended, 1);
    EXPECT_EQ(below.cancelled, 0);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ReleasedDragGlidesSlowsAndStops)
{
    // The middle of the range from -720 to 0, which leaves room to drag and glide before an edge
    // stops the content.
    view->setContentOffset(Vec2(-360, -140));
    headless.touchDown(px(600, 300));
    // A frame runs before each move so that time passes between them: 15 units a frame at 60
    // frames a second. Without the frames there would be no speed to glide with.
    for (int i = 1; i <= 5; ++i) {
        headless.step();
        headless.touchMove(px(600.0F - 15.0F * static_cast<float>(i), 300));  // 900 units a second to the left
    }
    headless.touchUp(px(525, 300));
    const float released = view->getContentOffset().x;
    // Five moves of 15 take the offset from -360 to -435.
    EXPECT_FLOAT_EQ(released, -435.0F);
    EXPECT_TRUE(view->isGliding());
    headless.step();
    // How far the first frame of the glide carries the content. A frame eleven frames later has to
    // cover less.
    const float firstStep = released - view->getContentOffset().x;
    EXPECT_GT(firstStep, 5.0F);
    headless.step(10);
    float last = view->getContentOffset().x;
    headless.step();
    EXPECT_LT(last - view->getContentOffset().x, firstStep);  // slowing
    headless.advance(5.0F);
    EXPECT_FALSE(view->isGliding());
    last = view->getContentOffset().x;
    headless.advance(1.0F);
    EXPECT_EQ(view->getContentOffset().x, last);
    EXPECT_GE(last, -720.0F);
    EXPECT_LT(last, released);
    // A new touch stops a glide at once.
    view->setContentOffset(Vec2(-360, -140));
    headless.touchDown(px(600, 300));
    for (int i = 1; i <= 3; ++i) {
        headless.step();
        headless.touchMove(px(600.0F + 15.0F * static_cast<float>(i), 300));
    }
    headless.touchUp(px(645, 300));
    headless.step();
    // A second finger, away from the first one's path, goes down while the content still glides.
    // The offset read right after it must hold for five frames.
    headless.touchDown(px(100, 100), 1);
    const Vec2 held = view->getContentOffset();
    headless.step(5);
    EXPECT_EQ(view->getContentOffset(), held);
    headless.touchUp(px(100, 100), 1);
}

TEST_F(ScrollViewTest, PinchZoomsAroundTheFingersCentre)
{
    view->setContentOffset(Vec2(-300, -100));
    // Content point under (640, 360): (940, 460).
    headless.touchDown(px(540, 360), 0);
    headless.touchDown(px(740, 360), 1);
    // The fingers move one at a time, so the first move alone also shifts their centre to 630.
    // Only after the second is it back at 640, and the offset is then 640 - 940 × 1.2 = -488 and
    // 360 - 460 × 1.2 = -192.
    headless.touchMove(px(520, 360), 0);
    headless.touchMove(px(760, 360), 1);  // 200 apart → 240: zoom 1.2
    EXPECT_NEAR(view->getZoomScale(), 1.2F, 1e-4F);
    EXPECT_TRUE(view->getContentOffset().fuzzyEquals(Vec2(640 - 940 * 1.2F, 360 - 460 * 1.2F), 1e-2F));
    EXPECT_GE(delegate.zooms, 1);
    headless.touchMove(px(100, 360), 0);
    // 1100 apart against 200 at the start asks for zoom 5.5, which is cut to 1.5.
    headless.touchMove(px(1200, 360), 1);  // far apart: stops at the maximum
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.5F);
    headless.touchUp(px(100, 360), 0);
    headless.touchUp(px(1200, 360), 1);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, WheelZoomsAroundTheCursor)
{
    view->setContentOffset(Vec2(-300, -100));
    const Vec2 cursor(200, 200);  // content point (500, 300)
    // Each wheel unit multiplies the zoom by 1.1, so two give 1.21. The point under the cursor
    // stays put: 200 - 500 × 1.21 = -405 and 200 - 300 × 1.21 = -163.
    EXPECT_TRUE(headless.app().getInputDispatcher().dispatchWheel(cursor, 2.0F));
    const float zoom = 1.1F * 1.1F;
    EXPECT_NEAR(view->getZoomScale(), zoom, 1e-4F);
    EXPECT_TRUE(view->getContentOffset().fuzzyEquals(Vec2(200 - 500 * zoom, 200 - 300 * zoom), 1e-2F));
    // Ten units back would give about 0.47, so the zoom stops at the minimum of 1. The call still
    // returns true because the zoom changed.
    EXPECT_TRUE(view->zoomByWheel(cursor, -10.0F));
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0F);
    EXPECT_FALSE(view->zoomByWheel(Vec2(2000, 200), 1.0F));  // outside the view
}

TEST_F(ScrollViewTest, TouchOffLeavesTheContentAlone)
{
    view->setTouchEnabled(false);
    headless.touchDown(px(600, 300));
    headless.touchMove(px(300, 300));
    headless.touchUp(px(300, 300));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    // Switching touch off covers the wheel as well, even with the cursor inside the view.
    EXPECT_FALSE(view->zoomByWheel(Vec2(600, 300), 1.0F));
    view->setTouchEnabled(true);
    headless.touchDown(px(600, 300));
    headless.touchMove(px(500, 300));
    headless.touchUp(px(500, 300));
    // No frame runs after the release, so this is the drag alone, without any glide.
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, 0));
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheView)
{
    view->setPosition(100, 50);
    view->setViewSize(Size(400, 300));
    auto ground2 = Node::create();
    ground2->setContentSize(Size(800, 600));
    // The line runs from corner to corner of an 800 × 600 ground, well past the 400 × 300 view, so
    // there is something to cut off. It is the only thing drawn, which gives exactly one batch
    // whose clip can be compared.
    ground2->setDrawHook([](DrawList& list, const AffineTransform& toWorld) {
        list.addLine(toWorld.apply(Vec2(0, 0)), toWorld.apply(Vec2(800, 600)), 2.0F, Rgba(255, 0, 0, 255));
    });
    view->setContainer(ground2);
    headless.step();
    const auto& batches = headless.app().getLastDrawList().getBatches();
    ASSERT_EQ(batches.size(), 1U);
    EXPECT_EQ(batches[0].clip, Rect(100, 50, 400, 300));
}

}  // namespace
}  // namespace keel

namespace keel {
namespace {

// On a window of half the design size a finger's pixels are two design units each: the drag
// threshold and the drag itself are in design units.
TEST(ScrollViewWindowTest, DragsInDesignUnitsOnAScaledWindow)
{
    test::HeadlessApp headless(640, 360);
    auto ground = Node::create();
    ground->setContentSize(Size(2000, 1000));
    auto view = ScrollView::create(Size(1280, 720), ground);
    headless.scene()->addChild(view);
    view->setContentOffset(Vec2(-300, -100));
    headless.touchDown(Vec2(300, 200));
    headless.touchMove(Vec2(303, 200));  // 6 units: still a tap
    EXPECT_FALSE(view->isDragging());
    // 50 pixels left of the start are 100 design units, which takes the offset from -300 to -400.
    headless.touchMove(Vec2(250, 200));  // 100 units to the left
    EXPECT_TRUE(view->isDragging());
    EXPECT_TRUE(view->getContentOffset().fuzzyEquals(Vec2(-400, -100), 1e-3F));
    headless.touchUp(Vec2(250, 200));
}

}  // namespace
}  // namespace keel
