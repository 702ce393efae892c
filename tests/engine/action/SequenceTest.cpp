// Sequences and repeats hand the time left over at the end of one step to the next: the
// frame on which they end, what a frame that crosses a boundary does, instant actions in
// the frame they are reached, and call-backs that stop or reach into the sequence.
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "action/CallbackAction.h"
#include "action/Delay.h"
#include "action/MoveBy.h"
#include "action/Repeat.h"
#include "action/Sequence.h"
#include "action/SpeedAction.h"
#include "action/TwoStepSequence.h"
#include "scene/Node.h"

namespace keel {
namespace {

// Runs sequences, repeats and two-step pairs and checks the frame on which they end, the positions
// on the way, and what a call-back may do to the action that is running it. The timing tests are a
// table: each row holds a factory, a frame time and the expected results, and one test body steps
// the row frame by frame. The call-back tests run their actions on a node in the scene. The last
// two tests drive the actions directly through update or advance, so they have to call
// startWithTarget first.
struct TimingCase {
    std::string name;
    // A factory and not a ready action: the table is built before the test body has made its
    // application, and the action is then created inside the test.
    std::function<Ref<FiniteTimeAction>()> make;
    float dt;
    int framesToEnd;  // the frame on which the action is done
    Vec2 endPosition;
    // Must be in ascending order of frame. The test walks the list with one index, so an entry out
    // of order would never match and would hold back those after it.
    std::vector<std::pair<int, Vec2>> checkpoints;  // (frame, position) along the way
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const TimingCase& c, std::ostream* out)
{
    *out << c.name;
}

// One second in all, with the corner at (100, 0) after half of it. Each call builds new actions,
// so rows do not share any.
Ref<FiniteTimeAction> twoHalfSecondMoves()
{
    return Sequence::create(MoveBy::create(0.5F, {100, 0}), MoveBy::create(0.5F, {0, 100}));
}

class SequenceTimingTest : public ::testing::TestWithParam<TimingCase> {};

TEST_P(SequenceTimingTest, EndsOnTheFrameItsTimeHasPassed)
{
    test::HeadlessApp headless;
    const TimingCase& c = GetParam();
    auto node = Node::create();
    headless.scene()->addChild(node);
    node->runAction(c.make());
    size_t next = 0;
    for (int frame = 1; frame <= c.framesToEnd; ++frame) {
        // Still running before each frame up to the last, and gone after the loop: together these
        // pin the end to exactly one frame.
        ASSERT_EQ(node->countRunningActions(), 1U) << c.name << ": done early, before frame " << frame;
        headless.step(1, c.dt);
        if (next < c.checkpoints.size() && c.checkpoints[next].first == frame) {
            const Vec2 expected = c.checkpoints[next].second;
            EXPECT_NEAR(node->getPositionX(), expected.x, 1e-3) << c.name << " frame " << frame;
            EXPECT_NEAR(node->getPositionY(), expected.y, 1e-3) << c.name << " frame " << frame;
            ++next;
        }
    }
    EXPECT_EQ(node->countRunningActions(), 0U) << c.name << ": not done on frame " << c.framesToEnd;
    EXPECT_NEAR(node->getPositionX(), c.endPosition.x, 1e-3) << c.name;
    EXPECT_NEAR(node->getPositionY(), c.endPosition.y, 1e-3) << c.name;
}

// 1/60 has no exact float value, so the first row also demands that the rounding in sixty added
// steps does not push the end to frame 61.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, SequenceTimingTest,
    ::testing::Values(
        TimingCase{"two_half_seconds_at_60fps",
                   twoHalfSecondMoves,
                   1.0F / 60.0F,
                   60,
                   {100, 100},
                   {{30, {100, 0}}, {45, {100, 50}}}},
        // 0.3 s frames: frame 2 finishes the first move and goes 0.1 s into the second.
        TimingCase{"uneven_dt_crosses_the_boundary",
                   twoHalfSecondMoves,
                   0.3F,
                   4,
                   {100, 100},
                   {{1, {60, 0}}, {2, {100, 20}}, {3, {100, 80}}}},
        TimingCase{"one_frame_spans_everything", twoHalfSecondMoves, 2.0F, 1, {100, 100}, {}},
        TimingCase{"delay_then_move",
                   [] {
                       // Frame 2 is at 0.4 s, 0.15 s into the move, so x is 50 × 0.3 = 15. Frame 4
                       // is at 0.8 s, past the total of 0.75 s.
                       return Sequence::create(Delay::create(0.25F), MoveBy::create(0.5F, {50, 0}));
                   },
                   0.2F,
                   4,
                   {50, 0},
                   {{1, {0, 0}}, {2, {15, 0}}, {3, {35, 0}}}},
        TimingCase{"repeat_hands_time_on",
                   [] {
                       // Frame 3 is at 0.6 s: one run and 0.1 s of the next, so 10 + 2 = 12. The
                       // 1.5 s end on frame 8 at 1.6 s; with leftovers dropped, each run would
                       // take three frames and the end would come on frame 9.
                       return Repeat::create(MoveBy::create(0.5F, {10, 0}), 3);
                   },
                   0.2F,
                   8,
                   {30, 0},
                   {{2, {8, 0}}, {3, {12, 0}}, {7, {28, 0}}}},
        TimingCase{"repeat_of_a_sequence",
                   [] { return Repeat::create(twoHalfSecondMoves(), 2); },
                   0.25F,
                   8,
                   {200, 200},
                   {{4, {100, 100}}, {5, {150, 100}}}},
        TimingCase{
            "nested_sequences",
            [] {
                // The leftover has to pass from one inner sequence into the other. Frame 4 is at
                // 1.2 s, 0.2 s into the last 0.25 s move, so x is 100 - 80 = 20.
                return Sequence::create(twoHalfSecondMoves(), Sequence::create(MoveBy::create(0.25F, {-100, 0})));
            },
            0.3F,
            5,
            {0, 100},
            {{3, {100, 80}}, {4, {20, 100}}}}),
    [](const ::testing::TestParamInfo<TimingCase>& param) { return param.param.name; });

TEST(SequenceInstantTest, CallBacksRunInTheFrameTheyAreReached)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    std::vector<std::string> calls;
    const auto record = [&](const char* what) {
        return CallbackAction::create([&calls, &headless, what] {
            // The frame count is raised only after the frame's actions have run, so it still reads
            // 0 during the first frame; adding 1 gives the number of the frame in progress.
            calls.push_back(std::string(what) + "@" + std::to_string(headless.app().getFrameCount() + 1));
        });
    };
    node->runAction(Sequence::create(record("start"), MoveBy::create(0.5F, {10, 0}), record("middle"), record("again"),
                                     MoveBy::create(0.5F, {10, 0}), record("end")));
    headless.step(60, 1.0F / 60.0F);
    // The two call-backs between the moves take no time, so both land in frame 30 and the second
    // move still ends on frame 60.
    const std::vector<std::string> expected{"start@1", "middle@30", "again@30", "end@60"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(node->countRunningActions(), 0U);
}

TEST(SequenceInstantTest, RepeatOfCallBacksRunsThemAllAtOnce)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    int calls = 0;
    // Unlike an endless repeat, a counted one comes to an end by itself, so all five instant runs
    // fit in a single frame.
    node->runAction(Repeat::create(CallbackAction::create([&calls] { ++calls; }), 5));
    headless.step();
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(node->countRunningActions(), 0U);
}

