// The cardinal-spline move: its positions against an independent evaluation of the curve
// (the Hermite form with cardinal tangents), the clamped indices at both ends, the exact last
// point, stacking with another move, the relative form and a subclass that turns its node.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "action/CardinalSplineBy.h"
#include "action/CardinalSplineTo.h"
#include "action/MoveBy.h"
#include "scene/Node.h"

namespace keel {
namespace {

// The cardinal spline in Hermite form: segment P1 → P2 with tangents s(P2 − P0), s(P3 − P1).
Vec2 hermite(const std::vector<Vec2>& pts, float tension, float t)
{
    const int k = static_cast<int>(pts.size());
    if (k == 1 || t >= 1.0F) {
        return pts.back();
    }
    const float segmentLength = 1.0F / static_cast<float>(k - 1);
    const int p = std::min(static_cast<int>(t / segmentLength), k - 2);
    const float u = (t - segmentLength * static_cast<float>(p)) / segmentLength;
    const auto at = [&](int i) { return pts[static_cast<size_t>(std::clamp(i, 0, k - 1))]; };
    const Vec2 p0 = at(p - 1);
    const Vec2 p1 = at(p);
    const Vec2 p2 = at(p + 1);
    const Vec2 p3 = at(p + 2);
    const float s = (1.0F - tension) / 2.0F;
    const Vec2 m1 = (p2 - p0) * s;
    const Vec2 m2 = (p3 - p1) * s;
    const double u2 = static_cast<double>(u) * u;
    const double u3 = u2 * u;
    const auto h00 = static_cast<float>(2 * u3 - 3 * u2 + 1);
    const auto h10 = static_cast<float>(u3 - 2 * u2 + u);
    const auto h01 = static_cast<float>(-2 * u3 + 3 * u2);
    const auto h11 = static_cast<float>(u3 - u2);
    return p1 * h00 + m1 * h10 + p2 * h01 + m2 * h11;
}

const std::vector<Vec2> kPath{{0, 0}, {100, 0}, {150, 80}, {60, 200}, {-40, 120}};

struct SplineCase {
    std::string name;
    std::vector<Vec2> points;
    float tension;
    float duration;
    std::vector<float> times;  // seconds, increasing; each is a sample
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const SplineCase& c, std::ostream* out)
{
    *out << c.name;
}

class SplinePositionTest : public ::testing::TestWithParam<SplineCase> {};

TEST_P(SplinePositionTest, MatchesHermiteEvaluation)
{
    test::HeadlessApp headless;
    const SplineCase& c = GetParam();
    auto node = Node::create();
    node->setPosition(-50, -50);  // off the path: the first step puts it on the curve
    auto spline = CardinalSplineTo::create(c.duration, c.points, c.tension);
    ASSERT_TRUE(spline);
    spline->startWithTarget(node);
    float now = 0.0F;
    for (float time : c.times) {
        spline->advance(time - now);
        now = time;
        const float t = c.duration > 0.0F ? std::min(time / c.duration, 1.0F) : 1.0F;
        const Vec2 expected = hermite(c.points, c.tension, t);
        EXPECT_NEAR(node->getPositionX(), expected.x, 1e-3) << c.name << " at " << time;
        EXPECT_NEAR(node->getPositionY(), expected.y, 1e-3) << c.name << " at " << time;
    }
    EXPECT_TRUE(spline->isDone());
    EXPECT_EQ(node->getPosition(), c.points.back()) << c.name << ": exactly the last point at the end";
}

INSTANTIATE_TEST_SUITE_P(
    Curves, SplinePositionTest,
    ::testing::Values(
        // 4 s over 4 segments: one second per segment. Samples in the first segment (index
        // p − 1 clamped to 0), at joints, inside, and in the last (p + 2 clamped to k − 1).
        SplineCase{
            "catmull_rom", kPath, 0.0F, 4.0F, {0.0F, 0.25F, 0.5F, 1.0F, 1.75F, 2.0F, 2.5F, 3.25F, 3.9375F, 4.0F}},
        SplineCase{"tension_half", kPath, 0.5F, 4.0F, {0.125F, 0.5F, 1.5F, 2.75F, 3.5F, 4.0F}},
        SplineCase{"tension_negative", kPath, -0.5F, 2.0F, {0.125F, 0.75F, 1.375F, 1.875F, 2.0F}},
        SplineCase{"tension_one_is_straight", kPath, 1.0F, 4.0F, {0.5F, 1.5F, 3.5F, 4.0F}},
        SplineCase{"two_points", {{10, 10}, {110, 60}}, 0.0F, 1.0F, {0.125F, 0.5F, 0.875F, 1.0F}},
        SplineCase{"one_point_holds", {{42, 24}}, 0.0F, 1.0F, {0.25F, 1.0F}},
        SplineCase{"zero_duration", kPath, 0.0F, 0.0F, {0.0F}}),
    [](const ::testing::TestParamInfo<SplineCase>& param) { return param.param.name; });

TEST(SplineWeightsTest, JointsAreThePointsAndMidpointsHaveTheCatmullRomWeights)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    auto spline = CardinalSplineTo::create(4.0F, kPath, 0.0F);
    spline->startWithTarget(node);
    for (int joint = 0; joint < 5; ++joint) {
        EXPECT_EQ(spline->splinePoint(static_cast<float>(joint) / 4.0F), kPath[static_cast<size_t>(joint)]);
    }
    // u = 1/2 with s = 1/2: the weights are −1/16, 9/16, 9/16, −1/16.
    const Vec2 mid =
        kPath[0] * (-1.0F / 16) + kPath[1] * (9.0F / 16) + kPath[2] * (9.0F / 16) + kPath[3] * (-1.0F / 16);
    const Vec2 got = spline->splinePoint(0.375F);
    EXPECT_NEAR(got.x, mid.x, 1e-4);
    EXPECT_NEAR(got.y, mid.y, 1e-4);
    // First segment: point −1 is clamped to point 0, so its weight adds to point 0's.
    const Vec2 first = kPath[0] * (-1.0F / 16 + 9.0F / 16) + kPath[1] * (9.0F / 16) + kPath[2] * (-1.0F / 16);
    const Vec2 gotFirst = spline->splinePoint(0.125F);
    EXPECT_NEAR(gotFirst.x, first.x, 1e-4);
    EXPECT_NEAR(gotFirst.y, first.y, 1e-4);
}

TEST(SplineCreateTest, EmptyListFailsWithALogLine)
{
    test::HeadlessApp headless;
    EXPECT_FALSE(CardinalSplineTo::create(1.0F, {}, 0.0F));
    EXPECT_FALSE(CardinalSplineBy::create(1.0F, {}, 0.0F));
    EXPECT_EQ(headless.log().count("CardinalSplineTo needs at least one point"), 2U);
}

TEST(SplineCreateTest, NegativeDurationIsLoggedAndTakenAsZero)
{
    test::HeadlessApp headless;
    auto spline = CardinalSplineTo::create(-3.0F, kPath, 0.0F);
    ASSERT_TRUE(spline);
    EXPECT_EQ(spline->getDuration(), 0.0F);
    EXPECT_TRUE(headless.log().contains("CardinalSplineTo duration -3"));
    auto node = Node::create();
    headless.scene()->addChild(node);
    node->runAction(spline);
    headless.step();
    EXPECT_EQ(node->getPosition(), kPath.back());
}

TEST(SplineStackingTest, AnotherMoveOnTheNodeIsAddedAsAnOffset)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    // The other move runs first in each frame, then the spline: order must not matter.
    node->runAction(MoveBy::create(2.0F, {0, -64}));
    node->runAction(CardinalSplineTo::create(4.0F, kPath, 0.0F));
    const float dt = 1.0F / 32.0F;
    for (int frame = 1; frame <= 160; ++frame) {
        headless.step(1, dt);
        const float time = dt * static_cast<float>(frame);
        // The offset is the other move's whole progress, its first frame included.
        const float offset = -32.0F * std::min(time, 2.0F);
        const Vec2 expected = hermite(kPath, 0.0F, std::min(time / 4.0F, 1.0F)) + Vec2(0, offset);
        ASSERT_NEAR(node->getPositionX(), expected.x, 2e-3) << "frame " << frame;
        ASSERT_NEAR(node->getPositionY(), expected.y, 2e-3) << "frame " << frame;
    }
    EXPECT_EQ(node->countRunningActions(), 0U);
}

