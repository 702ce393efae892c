// clone() gives an unstarted, independent copy: run on another node it does what the
// original does from the start, whatever state the original is in, and stopping one leaves
// the other running.
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "action/BezierTo.h"
#include "action/Blink.h"
#include "action/CallbackAction.h"
#include "action/CardinalSplineBy.h"
#include "action/CardinalSplineTo.h"
#include "action/Delay.h"
#include "action/FadeIn.h"
#include "action/MoveBy.h"
#include "action/MoveTo.h"
#include "action/Repeat.h"
#include "action/RepeatForever.h"
#include "action/RotateTo.h"
#include "action/ScaleBy.h"
#include "action/Sequence.h"
#include "action/SpeedAction.h"
#include "action/TwoStepSequence.h"
#include "scene/Node.h"

namespace keel {
namespace {

// Holds the values by copy, so a snapshot stays as it was while the node moves on.
struct NodeState {
    Vec2 position;
    float rotation;
    float scaleX;
    float scaleY;
    uint8_t opacity;
    bool visible;
};

NodeState stateOf(const Node& n)
{
    return {n.getPosition(), n.getRotation(), n.getScaleX(), n.getScaleY(), n.getOpacity(), n.isVisible()};
}

// Position and rotation are allowed a wider error than scale. Opacity and visibility are discrete,
// so they must match exactly.
void expectSameState(const NodeState& a, const NodeState& b, const std::string& what)
{
    EXPECT_NEAR(a.position.x, b.position.x, 1e-3) << what;
    EXPECT_NEAR(a.position.y, b.position.y, 1e-3) << what;
    EXPECT_NEAR(a.rotation, b.rotation, 1e-3) << what;
    EXPECT_NEAR(a.scaleX, b.scaleX, 1e-5) << what;
    EXPECT_NEAR(a.scaleY, b.scaleY, 1e-5) << what;
    EXPECT_EQ(a.opacity, b.opacity) << what;
    EXPECT_EQ(a.visible, b.visible) << what;
}

struct CloneCase {
    std::string name;
    // Called twice by the test, once for the reference and once for the original, so those two
    // nodes do not share an action object.
    std::function<Ref<Action>()> make;  // 2 s of action
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const CloneCase& c, std::ostream* out)
{
    *out << c.name;
}

class CloneTest : public ::testing::TestWithParam<CloneCase> {};

// The three nodes of a run start from the same values, which is what lets their end states be
// compared directly. Opacity 40 leaves a fade-in something to change, and starting away from the
// origin makes a move by an offset end elsewhere than a move to the same numbers.
Ref<Node> freshNode(test::HeadlessApp& headless)
{
    auto node = Node::create();
    node->setPosition(10, 20);
    node->setRotation(15);
    node->setOpacity(40);
    headless.scene()->addChild(node);
    return node;
}

TEST_P(CloneTest, CopyOfARunningActionRunsIndependently)
{
    test::HeadlessApp headless;
    const CloneCase& c = GetParam();
    // 1/64 has an exact binary form, so 64 frames add up to 1 s without rounding drift.
    const float dt = 1.0F / 64.0F;

    // What the action does on its own, from the start.
    auto reference = freshNode(headless);
    reference->runAction(c.make());

    // The original, half run, then cloned; the clone starts afresh on its own node.
    auto original = freshNode(headless);
    Ref<Action> action = c.make();
    original->runAction(action);
    headless.advance(1.0F, dt);
    const Ref<Action> copy = action->clone();
    // Stops the test here on a null clone, since the copy is run and dereferenced below.
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), action.get());
    EXPECT_FALSE(copy->isRunning());
    auto twin = freshNode(headless);
    twin->runAction(copy);
    original->stopAllActions();  // stopping the original must not touch the copy
    // Taken after the stop, because stopping can itself change the node: a blink cut short puts
    // the visibility back.
    const NodeState originalStopped = stateOf(*original);