TEST(SequenceCallbackTest, CallBackReachesTheFirstActionOfItsTwoStepSequence)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    // Declared ahead of the call-back, which captures it by reference and reads it only when it
    // runs, after the assignment below. Capturing a copy instead would store an empty Ref.
    Ref<TwoStepSequence> flight;
    FiniteTimeAction* seenFirst = nullptr;
    float seenDuration = 0.0F;
    auto move = MoveBy::create(0.5F, {10, 10});
    flight = TwoStepSequence::create(move, CallbackAction::create([&] {
                                         seenFirst = flight->getFirstAction();
                                         seenDuration = seenFirst->getDuration();
                                     }));
    flight->setTag(100);
    node->runAction(flight);
    headless.advance(0.5F, 1.0F / 64.0F);
    EXPECT_EQ(seenFirst, move.get());
    EXPECT_EQ(seenDuration, 0.5F);
    EXPECT_EQ(node->getActionByTag(100), nullptr);
}

// A game-side pair made the way the game makes its own kinds: two-phase, through init.
class NamedPair : public TwoStepSequence {
public:
    // Gives back an empty Ref when one of the actions is null, so callers have to check the result
    // before using it.
    static Ref<NamedPair> createWithTwoActions(const Ref<FiniteTimeAction>& first, const Ref<FiniteTimeAction>& second)
    {
        return makeObject<NamedPair>(first, second);
    }
};