TEST(SplineRelativeTest, ByIsRelativeToTheStartAndItsReverseWalksBack)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    node->setPosition(300, 300);
    headless.scene()->addChild(node);
    auto by = CardinalSplineBy::create(4.0F, kPath, 0.0F);
    auto back = by->reverse();
    ASSERT_TRUE(back);
    node->runAction(by);
    headless.advance(1.5F, 1.0F / 64.0F);
    const Vec2 mid = Vec2(300, 300) + hermite(kPath, 0.0F, 1.5F / 4.0F);
    EXPECT_NEAR(node->getPositionX(), mid.x, 1e-3);
    EXPECT_NEAR(node->getPositionY(), mid.y, 1e-3);
    headless.advance(2.5F, 1.0F / 64.0F);
    EXPECT_EQ(node->getPosition(), Vec2(300, 300) + kPath.back());

    node->runAction(back);
    headless.advance(1.0F, 1.0F / 64.0F);
    EXPECT_NEAR(node->getPositionX(), 300.0F + kPath[3].x, 1e-3) << "one segment back";
    EXPECT_NEAR(node->getPositionY(), 300.0F + kPath[3].y, 1e-3);
    headless.advance(3.0F, 1.0F / 64.0F);
    EXPECT_NEAR(node->getPositionX(), 300.0F, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 300.0F, 1e-3);
}

// A path follower that faces its direction of travel: the per-step hook of a subclass sees
// the position before and after the base step.
class FacingSpline : public CardinalSplineTo {
public:
    static Ref<FacingSpline> create(float duration, std::vector<Vec2> points)
    {
        return makeObject<FacingSpline>(duration, std::move(points), 0.0F);
    }
    void update(float t) override
    {
        const Vec2 before = getTarget()->getPosition();
        CardinalSplineTo::update(t);
        const Vec2 after = getTarget()->getPosition();
        if (after != before) {
            getTarget()->setRotation(std::atan2(before.y - after.y, after.x - before.x) * 180.0F / 3.14159265F);
        }
    }
};

TEST(SplineSubclassTest, PerStepHookTurnsTheNodeAlongItsPath)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    node->runAction(FacingSpline::create(3.0F, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    headless.advance(0.5F, 1.0F / 64.0F);
    EXPECT_NEAR(node->getRotation(), 0.0F, 15.0F) << "heading along +x";
    headless.advance(1.0F, 1.0F / 64.0F);
    EXPECT_NEAR(node->getRotation(), -90.0F, 15.0F) << "heading up (+y) is -90 degrees clockwise";
    headless.advance(1.0F, 1.0F / 64.0F);
    EXPECT_NEAR(std::fabs(node->getRotation()), 180.0F, 15.0F) << "heading along -x";
}

}  // namespace
}  // namespace keel
