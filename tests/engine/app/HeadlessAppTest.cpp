/*
 * Drives the headless test application from outside and checks what comes back: taps go in as
 * window pixels or design units and return through a touch listener, and time goes in as seconds
 * and returns through a scheduled callback. Each table row builds its own application, so
 * listeners, timers and total time cannot leak from one row into the next.
 */
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "event/InputDispatcher.h"
#include "scene/Node.h"

namespace keel {
namespace {

struct TouchMappingCase {
    const char* name;
    int width;
    int height;
    Vec2 pixel;     // window pixel, y down
    Vec2 expected;  // design units, y up
};

TEST(HeadlessAppTest, TouchesInWindowPixelsArriveInDesignUnits)
{
    // For the quarter-in row the scale is 1024 / 1280 = 0.8, so x = 256 / 0.8 = 320 and y = (768 -
    // 576) / 0.8 = 240, measured up from the bottom.
    const TouchMappingCase cases[] = {
        {"16:9 bottom-left", 1280, 720, {0, 720}, {0, 0}},
        {"16:9 centre", 1920, 1080, {960, 540}, {640, 360}},
        {"4:3 top-right", 1024, 768, {1024, 0}, {1280, 960}},
        {"4:3 a quarter in", 1024, 768, {256, 576}, {320, 240}},
        {"21:9 centre", 2520, 1080, {1260, 540}, {640, 274.2857F}},
    };
    for (const TouchMappingCase& c : cases) {
        test::HeadlessApp headless(c.width, c.height);
        auto node = Node::create();
        headless.scene()->addChild(node);
        std::vector<Vec2> seen;
        auto listener = TouchListener::create();
        listener->onBegan = [&seen](Touch* t) {
            seen.push_back(t->getLocation());
            return true;
        };
        listener->onEnded = [&seen](Touch* t) { seen.push_back(t->getLocationInView()); };
        headless.app().getInputDispatcher().addTouchListener(listener, node);
        headless.tap(c.pixel);
        // One tap must give two entries, design location from onBegan and then view location from
        // onEnded. This has to be an ASSERT, because the lines below index both.
        ASSERT_EQ(seen.size(), 2U) << c.name;
        EXPECT_NEAR(seen[0].x, c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(seen[0].y, c.expected.y, 1e-3) << c.name;
        EXPECT_EQ(seen[1], c.pixel) << c.name << ": the view location stays in pixels";
        // tapDesign goes the other way round and lands on the same spot.
        seen.clear();
        headless.tapDesign(c.expected);
        ASSERT_EQ(seen.size(), 2U) << c.name;
        EXPECT_NEAR(seen[0].x, c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(seen[0].y, c.expected.y, 1e-3) << c.name;
    }
}

TEST(HeadlessAppTest, AdvanceStepsWholeFramesAndAShorterLastOne)
{
    struct Case {
        const char* name;
        float seconds;
        float dt;
        int expectedFrames;
        float expectedLast;
    };
    // In the second row 0.05 s holds two full steps of 0.02 s, and the third frame gets the 0.01 s
    // left over.
    const Case cases[] = {
        {"one second at 60 fps", 1.0F, 1.0F / 60.0F, 60, 1.0F / 60.0F},
        {"a part frame at the end", 0.05F, 0.02F, 3, 0.01F},
        {"less than a frame", 0.005F, 1.0F / 60.0F, 1, 0.005F},
        {"nothing", 0.0F, 1.0F / 60.0F, 0, 0.0F},
    };
    for (const Case& c : cases) {
        test::HeadlessApp headless;
        std::vector<float> dts;
        headless.scene()->schedule([&dts](float dt) { dts.push_back(dt); }, 0.0F, "frames");
        headless.advance(c.seconds, c.dt);
        ASSERT_EQ(static_cast<int>(dts.size()), c.expectedFrames) << c.name;
        EXPECT_NEAR(headless.app().getTotalTime(), c.seconds, 1e-5) << c.name;
        // The "nothing" row runs no frame, and back() on an empty vector is undefined.
        if (!dts.empty()) {
            EXPECT_NEAR(dts.back(), c.expectedLast, 1e-5) << c.name;
        }
    }
}

}  // namespace
}  // namespace keel