TEST(SequenceCallbackTest, SubclassOfTheTwoStepSequenceRunsBothSteps)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    int arrived = 0;
    auto pair = NamedPair::createWithTwoActions(MoveBy::create(0.25F, {8, 0}),
                                                CallbackAction::create([&arrived] { ++arrived; }));
    ASSERT_TRUE(pair);
    EXPECT_FALSE(NamedPair::createWithTwoActions(nullptr, Delay::create(1.0F)));
    node->runAction(pair);
    headless.advance(0.25F, 1.0F / 64.0F);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(node->getPosition(), Vec2(8, 0));
}

TEST(SequenceCallbackTest, CallBackThatRemovesItsNodeEndsTheSequenceThere)
{
    test::HeadlessApp headless;
    auto parent = Node::create();
    headless.scene()->addChild(parent);
    // A plain pointer, because the block below lets its own Ref go and leaves the test holding no
    // share of the node. After the removal it may point to nothing, so the checks read the parent
    // instead.
    Node* bullet = nullptr;
    {
        auto made = Node::create();
        bullet = made.get();
        parent->addChild(made);
    }
    int after = 0;
    // The last call-back takes no time, so it would run in the same frame as the removal if the
    // sequence went on; a count of 0 shows that it stopped right there.
    bullet->runAction(Sequence::create(MoveBy::create(0.25F, {40, 0}),
                                       CallbackAction::createWithNode([](Node* self) { self->removeFromParent(true); }),
                                       CallbackAction::create([&after] { ++after; })));
    // A second target, since stepping the remaining targets must survive one of them going away in
    // the middle of a frame.
    auto other = Node::create();
    headless.scene()->addChild(other);
    other->runAction(MoveBy::create(1.0F, {100, 0}));

    headless.advance(0.5F, 1.0F / 64.0F);
    EXPECT_EQ(after, 0) << "the sequence stopped when its node was cleaned up";
    EXPECT_EQ(parent->getChildrenCount(), 0U);
    EXPECT_EQ(headless.app().getActionManager().getNumberOfTargets(), 1U) << "only the other node is left";
    EXPECT_NEAR(other->getPositionX(), 50.0F, 1e-3) << "other nodes step on undisturbed";
}

TEST(SequenceReverseTest, ReversedSequenceUndoesItInReverseOrder)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    auto forward =
        Sequence::create(MoveBy::create(0.5F, {100, 0}), Delay::create(0.25F), MoveBy::create(0.5F, {0, 100}));
    auto back = forward->reverse();
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->getDuration(), 1.25F);
    // Runs 2.5 s in all: 1.25 s out to (100, 100) and 1.25 s back. On the way back the second move
    // is undone in the first 0.5 s, then come the delay and the first move, 0.75 s together.
    node->runAction(Sequence::create(forward, back));
    headless.advance(1.25F, 1.0F / 64.0F);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    headless.advance(0.5F, 1.0F / 64.0F);
    EXPECT_NEAR(node->getPositionX(), 100.0F, 1e-3) << "the last move is undone first";
    EXPECT_NEAR(node->getPositionY(), 0.0F, 1e-3);
    headless.advance(0.75F, 1.0F / 64.0F);
    EXPECT_NEAR(node->getPositionX(), 0.0F, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0.0F, 1e-3);
}

