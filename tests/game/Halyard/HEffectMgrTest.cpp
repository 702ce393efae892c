/*
 * Drives the two scale effects on a node in a headless scene, moving the clock by hand and reading
 * back the node's scale and its running actions. The fixture builds the app first, then the node
 * joins the scene so that its actions advance with the frames. Both effects run under action tag
 * 214, which is how the tests see them start and end.
 */
#include <gtest/gtest.h>

#include "Halyard/HEffectMgr.h"
#include "HeadlessApp.h"
#include "action/MoveBy.h"
#include "scene/Node.h"

namespace {

class HEffectMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        node = keel::Node::create();
        headless.scene()->addChild(node);
    }

    keel::test::HeadlessApp headless{1280, 720};
    keel::Ref<keel::Node> node;
    HEffectMgr* effects = HEffectMgr::getInstance();
};

TEST_F(HEffectMgrTest, ScaleSmallerShrinksToEightTenthsInATenthUnderTag214)
{
    node->setScale(2.0F, 0.5F);
    node->runAction(keel::MoveBy::create(1.0F, keel::Vec2(100, 0)));
    effects->scaleSmaller(node);
    EXPECT_NE(node->getActionByTag(214), nullptr);
    EXPECT_EQ(node->countRunningActions(), 2U);  // running actions go on
    headless.advance(0.05F);
    EXPECT_GT(node->getScaleX(), 1.6F);
    // Time is now 0.11 s, just past the tenth, so the end does not hang on rounding: 2.0 × 0.8 =
    // 1.6 and 0.5 × 0.8 = 0.4. The action left over is the one-second move.
    headless.advance(0.06F);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.6F);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.4F);
    EXPECT_EQ(node->getActionByTag(214), nullptr);
    EXPECT_EQ(node->countRunningActions(), 1U);
}

TEST_F(HEffectMgrTest, ScaleBubbleGrowsBySeventeenHundredthsAndComesBack)
{
    node->setScale(1.5F);
    effects->scaleBubble(node);
    EXPECT_NE(node->getActionByTag(214), nullptr);
    headless.advance(0.1F);
    EXPECT_NEAR(node->getScaleX(), 1.5F * 1.17F, 1e-4F);
    headless.advance(0.1F);
    // One extra frame lets the action finish even if the two advances add up to slightly less than
    // its length.
    headless.step();
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5F);
    EXPECT_EQ(node->getActionByTag(214), nullptr);
}

TEST_F(HEffectMgrTest, ScaleBubbleStopsAShrinkStillRunningAndEveryOtherAction)
{
    node->runAction(keel::MoveBy::create(1.0F, keel::Vec2(100, 0)));
    effects->scaleSmaller(node);
    headless.advance(0.05F);
    const float midShrink = node->getScaleX();
    const float x = node->getPositionX();
    effects->scaleBubble(node);
    // The move and the shrink are both gone; the one action left is the bounce.
    EXPECT_EQ(node->countRunningActions(), 1U);
    headless.advance(0.25F);
    EXPECT_FLOAT_EQ(node->getScaleX(), midShrink);  // the bounce is relative to where the shrink stopped
    EXPECT_EQ(node->getPositionX(), x);
}

TEST_F(HEffectMgrTest, ANullNodeIsIgnored)
{
    effects->scaleSmaller(nullptr);
    effects->scaleBubble(nullptr);
    EXPECT_EQ(HEffectMgr::getInstance(), effects);
}

}  // namespace
