// The action manager: tags, removal of an action's own or other nodes' actions while
// stepping, actions started during the walk, pausing with the node, removal on cleanup, and
// that finished actions and their nodes are released.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "action/CallbackAction.h"
#include "action/Delay.h"
#include "action/MoveBy.h"
#include "action/RepeatForever.h"
#include "action/Sequence.h"
#include "scene/Node.h"

namespace keel {
namespace {

// The tests run actions through the app's frame loop and read the outcome from node positions,
// running-action counts and live-instance counters. A node hands its action to the manager, which
// steps it each frame while the node is in the scene and not paused, and lets go of it once it
// finishes or is removed. The step is a power of two, so times such as 0.25 s are whole numbers of
// steps (16) and add up without rounding; a dt like 0.01 would blur the checks made exactly at an
// action's end.
constexpr float kDt = 1.0F / 64.0F;

// Counts live instances, to see what is released and when.
struct Counter {
    int alive = 0;
};

// The counter is attached by create just after construction, and the destructor uses it without a
// null check, so instances must come from create. The Counter must also outlive each instance,
// because the destructor writes to it.
class CountedNode : public Node {
public:
    static Ref<CountedNode> create(Counter& counter)
    {
        Ref<CountedNode> node(new CountedNode());
        node->counter_ = &counter;
        ++counter.alive;
        return node;
    }
    ~CountedNode() override { --counter_->alive; }

private:
    Counter* counter_ = nullptr;
};

class CountedDelay : public Delay {
public:
    static Ref<CountedDelay> create(float duration, Counter& counter)
    {
        Ref<CountedDelay> delay(new CountedDelay());
        // The object is built with new instead of through Delay's own factory, so init has to be
        // called here to give it its duration.
        delay->init(duration);
        delay->counter_ = &counter;
        ++counter.alive;
        return delay;
    }
    ~CountedDelay() override { --counter_->alive; }

private:
    Counter* counter_ = nullptr;
};

TEST(ActionManagerTest, FinishedActionsAndTheNodesOnlyTheyHeldAreReleased)
{
    test::HeadlessApp headless;
    Counter nodes;
    Counter actions;
    {
        // The inner block ends the test's own reference to the node; after it, only the running
        // action can keep the node alive.
        auto orphan = CountedNode::create(nodes);  // in no scene: held only by its action
        orphan->runAction(CountedDelay::create(0.5F, actions));
        orphan->resume();
        // Actions of a node outside the scene wait, so the target is resumed by hand. If it stayed
        // paused, the delay would never finish and would go on holding the node.
        headless.app().getActionManager().resumeTarget(orphan);
    }
    EXPECT_EQ(nodes.alive, 1) << "a node lives while its actions run";
    // The delay ends exactly on the 32nd step (32/64 s), which must release the action and,
    // through it, the node.
    headless.advance(0.5F, kDt);
    EXPECT_EQ(actions.alive, 0);
    EXPECT_EQ(nodes.alive, 0);
    EXPECT_EQ(headless.app().getActionManager().getNumberOfTargets(), 0U);
}

TEST(ActionManagerTest, CleanupRemovesEveryActionAndReleasesThem)
{
    test::HeadlessApp headless;
    Counter nodes;
    Counter actions;
    {
        auto node = CountedNode::create(nodes);
        headless.scene()->addChild(node);
        node->runAction(RepeatForever::create(CountedDelay::create(0.25F, actions)));
        node->runAction(CountedDelay::create(5.0F, actions));
        // Three steps are about 0.05 s, so neither the 0.25 s nor the 5 s delay has ended: what is
        // released below is released by the cleanup, not by finishing.
        headless.step(3, kDt);
        node->removeFromParent(true);
        // Checked while the local reference still holds the node, so the zero comes from the
        // cleanup and not from the node's destruction.
        EXPECT_EQ(node->countRunningActions(), 0U);
    }
    // The counts are read one frame later, so a release put off until a step is accepted too.
    headless.step();
    EXPECT_EQ(actions.alive, 0);
    EXPECT_EQ(nodes.alive, 0);
}

TEST(ActionManagerTest, PausedWithTheNodeAndOutOfTheScene)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    // 64 units in 1 s is one unit per step, so a position reads as the time the move has really
    // run: 0.25 s gives 16.
    node->runAction(MoveBy::create(1.0F, {64, 0}));
    headless.advance(0.25F, kDt);
    EXPECT_NEAR(node->getPositionX(), 16.0F, 1e-3);

