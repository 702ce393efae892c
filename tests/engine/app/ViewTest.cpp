/*
 * Checks the mapping between window pixels, with y down from the top, and design units, with y up
 * from the bottom, under the fixed-width policy. One table of window shapes feeds the size,
 * conversion and scene tests, so they all agree on the same geometry. The later tests follow a
 * change of window size through the application to the scene and its resize callback, and check
 * that unusable sizes leave the last good state in place.
 */
#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "app/View.h"
#include "scene/Layer.h"

namespace keel {
namespace {

// Both results come from the width: scale = width / 1280 and visibleHeight = height / scale. For
// 1024 by 768 that is 0.8, then 768 / 0.8 = 960.
struct WindowCase {
    const char* name;
    float width;
    float height;
    float visibleHeight;  // the visible width is always the design width, 1280
    float scale;          // pixels per design unit
};

const WindowCase WINDOWS[] = {
    {"16:9 at design size", 1280, 720, 720, 1},
    {"16:9 full HD", 1920, 1080, 720, 1.5F},
    {"4:3 tablet", 1024, 768, 960, 0.8F},
    {"4:3 large", 2048, 1536, 960, 1.6F},
    {"21:9 wide", 2520, 1080, 548.5714F, 1.96875F},
    {"21:9 monitor", 3440, 1440, 535.8139F, 2.6875F},
    {"odd size", 1281, 721, 720.4379F, 1.00078125F},
    {"tiny odd size", 333, 197, 757.2372F, 0.26015625F},
    {"portrait", 720, 1280, 2275.5556F, 0.5625F},
};

TEST(ViewTest, FixedWidthKeepsTheDesignWidthAndFollowsTheAspect)
{
    for (const WindowCase& c : WINDOWS) {
        View view;
        view.setDesignResolutionSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
        view.setFrameSize(Size(c.width, c.height));
        const Size visible = view.getVisibleSize();
        EXPECT_FLOAT_EQ(visible.width, 1280) << c.name;
        EXPECT_NEAR(visible.height, c.visibleHeight, 1e-3) << c.name;
        // The rule itself: height = 1280 × H / W.
        EXPECT_NEAR(visible.height, 1280.0 * c.height / c.width, 1e-3) << c.name;
        EXPECT_NEAR(view.getScale(), c.scale, 1e-6) << c.name;
        // Setting the design size after the frame gives the same answer.
        View later;
        // The two setters may be called in either order, so each has to recompute the mapping from
        // both sizes.
        later.setFrameSize(Size(c.width, c.height));
        later.setDesignResolutionSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
        EXPECT_NEAR(later.getVisibleSize().height, c.visibleHeight, 1e-3) << c.name;
    }
}

TEST(ViewTest, PixelsAndDesignUnitsConvertBothWays)
{
    for (const WindowCase& c : WINDOWS) {
        View view;
        view.setDesignResolutionSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
        view.setFrameSize(Size(c.width, c.height));
        const float top = view.getVisibleSize().height;
        struct {
            Vec2 pixel;
            Vec2 design;
        } const points[] = {
            {{0, 0}, {0, top}},                // window top-left: y flips
            {{c.width, c.height}, {1280, 0}},  // window bottom-right
            {{c.width / 2, c.height / 2}, {640, top / 2}},
            {{0, c.height}, {0, 0}},
        };
        for (const auto& p : points) {
            const Vec2 design = view.convertToDesign(p.pixel);
            EXPECT_NEAR(design.x, p.design.x, 1e-2) << c.name;
            EXPECT_NEAR(design.y, p.design.y, 1e-2) << c.name;
            // Converts the computed point back and not the table's value, so this is a true round
            // trip.
            const Vec2 back = view.convertToPixels(design);
            EXPECT_NEAR(back.x, p.pixel.x, 1e-2) << c.name;
            EXPECT_NEAR(back.y, p.pixel.y, 1e-2) << c.name;
        }
    }
}

TEST(ViewTest, NonsenseSizesAreIgnored)
{
    View view;
    view.setDesignResolutionSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
    view.setFrameSize(Size(1024, 768));
    view.setFrameSize(Size(0, 0));  // a minimised window
    view.setFrameSize(Size(-5, 100));
    view.setDesignResolutionSize(0, 720, ResolutionPolicy::FIXED_WIDTH);
    // The earlier 4:3 frame survives both bad frame sizes. The height of 960 shows that the zero
    // design width was refused as well, since it still follows from 1280.
    EXPECT_EQ(view.getFrameSize(), Size(1024, 768));
    EXPECT_NEAR(view.getVisibleSize().height, 960, 1e-3);
}

TEST(ViewTest, ResizingTheWindowResizesTheSceneAndCallsForALayout)
{
    test::HeadlessApp headless(1280, 720);
    Application& app = headless.app();
    int layouts = 0;
    Size seen;
    // The callback reads the view itself, so the 960 seen here proves that the new size is in
    // place before the callback runs. A layout done inside it can rely on that.
    app.setResizeCallback([&] {
        ++layouts;
        seen = app.getView().getVisibleSize();
    });
    app.resizeWindow(Size(1024, 768));
    EXPECT_EQ(layouts, 1);
    EXPECT_NEAR(seen.height, 960, 1e-3);
    EXPECT_NEAR(headless.scene()->getContentSize().height, 960, 1e-3);
    EXPECT_NEAR(headless.scene()->getContentSize().width, 1280, 1e-3);

    // Touches land by the new mapping: the window's bottom-left is still the design origin,
    // its top edge now 960 units up.
    EXPECT_NEAR(app.getView().convertToDesign(Vec2(0, 0)).y, 960, 1e-3);

    // A minimised window changes nothing and needs no layout.
    app.resizeWindow(Size(0, 0));
    EXPECT_EQ(layouts, 1);
    EXPECT_NEAR(headless.scene()->getContentSize().height, 960, 1e-3);
}

TEST(ViewTest, ScenesAndLayersAreMadeTheVisibleSize)
{
    for (const WindowCase& c : WINDOWS) {
        // The casts lose nothing, because the table holds whole pixel sizes.
        test::HeadlessApp headless(static_cast<int>(c.width), static_cast<int>(c.height));
        const Size visible = headless.app().getView().getVisibleSize();
        // Neither create() is told a size, so both must take it from the running application's
        // view.
        auto scene = Scene::create();
        auto layer = Layer::create();
        EXPECT_EQ(scene->getContentSize(), visible) << c.name;
        EXPECT_EQ(layer->getContentSize(), visible) << c.name;
        // Both are placed by their bottom-left corner.
        layer->setPosition(Vec2(10, 20));
        // The left edge equals the x position itself. With a centred anchor it would be 10 - 640 =
        // -630.
        EXPECT_NEAR(layer->getBoundingBox().getMinX(), 10, 1e-3) << c.name;
        EXPECT_NEAR(layer->getBoundingBox().getMinY(), 20, 1e-3) << c.name;
    }
}

}  // namespace
}  // namespace keel
