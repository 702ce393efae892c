// Straight and Bézier moves: positions at chosen times, the end point, and stacking with
// other moves of the same node.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "action/BezierBy.h"
#include "action/BezierTo.h"
#include "action/MoveBy.h"
#include "action/MoveTo.h"
#include "scene/Node.h"

namespace keel {
namespace {

// De Casteljau's construction: an evaluation of the cubic independent of the action's own.
Vec2 deCasteljau(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t)
{
    // Three rounds of interpolation at the same t reduce four points to one. For (0,0), (0,100),
    // (100,100), (100,0) at t = 0.5 the first round gives (0,50), (50,100), (100,50), the second
    // (25,75), (75,75), and the last (50,75), the midpoint written out in the cases below.
    const auto lerp = [t](Vec2 p, Vec2 q) { return p + (q - p) * t; };
    const Vec2 ab = lerp(a, b);
    const Vec2 bc = lerp(b, c);
    const Vec2 cd = lerp(c, d);
    return lerp(lerp(ab, bc), lerp(bc, cd));
}

struct Sample {
    float time;  // seconds since the action was run
    Vec2 position;
};

// One action run alone on a node that begins at start. The sample times count from the moment the
// action is run, not from the sample before.
struct MoveCase {
    std::string name;
    Vec2 start;
    std::function<Ref<FiniteTimeAction>()> make;
    std::vector<Sample> samples;  // in increasing time; the last is past the end
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const MoveCase& c, std::ostream* out)
{
    *out << c.name;
}

class MovePositionTest : public ::testing::TestWithParam<MoveCase> {};

// Walks the samples in order on one running action, so an error made early shows up in the later
// positions too.
TEST_P(MovePositionTest, PositionsAtChosenTimes)
{
    test::HeadlessApp headless;
    const MoveCase& c = GetParam();
    auto node = Node::create();
    // Set before the action is run, because relative moves and curves take their start from where
    // the node is.
    node->setPosition(c.start);
    headless.scene()->addChild(node);
    node->runAction(c.make());

    float now = 0.0F;
    for (const Sample& sample : c.samples) {
        // advance takes a span, not a clock time, so the time already covered is subtracted. This
        // is why samples must be in increasing order. Those used here are multiples of 1/64 s, so
        // they fall on whole frames.
        headless.advance(sample.time - now, 1.0F / 64.0F);
        now = sample.time;
        EXPECT_NEAR(node->getPositionX(), sample.position.x, 1e-3) << c.name << " at " << sample.time;
        EXPECT_NEAR(node->getPositionY(), sample.position.y, 1e-3) << c.name << " at " << sample.time;
    }
    // Holds only if the last sample is at the action's end or later, so a new case must sample
    // that far.
    EXPECT_EQ(node->countRunningActions(), 0U) << c.name << ": finished actions are removed";
}

// The end point comes first, then the two control points, whereas deCasteljau takes them in path
// order with the end last. BezierBy reads the points as offsets from the start and BezierTo as
// absolute positions.
const BezierConfig kCurve{{100, 0}, {0, 100}, {100, 100}};

INSTANTIATE_TEST_SUITE_P(
    Moves, MovePositionTest,
    ::testing::Values(MoveCase{"move_by",
                               {10, 10},
                               [] {
                                   // A quarter of the way at 0.5 s: 10 + 100 * 0.25 = 35 and 10 -
                                   // 40 * 0.25 = 0. The sample at 3 s checks that the node rests
                                   // once the move is over.
                                   return MoveBy::create(2.0F, {100, -40});
                               },
                               {{0.5F, {35, 0}}, {1.0F, {60, -10}}, {2.0F, {110, -30}}, {3.0F, {110, -30}}}},
                      MoveCase{"move_to",
                               {100, 0},
                               [] {
                                   return MoveTo::create(1.0F, {0, 100});
                               },
                               {{0.25F, {75, 25}}, {1.0F, {0, 100}}, {1.5F, {0, 100}}}},
                      MoveCase{"move_to_zero_duration_jumps",
                               {5, 5},
                               [] {
                                   // With no duration there is no fraction of the way to work out;
                                   // the end must be reached within the first frame.
                                   return MoveTo::create(0.0F, {-20, 40});
                               },
                               {{1.0F / 64.0F, {-20, 40}}, {0.5F, {-20, 40}}}},
                      MoveCase{"move_by_reverse",
                               {0, 0},
                               [] {
                                   return MoveBy::create(1.0F, {30, 60})->reverse();
                               },
                               {{0.5F, {-15, -30}}, {1.0F, {-30, -60}}}},
                      MoveCase{"bezier_by",
                               {0, 0},
                               [] { return BezierBy::create(1.0F, kCurve); },
                               {{0.25F, deCasteljau({0, 0}, {0, 100}, {100, 100}, {100, 0}, 0.25F)},
                                {0.5F, {50, 75}},
                                {1.0F, {100, 0}},
                                {1.25F, {100, 0}}}},
                      MoveCase{"bezier_to_absolute",
                               {50, 50},
                               [] {
                                   // This is kCurve shifted by the start (50,50), so its midpoint
                                   // is (50,75) + (50,50) = (100,125). It lasts 2 s, so the sample
                                   // at 0.5 s is the curve at 0.25.
                                   return BezierTo::create(2.0F, BezierConfig{{150, 50}, {50, 150}, {150, 150}});
                               },
                               {{0.5F, deCasteljau({50, 50}, {50, 150}, {150, 150}, {150, 50}, 0.25F)},
                                {1.0F, {100, 125}},
                                {2.0F, {150, 50}}}},
                      MoveCase{"bezier_by_reverse_walks_back",
                               {100, 0},
                               [] { return BezierBy::create(1.0F, kCurve)->reverse(); },
                               {{0.25F, deCasteljau({0, 0}, {0, 100}, {100, 100}, {100, 0}, 0.75F)},
                                {0.5F, {50, 75}},
                                {1.0F, {0, 0}}}}),
    [](const ::testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

// Others' moves are added on: two moves on one node sum, and a position set by game code
// between frames stays as an offset.
struct StackCase {
    std::string name;
    std::function<Ref<FiniteTimeAction>()> make;
    // Must describe a 1 s action starting at the origin: the test leaves the node where it was
    // created and takes alone(1) as the end.
    std::function<Vec2(float)> alone;  // where the action alone would put the node at time t
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const StackCase& c, std::ostream* out)
{
    *out << c.name;
}

class MoveStackingTest : public ::testing::TestWithParam<StackCase> {};

TEST_P(MoveStackingTest, AddsOthersMovesOn)
{
    test::HeadlessApp headless;
    const StackCase& c = GetParam();
    auto node = Node::create();
    headless.scene()->addChild(node);
    node->runAction(c.make());
    // Because it moves the node after the tested action has, that action finds a position it did
    // not set on the next frame. Writing its own path position outright would wipe out this move.
    node->runAction(MoveBy::create(1.0F, {0, 50}));  // runs after it in each frame

    const float dt = 1.0F / 64.0F;
    // 32 frames are 0.5 s, half of both moves, so the shift below arrives while both are still
    // running.
    for (int frame = 1; frame <= 32; ++frame) {
        headless.step(1, dt);
        const float t = dt * static_cast<float>(frame);
        // For move_to at frame 32, t is 0.5 and the sum is (-40, 10) + (0, 25) = (-40, 35).
        const Vec2 expected = c.alone(t) + Vec2(0, 50.0F * t);
        ASSERT_NEAR(node->getPositionX(), expected.x, 1e-3) << c.name << " frame " << frame;
        ASSERT_NEAR(node->getPositionY(), expected.y, 1e-3) << c.name << " frame " << frame;
    }
    // Game code shifts the node between frames: the shift stays to the end.
    node->setPosition(node->getPosition() + Vec2(7, -3));
    // Longer than the 0.5 s that remains, so both moves finish.
    headless.advance(1.0F, dt);
    // The 47 is the second move's full 50 less the 3 taken off by the shift.
    const Vec2 end = c.alone(1.0F) + Vec2(7, 47);
    EXPECT_NEAR(node->getPositionX(), end.x, 1e-3) << c.name;
    EXPECT_NEAR(node->getPositionY(), end.y, 1e-3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Stacking, MoveStackingTest,
                         ::testing::Values(StackCase{"move_by",
                                                     [] {
                                                         return MoveBy::create(1.0F, {100, 0});
                                                     },
                                                     [](float time) { return Vec2(100.0F * time, 0); }},
                                           StackCase{"move_to",
                                                     [] {
                                                         return MoveTo::create(1.0F, {-80, 20});
                                                     },
                                                     [](float time) { return Vec2(-80.0F * time, 20.0F * time); }},
                                           StackCase{
                                               "bezier_to", [] { return BezierTo::create(1.0F, kCurve); },
                                               [](float time) {
                                                   return deCasteljau({0, 0}, {0, 100}, {100, 100}, {100, 0}, time);
                                               }}),
                         [](const ::testing::TestParamInfo<StackCase>& param) { return param.param.name; });

// A homing move bends a running curve: it moves the end and lengthens itself, as a rocket
// that changes its enemy does. The protected state is enough for that.
class HomingMove : public BezierTo {
public:
    static Ref<HomingMove> create(float duration, const BezierConfig& config)
    {
        return makeObject<HomingMove>(duration, config);
    }
    // Only stores the request; the next update applies it. A second call before then replaces the
    // first, and the extra seconds are not summed. extraSeconds must be above zero, as update
    // takes that as the sign that a request is waiting.
    void retarget(const Vec2& end, float extraSeconds)
    {
        pendingEnd_ = end;
        pendingExtra_ = extraSeconds;
    }
    // The caller has already fixed t, so the longer duration can only affect later frames, while
    // the new end already counts in this one.
    void update(float t) override
    {
        if (pendingExtra_ > 0.0F) {
            setDuration(getDuration() + pendingExtra_);
            setAbsoluteEndPosition(pendingEnd_);
            // Cleared so the request is applied once; otherwise the duration would grow on every
            // frame and the move would not finish.
            pendingExtra_ = 0.0F;
        }
        // Comes last so that the base class places the node with the new end.
        BezierTo::update(t);
    }

private:
    Vec2 pendingEnd_;
    // Zero means no request is waiting.
    float pendingExtra_ = 0.0F;
};

TEST(BezierSubclassTest, MovedEndAndLongerDurationAreFollowed)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    auto move = HomingMove::create(1.0F, BezierConfig{{100, 0}, {0, 50}, {50, 50}});
    node->runAction(move);
    headless.advance(0.5F, 1.0F / 64.0F);
    move->retarget({200, 200}, 1.0F);
    // Brings the total to 1.25 s, past the original 1 s, so a move that ignored the new duration
    // would be gone by now.
    headless.advance(0.75F, 1.0F / 64.0F);
    EXPECT_EQ(node->countRunningActions(), 1U) << "lengthened to 2 s, not done at 1.25 s";
    // Shows that the request was applied to the curve and is not just stored in the subclass.
    EXPECT_EQ(move->getAbsoluteConfig().endPosition, Vec2(200, 200));
    // 0.5 + 0.75 + 0.75 = 2 s, exactly the lengthened duration.
    headless.advance(0.75F, 1.0F / 64.0F);
    EXPECT_EQ(node->countRunningActions(), 0U);
    EXPECT_NEAR(node->getPositionX(), 200.0F, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 200.0F, 1e-3);
}

}  // namespace
}  // namespace keel