    // The clock now reaches 2 s: the reference is at its end, while the twin, started at 1 s, is
    // only halfway.
    headless.advance(1.0F, dt);
    // Must be read at this moment. The repeat_forever case keeps moving, so a reading after the
    // next advance would show 3 s of movement against the twin's 2 s.
    const NodeState referenceEnd = stateOf(*reference);
    headless.advance(1.0F, dt);
    expectSameState(stateOf(*twin), referenceEnd, c.name + ": the copy did what the action does");
    expectSameState(stateOf(*original), originalStopped, c.name + ": the stopped original stays put");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CloneTest,
    ::testing::Values(
        CloneCase{"move_by",
                  [] {
                      return MoveBy::create(2.0F, {100, 50});
                  }},
        CloneCase{"move_to",
                  [] {
                      return MoveTo::create(2.0F, {-30, 70});
                  }},
        CloneCase{"bezier_to",
                  [] {
                      return BezierTo::create(2.0F, BezierConfig{{200, 0}, {0, 100}, {200, 100}});
                  }},
        CloneCase{"spline_to",
                  [] {
                      return CardinalSplineTo::create(2.0F, {{0, 0}, {50, 50}, {100, 0}}, 0.0F);
                  }},
        CloneCase{"spline_by",
                  [] {
                      return CardinalSplineBy::create(2.0F, {{0, 0}, {50, 50}, {100, 0}}, 0.3F);
                  }},
        CloneCase{"rotate_to", [] { return RotateTo::create(2.0F, 200.0F); }},
        CloneCase{"scale_by", [] { return ScaleBy::create(2.0F, 3.0F, 0.5F); }},
        CloneCase{"fade_in", [] { return FadeIn::create(2.0F); }},
        CloneCase{"blink", [] { return Blink::create(2.0F, 5); }},
        CloneCase{"sequence",
                  [] {
                      // 0.75 + 0.5 + 0.75 makes the 2 s that the test's timing counts on.
                      return Sequence::create(MoveBy::create(0.75F, {30, 0}), Delay::create(0.5F),
                                              RotateTo::create(0.75F, 90.0F));
                  }},
        CloneCase{"two_step",
                  [] {
                      return TwoStepSequence::create(MoveBy::create(1.5F, {0, 30}), ScaleBy::create(0.5F, 2.0F));
                  }},
        CloneCase{"repeat",
                  [] {
                      return Repeat::create(MoveBy::create(0.5F, {10, 10}), 4);
                  }},
        CloneCase{"speed",
                  [] {
                      // 4 s of movement at double speed also takes 2 s.
                      return SpeedAction::create(MoveBy::create(4.0F, {100, 0}), 2.0F);
                  }},
        CloneCase{"repeat_forever",
                  [] {
                      // Has no end of its own. In 2 s it makes eight rounds of 5 units, so
                      // reference and twin should both have gone 40 units to the right when they
                      // are read.
                      return RepeatForever::create(MoveBy::create(0.25F, {5, 0}));
                  }}),
    [](const ::testing::TestParamInfo<CloneCase>& param) { return param.param.name; });

TEST(CloneTest, CompositesCopyTheirParts)
{
    test::HeadlessApp headless;
    auto first = MoveBy::create(1.0F, {1, 0});
    auto pair = TwoStepSequence::create(first, Delay::create(1.0F));
    auto copy = dynamicRefCast<TwoStepSequence>(pair->clone());
    ASSERT_TRUE(copy);
    // The part must be a different object. If both pairs held the same move, running one would
    // disturb the state the other depends on.
    EXPECT_NE(copy->getFirstAction(), first.get());
    EXPECT_EQ(dynamic_cast<MoveBy*>(copy->getFirstAction())->getDelta(), Vec2(1, 0));

    // Captured by reference, and the original callback is not executed, so a count of 1 can only
    // come from the copy.
    int calls = 0;
    auto callback = CallbackAction::create([&calls] { ++calls; });
    auto callbackCopy = dynamicRefCast<CallbackAction>(callback->clone());
    callbackCopy->execute();
    EXPECT_EQ(calls, 1) << "the copy calls the same function";
}

}  // namespace
}  // namespace keel