    node->pause();
    headless.advance(1.0F, kDt);
    EXPECT_NEAR(node->getPositionX(), 16.0F, 1e-3) << "paused node";
    node->resume();
    headless.advance(0.25F, kDt);
    EXPECT_NEAR(node->getPositionX(), 32.0F, 1e-3);

    node->removeFromParent(false);  // leaves the scene, keeps its actions
    headless.advance(1.0F, kDt);
    EXPECT_NEAR(node->getPositionX(), 32.0F, 1e-3) << "out of the scene";
    EXPECT_EQ(node->countRunningActions(), 1U);
    headless.scene()->addChild(node);
    // Half the move was done before the node left, so the remaining 0.5 s takes it from 32 to 64.
    // Time spent paused or out of the scene must not count.
    headless.advance(0.5F, kDt);
    EXPECT_NEAR(node->getPositionX(), 64.0F, 1e-3);

    // Run on a node that is not in the scene: waits until it enters.
    auto later = Node::create();
    later->runAction(MoveBy::create(0.5F, {10, 0}));
    // As long as the whole move, so x would be 10 by now if the action ran outside the scene.
    headless.advance(0.5F, kDt);
    EXPECT_EQ(later->getPositionX(), 0.0F);
    headless.scene()->addChild(later);
    headless.advance(0.5F, kDt);
    EXPECT_NEAR(later->getPositionX(), 10.0F, 1e-3);
}

TEST(ActionManagerTest, TagsFindAndStop)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    // These references keep removed actions alive, so that isRunning can be asked of them and a
    // stopped one can be passed to stopAction again.
    std::vector<Ref<Action>> runs;
    for (int tag : {3, 4, 3, Action::INVALID_TAG}) {
        auto delay = Delay::create(10.0F);
        delay->setTag(tag);
        node->runAction(delay);
        runs.push_back(delay);
    }
    ActionManager& manager = headless.app().getActionManager();
    // Two actions carry tag 3; the lookup gives the one added first. Once that is stopped, the
    // same lookup gives the third action.
    EXPECT_EQ(node->getActionByTag(3), runs[0].get());
    EXPECT_EQ(node->getActionByTag(4), runs[1].get());
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    EXPECT_EQ(manager.countActionsByTag(node, 3), 2U);

    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), runs[2].get());
    EXPECT_FALSE(runs[0]->isRunning()) << "a removed action is stopped";
    node->stopAction(runs[1]);
    EXPECT_EQ(node->getActionByTag(4), nullptr);
    EXPECT_EQ(node->countRunningActions(), 2U);
    // Left at this point are the second action with tag 3 and the untagged one; only the untagged
    // one survives.
    node->stopAllActionsByTag(3);
    EXPECT_EQ(node->countRunningActions(), 1U);
    node->stopActionByTag(9);   // no such tag: nothing happens
    node->stopAction(runs[0]);  // no longer running: nothing happens
    EXPECT_EQ(node->countRunningActions(), 1U);
}

// A call-back that removes actions while the manager walks them: its own, earlier and later
// ones on its node, and another node's.
struct RemovalCase {
    std::string name;
    int victim;  // index of the action the call-back removes: 0 earlier, 2 later, 3 another node's; -1 all of its
                 // node's
    std::vector<float> expectedX;  // node's 3 movers' progress, then the other node's, after 1 s
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const RemovalCase& c, std::ostream* out)
{
    *out << c.name;
}

class RemovalWhileSteppingTest : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(RemovalWhileSteppingTest, WalkCarriesOn)
{
    test::HeadlessApp headless;
    const RemovalCase& c = GetParam();
    auto node = Node::create();
    auto other = Node::create();
    headless.scene()->addChild(node);
    headless.scene()->addChild(other);
    std::vector<Ref<Node>> movers;
    for (int i = 0; i < 3; ++i) {
        auto mover = Node::create();
        headless.scene()->addChild(mover);
        movers.push_back(mover);
    }
    // Each action moves its own child node, so what ran can be read back.
    std::vector<Ref<Action>> actions;
    // Each run adds 1 to x, so the mover's x is the number of frames in which its action ran.
    const auto follower = [](Node* mover) {
        return CallbackAction::create([mover] { mover->setPositionX(mover->getPositionX() + 1.0F); });
    };
    actions.push_back(RepeatForever::create(follower(movers[0])));
    // The lambda captures by reference and looks the victim up only when it runs, by which time
    // the vector is full; that is how it can name actions added after it. It runs each frame, so
    // from the second frame on it also removes a victim that is already gone.
    Ref<Action> remover = RepeatForever::create(CallbackAction::create([&] {
        // Tested first because -1 is no index and would become a huge one in the cast below.
        if (c.victim == -1) {
            node->stopAllActions();
        } else {
            headless.app().getActionManager().removeAction(actions[static_cast<size_t>(c.victim)]);
        }
    }));
    actions.push_back(remover);
    actions.push_back(RepeatForever::create(follower(movers[2])));
    auto otherMover = Node::create();
    headless.scene()->addChild(otherMover);
    actions.push_back(RepeatForever::create(follower(otherMover)));
    // The order of these calls decides what "earlier" and "later" mean: action 0 is stepped before
    // the remover, action 2 after it, and the other node's action last.
    node->runAction(actions[0]);
    node->runAction(actions[1]);
    node->runAction(actions[2]);
    other->runAction(actions[3]);

