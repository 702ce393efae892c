// However a run is cut into frames, a composite action is where its timeline says at every
// frame: the time handed on between steps adds up exactly. Frame lengths are drawn from a
// seeded generator, so each seed is one fixed, repeatable split.
#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "action/Delay.h"
#include "action/MoveBy.h"
#include "action/Repeat.h"
#include "action/Sequence.h"
#include "scene/Node.h"

namespace keel {
namespace {

// A piece of the timeline: a straight move over a duration (a zero move is a delay).
struct Piece {
    float duration;
    Vec2 delta;
};

const std::vector<Piece> kTimeline{{0.3F, {10, 0}}, {0.2F, {0, 0}}, {0.5F, {0, 10}}, {0.1F, {1, 1}},
                                   {0.1F, {1, 1}},  {0.1F, {1, 1}}, {0.4F, {-10, 0}}};

// Where the timeline puts the node after `time` seconds.
Vec2 expectedAt(double time)
{
    Vec2 position;
    for (const Piece& piece : kTimeline) {
        const double part = std::clamp(time / piece.duration, 0.0, 1.0);
        position += piece.delta * static_cast<float>(part);
        time -= piece.duration;
        if (time <= 0.0) {
            break;
        }
    }
    return position;
}

Ref<FiniteTimeAction> buildTimeline()
{
    return Sequence::create(MoveBy::create(0.3F, {10, 0}), Delay::create(0.2F), MoveBy::create(0.5F, {0, 10}),
                            Repeat::create(MoveBy::create(0.1F, {1, 1}), 3), MoveBy::create(0.4F, {-10, 0}));
}

class FrameSplitTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(FrameSplitTest, EveryFrameIsOnTheTimeline)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    node->runAction(buildTimeline());

    std::mt19937 random(GetParam());
    std::uniform_real_distribution<float> frameLength(0.001F, 0.3F);
    double time = 0.0;
    double previous = 0.0;
    while (node->countRunningActions() > 0) {
        const float dt = frameLength(random);
        previous = time;
        headless.step(1, dt);
        time += dt;
        const Vec2 expected = expectedAt(time);
        ASSERT_NEAR(node->getPositionX(), expected.x, 1e-3) << "seed " << GetParam() << " at " << time;
        ASSERT_NEAR(node->getPositionY(), expected.y, 1e-3) << "seed " << GetParam() << " at " << time;
        ASSERT_LT(time, 1.7 + 0.3) << "ran past its end";
    }
    EXPECT_GE(time, 1.7 - 1e-5) << "ended before its time";
    EXPECT_LT(previous, 1.7) << "ended a frame late";
    EXPECT_NEAR(node->getPositionX(), 3.0F, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 13.0F, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FrameSplitTest, ::testing::Values(1U, 2U, 3U, 17U, 99U, 2024U));

}  // namespace
}  // namespace keel
