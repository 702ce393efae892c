// The battlefield's two actions: the curve move that faces its way, and the two-step sequence
// that keeps its first step reachable.
#include <vector>

#include <gtest/gtest.h>

#include "Battle/CurveMoveAction.h"
#include "Battle/SequenceTwo.h"
#include "HeadlessApp.h"
#include "action/CallbackAction.h"
#include "action/Delay.h"
#include "action/MoveBy.h"
#include "scene/Node.h"

namespace {

// Runs each action on a real node in a headless scene: runAction starts it, advancing the app
// moves it on, and the node's position and rotation are the result.
class MovementActionsTest : public ::testing::Test {
protected:
    // Made on first use and then kept, so repeated calls in a test address the same node. It must
    // be in the scene for its actions to be stepped.
    keel::Node* node()
    {
        if (!node_) {
            node_ = keel::Node::create();
            headless.scene()->addChild(node_);
        }
        return node_;
    }

    // Declared before node_, so it is built first and destroyed last: the node is released while
    // the app still exists.
    keel::test::HeadlessApp headless;
    keel::Ref<keel::Node> node_;
};

TEST_F(MovementActionsTest, TheCurveMoveFacesItsDirectionOfTravel)
{
    // Right along y = 0, then up x = 100, then right again: 1 s a segment.
    node()->runAction(
        CurveMoveAction::create(3.0F, {{0, 0}, {100, 0}, {100, 100}, {100, 200}, {200, 200}}, 0.0F).get());
    struct {
        float at;     // seconds
        float angle;  // degrees clockwise from +x
        // The first check needs a wide slack because the curve is already bending for the corner
        // at (100, 0). Halfway through the 3 s the node is at (100, 100), whose neighbours lie
        // straight below and above it, so the direction there is plainly up.
        float slack;
    } checks[] = {{0.25F, 0.0F, 12.0F}, {1.5F, -90.0F, 2.0F}};
    float now = 0.0F;
    for (const auto& c : checks) {
        // The checks hold absolute times, so the app advances by the difference: 0.25 s, then 1.25
        // s.
        headless.advance(c.at - now);
        now = c.at;
        EXPECT_NEAR(node()->getRotation(), c.angle, c.slack) << "at " << c.at;
    }
    headless.advance(5.0F);
    EXPECT_EQ(node()->getPosition(), keel::Vec2(200, 200));
    EXPECT_EQ(node()->countRunningActions(), 0U);
}

TEST_F(MovementActionsTest, AStepThatDoesNotMoveLeavesTheRotationAndOthersMovesAddOn)
{
    // A value that no travel direction here would produce. With a single point there is no
    // direction to take an angle from, so it has to survive.
    node()->setRotation(33.0F);
    node()->setPosition(50, 50);
    node()->runAction(CurveMoveAction::create(1.0F, {{50, 50}}, 0.0F).get());
    headless.step(3);
    EXPECT_EQ(node()->getPosition(), keel::Vec2(50, 50));
    EXPECT_FLOAT_EQ(node()->getRotation(), 33.0F);

    // A move by 20 units up made alongside stays added to the curve.
    node()->setPosition(0, 0);
    node()->runAction(CurveMoveAction::create(1.0F, {{0, 0}, {100, 0}}, 0.0F).get());
    node()->runAction(keel::MoveBy::create(0.5F, keel::Vec2(0, 20)).get());
    // Outlasts both actions. Had the curve set absolute positions instead of adding its own steps,
    // it would have wiped out the 20 units upwards.
    headless.advance(2.0F);
    EXPECT_NEAR(node()->getPosition().x, 100.0F, 1e-3);
    EXPECT_NEAR(node()->getPosition().y, 20.0F, 1e-3);
}

TEST_F(MovementActionsTest, ACloneIsACurveMoveToo)
{
    keel::Ref<CurveMoveAction> move = CurveMoveAction::create(1.0F, {{0, 0}, {0, -100}}, 0.0F);
    ASSERT_TRUE(move);
    // The copy is run instead of the original, so it must carry the points and the duration as
    // well as the class.
    keel::Ref<keel::Action> copy = move->clone();
    ASSERT_NE(dynamic_cast<CurveMoveAction*>(copy.get()), nullptr);
    node()->runAction(copy.get());
    headless.advance(0.5F);
    EXPECT_NEAR(node()->getRotation(), 90.0F, 1e-3);  // down
    // Without points there is no curve, and create returns an empty reference.
    EXPECT_FALSE(CurveMoveAction::create(1.0F, {}, 0.0F));
}

TEST_F(MovementActionsTest, TheSecondStepOfTheSequenceReachesTheFirst)
{
    keel::Ref<keel::Delay> first = keel::Delay::create(0.5F);
    std::vector<keel::FiniteTimeAction*> seen;
    keel::Ref<SequenceTwo> sequence;
    // The callback has to exist before the sequence that contains it, so it captures the variable
    // by reference and reads it when it runs, by which time it has been filled.
    keel::Ref<keel::CallbackAction> second =
        keel::CallbackAction::create([&sequence, &seen]() { seen.push_back(sequence->getFirstAction()); });
    sequence = SequenceTwo::createWithTwoActions(first, second);
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->getFirstAction(), first.get());
    node()->runAction(sequence.get());
    // 0.4 s is still inside the delay of 0.5 s. The further 0.2 s crosses its end, and the
    // callback runs once.
    headless.advance(0.4F);
    EXPECT_TRUE(seen.empty());
    headless.advance(0.2F);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0], first.get());
    // A missing step gives no sequence at all.
    EXPECT_FALSE(SequenceTwo::createWithTwoActions(first, nullptr));
}

}  // namespace