TEST(SequenceCreateTest, EmptyAndNullInputsAreHandled)
{
    test::HeadlessApp headless;
    EXPECT_FALSE(Sequence::create(std::vector<Ref<FiniteTimeAction>>{}));
    EXPECT_FALSE(Sequence::create(std::vector<Ref<FiniteTimeAction>>{nullptr, nullptr}));
    // A null entry in a list is left out and the rest is kept. Only a list with nothing left in it
    // fails, as the two above do.
    auto skipping = Sequence::create(std::vector<Ref<FiniteTimeAction>>{nullptr, MoveBy::create(1.0F, {1, 0})});
    ASSERT_TRUE(skipping);
    EXPECT_EQ(skipping->getActionCount(), 1U);
    // A pair has no step to spare, so here a null fails the whole creation where the list would
    // skip it.
    EXPECT_FALSE(TwoStepSequence::create(MoveBy::create(1.0F, {1, 0}), nullptr));
    EXPECT_FALSE(Repeat::create(nullptr, 3));
    EXPECT_TRUE(headless.log().contains("Sequence given a null action; skipped"));
    EXPECT_TRUE(headless.log().contains("TwoStepSequence needs two actions"));
}

}  // namespace
}  // namespace keel

namespace keel {
namespace {

// A wrapper that drives a composite by normalised time (as an easing would) gets the same
// timeline as stepping it by frames.
TEST(SequenceNormalisedTimeTest, UpdateBringsCompositesForwardToTheirTime)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    auto sequence = Sequence::create(MoveBy::create(1.0F, {10, 0}), MoveBy::create(1.0F, {0, 10}));
    sequence->startWithTarget(node);
    // Each t is a fraction of the 2 s total: 0.25 is 0.5 s, halfway through the first move. The
    // step from 0.75 back to 0.5 expects an unchanged position, as time only goes forward.
    const struct {
        float t;
        Vec2 expected;
    } sequenceSteps[] = {{0.25F, {5, 0}}, {0.75F, {10, 5}}, {0.5F, {10, 5}}, {1.0F, {10, 10}}};
    for (const auto& step : sequenceSteps) {
        sequence->update(step.t);
        EXPECT_NEAR(node->getPositionX(), step.expected.x, 1e-3) << "sequence t " << step.t;
        EXPECT_NEAR(node->getPositionY(), step.expected.y, 1e-3) << "sequence t " << step.t;
    }
    EXPECT_TRUE(sequence->isDone());

    auto repeat = Repeat::create(MoveBy::create(0.5F, {4, 0}), 4);
    // Put back before the start so that the expected x counts from 0; the sequence left the node
    // at (10, 10).
    node->setPosition(0, 0);
    repeat->startWithTarget(node);
    repeat->update(0.375F);  // 0.75 s of 2 s: one run and half of the next
    EXPECT_NEAR(node->getPositionX(), 6.0F, 1e-3);
    // One call jumps from the middle of the second run to the end of the fourth, and the runs
    // between must still add their 4 each: 16.
    repeat->update(1.0F);
    EXPECT_NEAR(node->getPositionX(), 16.0F, 1e-3);
    EXPECT_TRUE(repeat->isDone());
}

}  // namespace
}  // namespace keel

namespace keel {
namespace {

// A broken frame clock (negative or NaN frame time) advances nothing and breaks nothing.
TEST(SequenceBadTimeTest, NegativeOrNaNFrameTimeIsNoTime)
{
    test::HeadlessApp headless;
    for (const float bad : {-0.5F, std::numeric_limits<float>::quiet_NaN()}) {
        auto node = Node::create();
        auto sequence =
            Sequence::create(MoveBy::create(0.5F, {10, 0}), Repeat::create(MoveBy::create(0.25F, {0, 4}), 2));
        sequence->startWithTarget(node);
        EXPECT_EQ(sequence->advance(bad), 0.0F);
        // NaN compares unequal to everything, so this would also fail if the bad time had leaked
        // into the position.
        EXPECT_EQ(node->getPosition(), Vec2()) << bad;
        EXPECT_FALSE(sequence->isDone()) << bad;
        auto speed = SpeedAction::create(MoveBy::create(1.0F, {1, 0}), bad);
        EXPECT_EQ(speed->getSpeed(), 0.0F) << bad;
        // The sequence lasts 0.5 s + 2 × 0.25 s = 1 s, so one full second finishes it with no time
        // left over. Ending at (10, 8) shows that the bad step before it left no trace.
        EXPECT_NEAR(sequence->advance(1.0F), 0.0F, 1e-6);
        EXPECT_EQ(node->getPosition(), Vec2(10, 8)) << bad;
        EXPECT_TRUE(sequence->isDone());
    }
}

}  // namespace
}  // namespace keel
