// Rotation, scale, opacity and visibility actions at chosen times, their ends and reverses.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "action/Blink.h"
#include "action/FadeIn.h"
#include "action/FadeOut.h"
#include "action/FadeTo.h"
#include "action/RotateBy.h"
#include "action/RotateTo.h"
#include "action/ScaleBy.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "scene/Node.h"

namespace keel {
namespace {

// A power of two, so frame times add up exactly, and sample times that are multiples of it fall on
// whole frames.
constexpr float kDt = 1.0F / 64.0F;

// Each case watches a single number, which is why scaling x and y by different amounts takes two
// cases.
struct ValueCase {
    std::string name;
    std::function<void(Node&)> setUp;
    std::function<Ref<FiniteTimeAction>()> make;
    std::function<float(const Node&)> read;
    std::vector<std::pair<float, float>> samples;  // (seconds, value), increasing
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << c.name;
}

class PropertyActionTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(PropertyActionTest, ValuesAtChosenTimes)
{
    test::HeadlessApp headless;
    const ValueCase& c = GetParam();
    auto node = Node::create();
    // Runs before the action starts, since fades, turns and scalings work from the value the node
    // has at that point.
    c.setUp(*node);
    headless.scene()->addChild(node);
    node->runAction(c.make());
    float now = 0.0F;
    for (const auto& [time, value] : c.samples) {
        // Advances by the gap since the last sample, so the times in a case have to increase.
        headless.advance(time - now, kDt);
        now = time;
        EXPECT_NEAR(c.read(*node), value, 1e-3) << c.name << " at " << time;
    }
}

float rotation(const Node& n)
{
    return n.getRotation();
}
float scaleX(const Node& n)
{
    return n.getScaleX();
}
float scaleY(const Node& n)
{
    return n.getScaleY();
}
// Opacity is a whole number from 0 to 255; as a float it fits the common reader type.
float opacity(const Node& n)
{
    return static_cast<float>(n.getOpacity());
}
// Captures the angle by value, because the returned function is called long after this one has
// returned.
std::function<void(Node&)> rotated(float degrees)
{
    return [degrees](Node& n) { n.setRotation(degrees); };
}
std::function<void(Node&)> withOpacity(uint8_t value)
{
    return [value](Node& n) { n.setOpacity(value); };
}

// The short turn from 350 to 10 is +20, so halfway reads 360, and the end is written as 10, not
// 370. From 720 to 90 the turn is +90: halfway is 765, then 90. A target of -270 is the same
// direction as +90, so from 0 it passes 45. Fades round to the nearest whole opacity: 255 * 0.25 =
// 63.75 is expected as 64, and 127.5 as 128.
INSTANTIATE_TEST_SUITE_P(
    Properties, PropertyActionTest,
    ::testing::Values(
        // Rotate-to turns the short way and ends on the angle given.
        ValueCase{"rotate_to_across_zero_clockwise",
                  rotated(350),
                  [] { return RotateTo::create(1.0F, 10.0F); },
                  rotation,
                  {{0.5F, 360.0F}, {1.0F, 10.0F}}},
        ValueCase{"rotate_to_across_zero_anticlockwise",
                  rotated(10),
                  [] { return RotateTo::create(1.0F, 350.0F); },
                  rotation,
                  {{0.25F, 5.0F}, {0.5F, 0.0F}, {1.0F, 350.0F}}},
        ValueCase{"rotate_to_from_several_turns",
                  rotated(720),
                  [] { return RotateTo::create(1.0F, 90.0F); },
                  rotation,
                  {{0.5F, 765.0F}, {1.0F, 90.0F}}},
        ValueCase{"rotate_to_negative_target",
                  rotated(0),
                  [] { return RotateTo::create(2.0F, -270.0F); },
                  rotation,
                  {{1.0F, 45.0F}, {2.0F, -270.0F}}},
        ValueCase{"rotate_by_two_turns",
                  rotated(30),
                  [] { return RotateBy::create(2.0F, 720.0F); },
                  rotation,
                  {{0.5F, 210.0F}, {2.0F, 750.0F}, {3.0F, 750.0F}}},
        ValueCase{"rotate_by_reverse",
                  rotated(0),
                  [] { return RotateBy::create(1.0F, 90.0F)->reverse(); },
                  rotation,
                  {{0.5F, -45.0F}, {1.0F, -90.0F}}},
        ValueCase{"scale_to_x",
                  [](Node& n) { n.setScale(2.0F); },
                  [] { return ScaleTo::create(1.0F, 0.5F, 3.0F); },
                  scaleX,
                  {{0.5F, 1.25F}, {1.0F, 0.5F}}},
        ValueCase{"scale_to_y",
                  [](Node& n) { n.setScale(2.0F); },
                  [] { return ScaleTo::create(1.0F, 0.5F, 3.0F); },
                  scaleY,
                  {{0.5F, 2.5F}, {1.0F, 3.0F}}},
        ValueCase{"scale_by_of_the_current_scale",
                  [](Node& n) { n.setScale(0.5F); },
                  [] { return ScaleBy::create(0.5F, 4.0F); },
                  scaleX,
                  {{0.25F, 1.25F}, {0.5F, 2.0F}}},
        ValueCase{"fade_out",
                  withOpacity(255),
                  [] { return FadeOut::create(1.0F); },
                  opacity,
                  {{0.5F, 128.0F}, {1.0F, 0.0F}}},
        ValueCase{
            "fade_in", withOpacity(0), [] { return FadeIn::create(1.0F); }, opacity, {{0.25F, 64.0F}, {1.0F, 255.0F}}},
        ValueCase{"fade_to",
                  withOpacity(200),
                  [] { return FadeTo::create(2.0F, 100); },
                  opacity,
                  {{1.0F, 150.0F}, {2.0F, 100.0F}}},
        // The text's pulse: a fade-out followed by its reverse, a fade-in.
        ValueCase{"fade_out_then_its_reverse",
                  withOpacity(255),
                  [] {
                      // Kept in a variable because it is needed twice, as the first step and as
                      // the source of the reverse.
                      auto out = FadeOut::create(1.0F);
                      return Sequence::create(out, out->reverse());
                  },
                  opacity,
                  {{1.0F, 0.0F}, {1.5F, 128.0F}, {2.0F, 255.0F}}}),
    [](const ::testing::TestParamInfo<ValueCase>& param) { return param.param.name; });

// The press bounce: scale by a factor and back by its reverse ends on the scale it began with.
class ScaleByReverseTest : public ::testing::TestWithParam<float> {};

// Reads the scale at the top of the bounce and again at its end, so a wrong factor on the way up
// cannot be hidden by a matching error on the way down.
TEST_P(ScaleByReverseTest, BounceReturnsToTheStartingScale)
{
    test::HeadlessApp headless;
    const float start = GetParam();
    auto node = Node::create();
    // Different x and y scales would expose a reverse that mixed up the axes.
    node->setScale(start, start * 0.75F);
    headless.scene()->addChild(node);
    auto up = ScaleBy::create(0.1F, 1.17F);
    auto down = up->reverse();
    // reverse gives null when a factor is 0, so the result is checked before it goes into the
    // sequence.
    ASSERT_TRUE(down);
    node->runAction(Sequence::create(up, down));
    // 0.1 s is 6.4 frames of kDt. The check below needs advance to cover exactly the time asked
    // for, since one frame more would already be shrinking the node.
    headless.advance(0.1F, kDt);
    EXPECT_NEAR(node->getScaleX(), start * 1.17F, 1e-5);
    headless.advance(0.1F, kDt);
    EXPECT_EQ(node->countRunningActions(), 0U);
    // Allows only a few units in the last place, so the factor and its reverse must cancel almost
    // exactly: 0.8 goes up to 0.936 and must come back to 0.8.
    EXPECT_FLOAT_EQ(node->getScaleX(), start);
    EXPECT_FLOAT_EQ(node->getScaleY(), start * 0.75F);
}

// Mixes scales that have an exact binary form, such as 0.5 and 0.0625, with 0.8 and 1.3, which are
// rounded from the start.
INSTANTIATE_TEST_SUITE_P(Scales, ScaleByReverseTest, ::testing::Values(1.0F, 0.8F, 0.5F, 2.0F, 1.3F, 0.0625F));

TEST(ScaleByTest, ReverseFactorsAndZeroFactor)
{
    test::HeadlessApp headless;
    // The factors are each other's reciprocal, so the reverse must swap them: 1/2 = 0.5 for x and
    // 1/0.5 = 2 for y.
    auto by = ScaleBy::create(1.0F, 2.0F, 0.5F);
    auto back = dynamicRefCast<ScaleBy>(by->reverse());
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->getFactorX(), 0.5F);
    EXPECT_FLOAT_EQ(back->getFactorY(), 2.0F);
    auto again = dynamicRefCast<ScaleBy>(back->reverse());
    EXPECT_FLOAT_EQ(again->getFactorX(), 2.0F);
    // Nothing multiplied by 0 can be scaled back, so the result is null and the reason goes to the
    // log.
    EXPECT_FALSE(ScaleBy::create(1.0F, 0.0F)->reverse());
    EXPECT_TRUE(headless.log().contains("ScaleBy with a factor of 0 has no reverse"));
}

struct BlinkCase {
    std::string name;
    bool startVisible;
    unsigned blinks;
    // Times must increase and stay within the 1 s, because the test then advances by what is left
    // of it.
    std::vector<std::pair<float, bool>> samples;  // over a 1 s blink
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const BlinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class BlinkTest : public ::testing::TestWithParam<BlinkCase> {};

// Checks the pattern during the blink, then that the node ends with the visibility it had before.
TEST_P(BlinkTest, TogglesAndEndsAsItStarted)
{
    test::HeadlessApp headless;
    const BlinkCase& c = GetParam();
    auto node = Node::create();
    node->setVisible(c.startVisible);
    headless.scene()->addChild(node);
    node->runAction(Blink::create(1.0F, c.blinks));
    float now = 0.0F;
    for (const auto& [time, visible] : c.samples) {
        headless.advance(time - now, kDt);
        now = time;
        EXPECT_EQ(node->isVisible(), visible) << c.name << " at " << time;
    }
    headless.advance(1.0F - now, kDt);
    EXPECT_EQ(node->countRunningActions(), 0U);
    // In three_from_hidden the node is still visible at 0.9375 s, so this passes only if the end
    // of the blink hides it again.
    EXPECT_EQ(node->isVisible(), c.startVisible) << c.name;
}

// Each blink is a hidden half followed by a visible half, whatever the node started as. Three
// blinks in 1 s give halves of 1/6 s: 0.125 is in the first, hidden; 0.25 in the second, visible;
// 0.4375 in the third, hidden.
INSTANTIATE_TEST_SUITE_P(
    Blinks, BlinkTest,
    ::testing::Values(BlinkCase{"three_from_visible",
                                true,
                                3,
                                {{0.125F, false}, {0.25F, true}, {0.4375F, false}, {0.625F, true}, {0.75F, false}}},
                      BlinkCase{"three_from_hidden", false, 3, {{0.125F, false}, {0.25F, true}, {0.9375F, true}}},
                      BlinkCase{"one", true, 1, {{0.25F, false}, {0.75F, true}}},
                      BlinkCase{"zero_leaves_it_alone", true, 0, {{0.25F, true}, {0.75F, true}}}),
    [](const ::testing::TestParamInfo<BlinkCase>& param) { return param.param.name; });

TEST(BlinkTest, StoppedEarlyRestoresVisibility)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    node->runAction(Blink::create(1.0F, 2));
    // Two blinks in 1 s make halves of 0.25 s, so this stops inside the first hidden one.
    headless.advance(0.125F, kDt);
    // Without this the last check would prove nothing, as a node that had not been hidden would
    // pass it too.
    ASSERT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

}  // namespace
}  // namespace keel
