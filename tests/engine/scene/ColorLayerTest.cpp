/*
 * Builds a small scene with a colour layer, runs one step of a headless app and checks the draw
 * list that step produced. Opacity set on the layer and its parent shows up there as premultiplied
 * vertex colours, and the parent's position as vertex positions. Nodes must be added and changed
 * before the step, since the list is read only after it.
 */
#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "render/DrawList.h"
#include "scene/ColorLayer.h"

namespace keel {
namespace {

struct FillCase {
    const char* name;
    Rgba color;
    uint8_t parentOpacity;
    bool parentCascades;
    size_t expectedVertices;
    Rgba expectedVertexColour;  // premultiplied by the drawn alpha
};

TEST(ColorLayerTest, FillsItsRectangleWithThePremultipliedDrawnColour)
{
    // The drawn alpha is the layer's alpha times the parent's when the parent cascades: 128 * 128
    // / 255 is about 64. Red is then scaled by it, 255 * 64 / 255 = 64. A parent with opacity 0
    // that doesn't cascade leaves the layer at full strength.
    const FillCase cases[] = {
        {"opaque black", {0, 0, 0, 255}, 255, false, 4, {0, 0, 0, 255}},
        {"half red", {255, 0, 0, 128}, 255, false, 4, {128, 0, 0, 128}},
        {"half red under a cascading half parent", {255, 0, 0, 128}, 128, true, 4, {64, 0, 0, 64}},
        {"parent that does not cascade", {0, 255, 0, 255}, 0, false, 4, {0, 255, 0, 255}},
        {"fully transparent draws nothing", {255, 255, 255, 0}, 255, false, 0, {}},
        {"faded out by its parent draws nothing", {255, 255, 255, 255}, 0, true, 0, {}},
    };
    for (const FillCase& c : cases) {
        test::HeadlessApp headless;
        auto parent = Node::create();
        parent->setOpacity(c.parentOpacity);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        parent->setPosition(Vec2(100, 50));
        headless.scene()->addChild(parent);
        auto layer = ColorLayer::create(c.color, 200, 100);
        ASSERT_NE(layer, nullptr);
        parent->addChild(layer);
        headless.step();

        const DrawList& list = headless.app().getLastDrawList();
        ASSERT_EQ(list.getVertices().size(), c.expectedVertices) << c.name;
        if (c.expectedVertices == 0) {
            continue;
        }
        // Starts from the first vertex, not from an empty rectangle at the origin, which would
        // stretch the bounds to (0, 0).
        Rect bounds(list.getVertices()[0].position, Size());
        for (const Vertex& v : list.getVertices()) {
            EXPECT_EQ(v.color, c.expectedVertexColour) << c.name;
            bounds = bounds.unionWithRect(Rect(v.position, Size()));
        }
        // A layer is placed by its bottom-left corner, inside its parent.
        EXPECT_EQ(bounds, Rect(100, 50, 200, 100)) << c.name;
        ASSERT_EQ(list.getBatches().size(), 1U) << c.name;
        EXPECT_EQ(list.getBatches()[0].texture, nullptr) << c.name;
    }
}

TEST(ColorLayerTest, DefaultsToTheVisibleAreaAndFollowsColourChanges)
{
    test::HeadlessApp headless(1024, 768);
    auto layer = ColorLayer::create(Rgba(0, 0, 0, 255));
    ASSERT_NE(layer, nullptr);
    // With no size given, the layer takes the visible area, here 1.25 times 1024 by 768 in each
    // direction.
    EXPECT_EQ(layer->getContentSize(), Size(1280, 960));
    headless.scene()->addChild(layer);
    layer->setColor(Rgb(10, 20, 30));
    layer->setOpacity(255);
    headless.step();
    const DrawList& list = headless.app().getLastDrawList();
    ASSERT_EQ(list.getVertices().size(), 4U);
    EXPECT_EQ(list.getVertices()[0].color, Rgba(10, 20, 30, 255));
}

}  // namespace
}  // namespace keel
