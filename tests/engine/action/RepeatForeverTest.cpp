// Endless actions: they keep going, hand leftover time on between runs, are found and stopped
// by tag (one or all), and an endless instant action runs once per frame.
#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "action/CallbackAction.h"
#include "action/MoveBy.h"
#include "action/RepeatForever.h"
#include "action/RotateBy.h"
#include "action/Sequence.h"
#include "scene/Node.h"

namespace keel {
namespace {

// Runs endless actions on nodes in a headless application and checks positions, tags and running
// counts after known amounts of stepped time. Each test makes its own application, puts a node in
// the scene, runs the actions on it and then steps frames. The helper here builds a one-second
// cycle, half up and half down, that ends where it began, so the height tells only how far into
// the current cycle the action is.
Ref<RepeatForever> bob(float height)
{
    return RepeatForever::create(
        Sequence::create(MoveBy::create(0.5F, {0, height}), MoveBy::create(0.5F, {0, -height})));
}

TEST(RepeatForeverTest, KeepsGoingAndHandsLeftoverTimeOn)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    node->runAction(RepeatForever::create(MoveBy::create(0.5F, {10, 0})));
    headless.step(2, 0.3F);  // 0.6 s: one run and 0.1 s of the next
    EXPECT_NEAR(node->getPositionX(), 12.0F, 1e-3);
    headless.step(98, 0.3F);  // 30 s in all: 60 runs
    // If each run dropped its leftover, a 0.5 s run would take two whole 0.3 s frames, and the
    // hundred frames would make 50 runs and reach only 500.
    EXPECT_NEAR(node->getPositionX(), 600.0F, 1e-2);
    EXPECT_EQ(node->countRunningActions(), 1U);
}

TEST(RepeatForeverTest, StoppedByTagOneOrAll)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    auto first = bob(50);
    first->setTag(7);
    // Shares its tag with the bob but moves along x, so each action shows in a value of its own:
    // y, x or rotation.
    auto second = RepeatForever::create(MoveBy::create(1.0F, {10, 0}));
    second->setTag(7);
    auto spin = RepeatForever::create(RotateBy::create(2.0F, 360.0F));
    spin->setTag(8);
    node->runAction(first);
    node->runAction(second);
    node->runAction(spin);

    headless.advance(10.25F, 1.0F / 64.0F);
    EXPECT_NEAR(node->getPositionY(), 25.0F, 1e-2) << "bobbing a quarter into its eleventh run";
    EXPECT_EQ(node->countRunningActions(), 3U);
    EXPECT_EQ(headless.app().getActionManager().countActionsByTag(node, 7), 2U);
    EXPECT_EQ(node->getActionByTag(7), first.get()) << "the first run with the tag";

    node->stopActionByTag(7);  // only the first with the tag
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(node->getActionByTag(7), second.get());
    const float y = node->getPositionY();
    headless.advance(1.0F, 1.0F / 64.0F);
    EXPECT_EQ(node->getPositionY(), y) << "the stopped bob no longer moves the node";
    EXPECT_GT(node->getPositionX(), 102.0F);

    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->countRunningActions(), 1U);
    const float rotation = node->getRotation();
    // 360 degrees in 2 s is 180 a second, so half a second turns 90.
    headless.advance(0.5F, 1.0F / 64.0F);
    EXPECT_NEAR(node->getRotation() - rotation, 90.0F, 1e-2) << "the other tag runs on";
    node->stopActionByTag(8);
    headless.step();
    EXPECT_EQ(headless.app().getActionManager().getNumberOfTargets(), 0U);
}

TEST(RepeatForeverTest, EndlessInstantRunsOncePerFrame)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    int calls = 0;
    // An instant action uses up no time, so handing leftover time on could repeat it within one
    // frame without end; one run a frame rules that out.
    node->runAction(RepeatForever::create(CallbackAction::create([&calls] { ++calls; })));
    headless.step(10);
    EXPECT_EQ(calls, 10);
}

TEST(RepeatForeverTest, CallBackThatStopsItsOwnRepeatIsNotRunAgain)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    int calls = 0;
    auto forever = RepeatForever::create(
        Sequence::create(MoveBy::create(0.1F, {1, 0}), CallbackAction::createWithNode([&calls](Node* self) {
                             // With a 0.1 s run and 0.25 s frames, the third call falls 0.3 s in,
                             // during the second frame with 0.2 s of it left. Going on after the
                             // stop would push x beyond 3.
                             if (++calls == 3) {
                                 self->stopActionByTag(5);
                             }
                         })));
    forever->setTag(5);
    node->runAction(forever);
    headless.step(20, 0.25F);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->countRunningActions(), 0U);
    EXPECT_NEAR(node->getPositionX(), 3.0F, 1e-3);
}

}  // namespace
}  // namespace keel
