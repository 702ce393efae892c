#include <gtest/gtest.h>

#include <cmath>

#include "HeadlessApp.h"
#include "scene/Node.h"

namespace keel {
namespace {

struct ConversionCase {
    const char* name;
    Vec2 parentPosition;
    float parentScale;
    float parentRotation;  // degrees clockwise
    Vec2 childPosition;
    Vec2 childAnchor;
    Size childSize;
    Vec2 local;     // a point in the child's space
    Vec2 expected;  // where it lands in the world
};

class NodeConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(NodeConversionTest, NodeToWorldAndBack)
{
    test::HeadlessApp headless;
    const ConversionCase& c = GetParam();
    auto parent = Node::create();
    parent->setPosition(c.parentPosition);
    parent->setScale(c.parentScale);
    parent->setRotation(c.parentRotation);
    auto child = Node::create();
    child->setContentSize(c.childSize);
    child->setAnchorPoint(c.childAnchor);
    child->setPosition(c.childPosition);
    parent->addChild(child);
    headless.scene()->addChild(parent);

    const Vec2 world = child->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.expected.x, 1e-3) << c.name;
    EXPECT_NEAR(world.y, c.expected.y, 1e-3) << c.name;
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.name;
    EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Chains, NodeConversionTest,
    ::testing::Values(
        ConversionCase{"plain", {0, 0}, 1, 0, {10, 20}, {0, 0}, {4, 4}, {1, 1}, {11, 21}},
        ConversionCase{"anchor centre", {0, 0}, 1, 0, {10, 20}, {0.5F, 0.5F}, {4, 4}, {0, 0}, {8, 18}},
        ConversionCase{"moved parent", {100, 50}, 1, 0, {10, 20}, {0, 0}, {4, 4}, {0, 0}, {110, 70}},
        ConversionCase{"scaled parent", {100, 50}, 2, 0, {10, 20}, {0, 0}, {4, 4}, {1, 0}, {122, 90}},
        // Clockwise: +x of the child turns towards -y of the world.
        ConversionCase{"rotated parent 90", {0, 0}, 1, 90, {10, 0}, {0, 0}, {4, 4}, {0, 0}, {0, -10}},
        ConversionCase{"rotated scaled moved", {100, 100}, 2, 90, {10, 0}, {0.5F, 0.5F}, {4, 4}, {2, 2}, {100, 80}}),
    [](const ::testing::TestParamInfo<ConversionCase>& param) {
        std::string name = param.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(NodeTest, BoundingBoxIsInParentSpace)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    node->setContentSize(Size(20, 10));
    node->setAnchorPoint(Vec2(0.5F, 0.5F));
    node->setPosition(Vec2(100, 100));
    node->setRotation(90);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 95, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 105, 1e-3);
    EXPECT_NEAR(box.getMinY(), 90, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 110, 1e-3);
}

}  // namespace
}  // namespace keel