    headless.step(4);
    // The remover sits at index 1 and moves nothing, so movers[1] is not read; the three values
    // belong to actions 0, 2 and 3.
    const std::vector<float> got{movers[0]->getPositionX(), movers[2]->getPositionX(), otherMover->getPositionX()};
    EXPECT_EQ(got, c.expectedX) << c.name;
}

// Over four frames an untouched action counts 4. An earlier victim has already run in frame 1 when
// it is removed, so it stops at 1; a later one, or the other node's, is removed before its turn
// and stays at 0. Removing itself must cost the others nothing, hence 4, 4, 4.
INSTANTIATE_TEST_SUITE_P(Cases, RemovalWhileSteppingTest,
                         ::testing::Values(RemovalCase{"earlier_on_its_node", 0, {1, 4, 4}},
                                           RemovalCase{"later_on_its_node", 2, {4, 0, 4}},
                                           RemovalCase{"another_nodes", 3, {4, 4, 0}},
                                           RemovalCase{"itself", 1, {4, 4, 4}},
                                           RemovalCase{"all_of_its_node", -1, {1, 0, 4}}),
                         [](const ::testing::TestParamInfo<RemovalCase>& param) { return param.param.name; });

TEST(ActionManagerTest, ActionStartedDuringTheWalkTakesItsFirstStepNextFrame)
{
    test::HeadlessApp headless;
    auto starter = Node::create();
    auto mover = Node::create();
    headless.scene()->addChild(starter);
    headless.scene()->addChild(mover);
    starter->runAction(Sequence::create(Delay::create(0.25F), CallbackAction::create([&mover] {
                                            mover->runAction(MoveBy::create(1.0F, {64, 0}));
                                        })));
    // It also makes the mover a target with a running action before the walk starts, so the new
    // move joins a node the manager has yet to reach in that same frame.
    mover->runAction(Delay::create(10.0F));  // the mover is walked after the starter
    headless.advance(0.25F, kDt);
    EXPECT_EQ(mover->getPositionX(), 0.0F) << "not stepped in the frame it was started";
    EXPECT_EQ(mover->countRunningActions(), 2U) << "but running and findable at once";
    headless.step(1, kDt);
    EXPECT_NEAR(mover->getPositionX(), 1.0F, 1e-4) << "the next frame counts its whole dt";
    // One step of the move is done; the other 63 complete it, leaving only the 10 s delay running.
    headless.advance(1.0F - kDt, kDt);
    EXPECT_NEAR(mover->getPositionX(), 64.0F, 1e-4);
    EXPECT_EQ(mover->countRunningActions(), 1U);
}

TEST(ActionManagerTest, RemoveAllActionsStopsEverything)
{
    test::HeadlessApp headless;
    Counter actions;
    std::vector<Ref<Node>> nodes;
    for (int i = 0; i < 5; ++i) {
        auto node = Node::create();
        headless.scene()->addChild(node);
        node->runAction(CountedDelay::create(1.0F, actions));
        node->runAction(RepeatForever::create(CountedDelay::create(1.0F, actions)));
        // Keeps the nodes alive, so the target count can drop to zero only by the removal.
        nodes.push_back(node);
    }
    ActionManager& manager = headless.app().getActionManager();
    EXPECT_EQ(manager.getNumberOfTargets(), 5U);
    manager.removeAllActions();
    EXPECT_EQ(manager.getNumberOfTargets(), 0U);
    // No frame is stepped after the removal, so all ten delays, the repeated ones included, must
    // be released at once.
    EXPECT_EQ(actions.alive, 0);
}

}  // namespace
}  // namespace keel
