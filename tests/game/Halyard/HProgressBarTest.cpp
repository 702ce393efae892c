/*
 * Checks which part of a picture a progress bar draws and how each kind sets up the engine's
 * progress timer underneath. The drawing tests add a bar to the scene, step one frame and measure
 * the vertices of the resulting draw list. That measure takes in the whole frame, so the bar has
 * to be the only thing drawn.
 */
#include <algorithm>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Halyard/HProgressBar.h"
#include "HalyardTestContent.h"
#include "HeadlessApp.h"

namespace {

class HProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override { halyard_test::makeContent(content, headless); }

    // The world box of everything drawn in the last frame.
    keel::Rect drawnBox()
    {
        // The bounds start inside out, so the first vertex replaces all four. lowest() is needed
        // because min() of a float is the smallest positive value. With no vertices the bounds
        // would stay inside out, so callers must have drawn something.
        float minX = std::numeric_limits<float>::max();
        float minY = minX;
        float maxX = std::numeric_limits<float>::lowest();
        float maxY = maxX;
        for (const keel::Vertex& v : headless.app().getLastDrawList().getVertices()) {
            minX = std::min(minX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxX = std::max(maxX, v.position.x);
            maxY = std::max(maxY, v.position.y);
        }
        return keel::Rect(minX, minY, maxX - minX, maxY - minY);
    }

    keel::test::HeadlessApp headless{1280, 720};
    keel::test::TempDir content;
};

struct BarCase {
    const char* name;
    ProgressBarType type;
    keel::Rect drawnAtHalf;  // the 100 × 50 picture centred on (300, 300)
};

class HProgressBarTypeTest : public HProgressBarTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(HProgressBarTypeTest, AtHalfTheBarShowsTheRightHalf)
{
    auto bar = HProgressBar::create("box.png", GetParam().type);
    ASSERT_TRUE(bar);
    bar->setPosition(300, 300);
    bar->setPercentage(50);
    headless.scene()->addChild(bar);
    headless.step();
    // The full picture spans x 250 to 350 and y 275 to 325. At half, the vertical bar keeps the
    // lower 25 units, the horizontal one the left 50, and the radial one the right 50.
    const keel::Rect box = drawnBox();
    const keel::Rect& want = GetParam().drawnAtHalf;
    EXPECT_NEAR(box.origin.x, want.origin.x, 0.01F);
    EXPECT_NEAR(box.origin.y, want.origin.y, 0.01F);
    EXPECT_NEAR(box.size.width, want.size.width, 0.01F);
    EXPECT_NEAR(box.size.height, want.size.height, 0.01F);
}

// The case names become part of the test names, where GoogleTest requires them to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, HProgressBarTypeTest,
                         ::testing::Values(BarCase{"Vertical", ProgressBarType::VERTICAL, {250, 275, 100, 25}},
                                           BarCase{"Horizontal", ProgressBarType::HORIZONTAL, {250, 275, 50, 50}},
                                           // Half a sweep from twelve o'clock: the right half.
                                           BarCase{"Radial", ProgressBarType::RADIAL, {300, 275, 50, 50}}),
                         [](const ::testing::TestParamInfo<BarCase>& c) { return std::string(c.param.name); });

TEST_F(HProgressBarTest, TheKindsSetTheTimerUpAndAnyOtherValueLeavesItAlone)
{
    auto bar = HProgressBar::create("box.png", ProgressBarType::VERTICAL);
    EXPECT_EQ(bar->getType(), keel::ProgressTimerType::BAR);
    EXPECT_EQ(bar->getMidpoint(), keel::Vec2(0, 0));
    // A rate of 0 on x keeps the full width at any percentage, and the 1 on y lets the height
    // follow it. With the midpoint at (0, 0) the bar grows from the bottom.
    EXPECT_EQ(bar->getBarChangeRate(), keel::Vec2(0, 1));
    EXPECT_EQ(bar->getAnchorPoint(), keel::Vec2(0.5F, 0.5F));

    bar->setProgressBarType(ProgressBarType::HORIZONTAL);
    EXPECT_EQ(bar->getBarChangeRate(), keel::Vec2(1, 0));
    // The value 7 is none of the kinds, and the settings of the horizontal bar must survive it.
    bar->setProgressBarType(static_cast<ProgressBarType>(7));
    EXPECT_EQ(bar->getType(), keel::ProgressTimerType::BAR);
    EXPECT_EQ(bar->getBarChangeRate(), keel::Vec2(1, 0));

    bar->setProgressBarType(ProgressBarType::RADIAL);
    EXPECT_EQ(bar->getType(), keel::ProgressTimerType::RADIAL);
    EXPECT_EQ(bar->getBarChangeRate(), keel::Vec2(1, 0));  // nothing else changed
    EXPECT_FLOAT_EQ(bar->getHeight(), 50.0F);
}

TEST_F(HProgressBarTest, AMissingPictureStillGivesABarAndOneLogLine)
{
    headless.log().clear();
    auto bar = HProgressBar::create("nowhere.png", ProgressBarType::HORIZONTAL);
    ASSERT_TRUE(bar);
    EXPECT_EQ(headless.log().count("nowhere.png"), 1U);
    bar->setPercentage(50);
    headless.scene()->addChild(bar);
    headless.step();  // draws nothing, breaks nothing
    // Tested on the list itself, since drawnBox() has no meaningful answer when nothing was drawn.
    EXPECT_TRUE(headless.app().getLastDrawList().getVertices().empty());
}

}  // namespace
