#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "ProbeNode.h"
#include "TickAction.h"
#include "render/DrawList.h"
#include "scene/Layer.h"
#include "scene/Node.h"

namespace keel {
namespace {

struct ConversionCase {
    const char* name;
    Vec2 parentPosition;
    float parentScale;
    float parentRotation;  // degrees clockwise
    Vec2 childPosition;
    Vec2 childAnchor;
    Size childSize;
    Vec2 local;     // a point in the child's space
    Vec2 expected;  // where it lands in the world
};

class NodeConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(NodeConversionTest, NodeToWorldAndBack)
{
    test::HeadlessApp headless;
    const ConversionCase& c = GetParam();
    auto parent = Node::create();
    parent->setPosition(c.parentPosition);
    parent->setScale(c.parentScale);
    parent->setRotation(c.parentRotation);
    auto child = Node::create();
    child->setContentSize(c.childSize);
    child->setAnchorPoint(c.childAnchor);
    child->setPosition(c.childPosition);
    parent->addChild(child);
    headless.scene()->addChild(parent);

    const Vec2 world = child->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.expected.x, 1e-3) << c.name;
    EXPECT_NEAR(world.y, c.expected.y, 1e-3) << c.name;
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.name;
    EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Chains, NodeConversionTest,
    ::testing::Values(
        ConversionCase{"plain", {0, 0}, 1, 0, {10, 20}, {0, 0}, {4, 4}, {1, 1}, {11, 21}},
        ConversionCase{"anchor centre", {0, 0}, 1, 0, {10, 20}, {0.5F, 0.5F}, {4, 4}, {0, 0}, {8, 18}},
        ConversionCase{"moved parent", {100, 50}, 1, 0, {10, 20}, {0, 0}, {4, 4}, {0, 0}, {110, 70}},
        ConversionCase{"scaled parent", {100, 50}, 2, 0, {10, 20}, {0, 0}, {4, 4}, {1, 0}, {122, 90}},
        // Clockwise: +x of the child turns towards -y of the world.
        ConversionCase{"rotated parent 90", {0, 0}, 1, 90, {10, 0}, {0, 0}, {4, 4}, {0, 0}, {0, -10}},
        ConversionCase{"rotated scaled moved", {100, 100}, 2, 90, {10, 0}, {0.5F, 0.5F}, {4, 4}, {2, 2}, {100, 80}},
        // 45° clockwise, scale 2: (5, 0) becomes (10, 0), turned to (7.07, -7.07).
        ConversionCase{"rotated 45", {50, 50}, 2, 45, {5, 0}, {0, 0}, {4, 4}, {0, 0}, {57.0711F, 42.9289F}},
        // Counter-clockwise is a negative angle: +x turns towards +y.
        ConversionCase{"rotated minus 90", {0, 0}, 1, -90, {10, 0}, {0, 0}, {4, 4}, {1, 0}, {0, 11}},
        ConversionCase{"shrunk parent", {640, 360}, 0.5F, 0, {-100, 40}, {1, 1}, {20, 10}, {20, 10}, {590, 380}}),
    [](const ::testing::TestParamInfo<ConversionCase>& param) {
        std::string name = param.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(NodeTest, BoundingBoxIsInParentSpace)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    node->setContentSize(Size(20, 10));
    node->setAnchorPoint(Vec2(0.5F, 0.5F));
    node->setPosition(Vec2(100, 100));
    node->setRotation(90);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 95, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 105, 1e-3);
    EXPECT_NEAR(box.getMinY(), 90, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 110, 1e-3);
}

struct BoxCase {
    const char* name;
    Size size;
    Vec2 anchor;
    Vec2 position;
    float scaleX;
    float scaleY;
    float rotation;
    bool ignoreAnchor;
    Rect expected;
};

TEST(NodeTest, BoundingBoxFollowsAnchorScaleRotationAndIgnoredAnchor)
{
    const BoxCase cases[] = {
        {"plain", {20, 10}, {0, 0}, {5, 5}, 1, 1, 0, false, {5, 5, 20, 10}},
        {"anchor centre", {20, 10}, {0.5F, 0.5F}, {100, 100}, 1, 1, 0, false, {90, 95, 20, 10}},
        {"anchor top right", {20, 10}, {1, 1}, {100, 100}, 1, 1, 0, false, {80, 90, 20, 10}},
        // Scaling happens around the anchor, which stays on the position.
        {"scaled about centre", {20, 10}, {0.5F, 0.5F}, {100, 100}, 2, 3, 0, false, {80, 85, 40, 30}},
        {"scaled about corner", {20, 10}, {0, 0}, {100, 100}, 2, 2, 0, false, {100, 100, 40, 20}},
        // A flipped node still has a box of positive size.
        {"flipped x", {20, 10}, {0, 0}, {100, 100}, -1, 1, 0, false, {80, 100, 20, 10}},
        {"rotated 45", {10, 10}, {0.5F, 0.5F}, {0, 0}, 1, 1, 45, false, {-7.0711F, -7.0711F, 14.1421F, 14.1421F}},
        // Layers and scenes: the position is the bottom-left corner whatever the anchor.
        {"ignored anchor", {20, 10}, {0.5F, 0.5F}, {100, 100}, 1, 1, 0, true, {100, 100, 20, 10}},
        {"ignored anchor scaled", {20, 10}, {0.5F, 0.5F}, {100, 100}, 2, 2, 0, true, {90, 95, 40, 20}},
        {"empty", {0, 0}, {0.5F, 0.5F}, {30, 40}, 2, 2, 0, false, {30, 40, 0, 0}},
    };
    test::HeadlessApp headless;
    for (const BoxCase& c : cases) {
        auto node = Node::create();
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        node->setPositionAtCorner(c.ignoreAnchor);
        const Rect box = node->getBoundingBox();
        EXPECT_NEAR(box.getMinX(), c.expected.getMinX(), 1e-3) << c.name;
        EXPECT_NEAR(box.getMinY(), c.expected.getMinY(), 1e-3) << c.name;
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3) << c.name;
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3) << c.name;
    }
}

TEST(NodeTest, CachedTransformFollowsEveryChange)
{
    // Each setter must invalidate the cached transform: change one property after the
    // transform was read and the box must move.
    test::HeadlessApp headless;
    auto node = Node::create();
    node->setContentSize(Size(10, 10));
    const Rect before = node->getBoundingBox();
    node->setPosition(Vec2(5, 0));
    EXPECT_NEAR(node->getBoundingBox().getMinX(), 5, 1e-4);
    node->setAnchorPoint(Vec2(1, 0));
    EXPECT_NEAR(node->getBoundingBox().getMinX(), -5, 1e-4);
    node->setScaleX(2);
    EXPECT_NEAR(node->getBoundingBox().getMinX(), -15, 1e-4);
    node->setScaleY(3);
    EXPECT_NEAR(node->getBoundingBox().size.height, 30, 1e-4);
    node->setContentSize(Size(20, 10));
    EXPECT_NEAR(node->getBoundingBox().getMinX(), -35, 1e-4);
    node->setRotation(180);
    EXPECT_NEAR(node->getBoundingBox().getMinX(), 5, 1e-3);
    node->setPositionAtCorner(true);
    EXPECT_NE(node->getBoundingBox(), before);
}

TEST(NodeTest, ConversionsThroughANestedChainAndBetweenLayers)
{
    // The battlefield's layers move and scale together with the scroll view's container: a
    // point of one layer, taken through the world, lands on the same spot of the other.
    test::HeadlessApp headless;
    auto layerA = Layer::create();
    auto layerB = Layer::create();
    for (Layer* layer : {layerA.get(), layerB.get()}) {
        layer->setPosition(Vec2(-200, -100));
        layer->setScale(1.5F);
        headless.scene()->addChild(layer);
    }
    auto tower = Node::create();
    tower->setContentSize(Size(40, 40));
    tower->setAnchorPoint(Vec2(0.5F, 0.5F));
    tower->setPosition(Vec2(300, 200));
    tower->setRotation(30);
    layerA->addChild(tower);

    // The tower's centre in the world: layers ignore their anchor, so (300, 200) scaled by 1.5
    // about the layer's centre, then moved by (-200, -100).
    const Vec2 centre = tower->convertAnchorSpaceToWorld(Vec2());
    const Vec2 expectedCentre = layerA->convertToWorldSpace(Vec2(300, 200));
    EXPECT_NEAR(centre.x, expectedCentre.x, 1e-3);
    EXPECT_NEAR(centre.y, expectedCentre.y, 1e-3);
    const Vec2 inB = layerB->convertToNodeSpace(centre);
    EXPECT_NEAR(inB.x, 300, 1e-3);
    EXPECT_NEAR(inB.y, 200, 1e-3);
    // The AR conversion measures from the anchor: the tower's centre is (0, 0).
    const Vec2 ar = tower->convertToAnchorSpace(centre);
    EXPECT_NEAR(ar.x, 0, 1e-3);
    EXPECT_NEAR(ar.y, 0, 1e-3);

    // Moving the layer drags the tower's world position along.
    layerA->setPosition(Vec2(0, 0));
    const Vec2 moved = tower->convertAnchorSpaceToWorld(Vec2());
    EXPECT_NEAR(moved.x - centre.x, 200, 1e-3);
    EXPECT_NEAR(moved.y - centre.y, 100, 1e-3);
}

TEST(NodeTest, AZeroScaleNodeConvertsWithoutBlowingUp)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    node->setPosition(Vec2(10, 10));
    node->setScale(0.0F);
    headless.scene()->addChild(node);
    const Vec2 p = node->convertToNodeSpace(Vec2(50, 50));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// --- draw order ------------------------------------------------------------------------

struct DrawOrderCase {
    const char* name;
    std::vector<std::pair<const char*, int>> children;  // added to the parent in this order
    // Changes made after adding: child name, new z, and whether through reorderChild (which
    // also sends the child behind its equals' backs, as if added last) or setLocalZOrder.
    struct Change {
        const char* child;
        int z;
        bool viaReorder;
    };
    std::vector<Change> changes;
    const char* expected;  // "parent" marks the parent's own draw
};

TEST(NodeTest, DrawOrderIsZThenInsertionWithNegativesBeforeTheParent)
{
    const DrawOrderCase cases[] = {
        {"insertion order", {{"a", 0}, {"b", 0}, {"c", 0}}, {}, "parent,a,b,c"},
        {"by z", {{"a", 2}, {"b", 1}, {"c", 0}}, {}, "parent,c,b,a"},
        {"ties by insertion", {{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}}, {}, "parent,b,d,a,c"},
        {"negative before parent", {{"a", 0}, {"b", -1}, {"c", -2}, {"d", 1}}, {}, "c,b,parent,a,d"},
        {"set z keeps arrival", {{"a", 0}, {"b", 0}, {"c", 0}}, {{"c", -1, false}, {"a", 1, false}}, "c,parent,b,a"},
        {"set z to equal keeps arrival", {{"a", 1}, {"b", 0}}, {{"a", 0, false}}, "parent,a,b"},
        {"reorder goes behind equals", {{"a", 0}, {"b", 0}, {"c", 0}}, {{"a", 0, true}}, "parent,b,c,a"},
        {"reorder to negative", {{"a", 0}, {"b", -1}}, {{"a", -1, true}}, "b,a,parent"},
    };
    for (const DrawOrderCase& c : cases) {
        test::ProbeNode::Journal journal;  // outlives the fixture, whose reset cleans the nodes up
        test::HeadlessApp headless;
        auto parent = test::ProbeNode::create("parent", &journal);
        headless.scene()->addChild(parent);
        std::vector<Ref<test::ProbeNode>> made;
        for (const auto& [name, z] : c.children) {
            made.push_back(test::ProbeNode::create(name, &journal));
            parent->addChild(made.back(), z);
        }
        headless.step();  // sorts once, so the changes below must re-sort
        for (const auto& change : c.changes) {
            Node* child = parent->getChildByName(change.child);
            ASSERT_NE(child, nullptr) << c.name;
            if (change.viaReorder) {
                parent->reorderChild(child, change.z);
            } else {
                child->setLocalZOrder(change.z);
            }
        }
        journal.clear();
        headless.step();
        EXPECT_EQ(test::journalOf(journal, "draw:"), c.expected) << c.name;
    }
}

TEST(NodeTest, DrawOrderNestsParentsAndInvisibleNodesHideTheirSubtree)
{
    test::ProbeNode::Journal journal;  // outlives the fixture, whose reset cleans the nodes up
    test::HeadlessApp headless;
    auto make = [&journal](const char* name) { return test::ProbeNode::create(name, &journal); };
    auto back = make("back");
    auto front = make("front");
    auto backBelow = make("backBelow");
    auto backChild = make("backChild");
    auto frontChild = make("frontChild");
    auto hidden = make("hidden");
    auto hiddenChild = make("hiddenChild");
    headless.scene()->addChild(front, 1);
    headless.scene()->addChild(back, 0);
    back->addChild(backChild);
    back->addChild(backBelow, -5);
    front->addChild(frontChild);
    front->addChild(hidden);
    hidden->addChild(hiddenChild);
    hidden->setVisible(false);
    hidden->scheduleUpdate();

    headless.step();
    // A child's z-order only ranks it among its siblings: backChild (z 0 under a z-0 parent)
    // is still drawn below front (z 1) and frontChild.
    EXPECT_EQ(test::journalOf(journal, "draw:"), "backBelow,back,backChild,front,frontChild");
    // Hidden is not drawn but keeps running.
    EXPECT_EQ(hidden->updates, 1);
    EXPECT_TRUE(hiddenChild->isRunning());

    journal.clear();
    hidden->setVisible(true);
    headless.step();
    EXPECT_EQ(test::journalOf(journal, "draw:"), "backBelow,back,backChild,front,frontChild,hidden,hiddenChild");
}

// --- colour and opacity --------------------------------------------------------------------

struct CascadeCase {
    const char* name;
    uint8_t rootOpacity;
    bool rootCascades;
    uint8_t midOpacity;
    bool midCascades;
    uint8_t leafOpacity;
    uint8_t expectedLeaf;
    uint8_t expectedMid;
};

TEST(NodeTest, OpacityCascadesOnlyThroughCascadingAncestors)
{
    const CascadeCase cases[] = {
        {"no cascade", 128, false, 128, false, 200, 200, 128},
        {"mid cascades", 128, false, 128, true, 200, 100, 128},
        {"both cascade", 128, true, 128, true, 255, 64, 64},
        // The root cascades into mid, but mid does not pass anything on.
        {"chain broken", 128, true, 255, false, 200, 200, 128},
        {"transparent root", 0, true, 255, true, 255, 0, 0},
        {"opaque chain", 255, true, 255, true, 77, 77, 255},
    };
    for (const CascadeCase& c : cases) {
        test::HeadlessApp headless;
        auto root = Node::create();
        auto mid = Node::create();
        auto leaf = Node::create();
        headless.scene()->addChild(root);
        root->addChild(mid);
        mid->addChild(leaf);
        root->setOpacity(c.rootOpacity);
        root->setCascadeOpacityEnabled(c.rootCascades);
        mid->setOpacity(c.midOpacity);
        mid->setCascadeOpacityEnabled(c.midCascades);
        leaf->setOpacity(c.leafOpacity);

        EXPECT_EQ(leaf->getDisplayedOpacity(), c.expectedLeaf) << c.name;
        EXPECT_EQ(mid->getDisplayedOpacity(), c.expectedMid) << c.name;
        EXPECT_EQ(leaf->getOpacity(), c.leafOpacity) << c.name;  // own value untouched
        headless.step();
        // What the draw walk used is what getDisplayedOpacity reports.
        EXPECT_EQ(leaf->getVisitOpacity(), c.expectedLeaf) << c.name;
        EXPECT_EQ(mid->getVisitOpacity(), c.expectedMid) << c.name;
    }
}

TEST(NodeTest, ColourCascadesLikeOpacity)
{
    test::HeadlessApp headless;
    auto root = Node::create();
    auto leaf = Node::create();
    headless.scene()->addChild(root);
    root->addChild(leaf);
    root->setColor(Rgb(255, 128, 0));
    leaf->setColor(Rgb(128, 255, 255));
    EXPECT_EQ(leaf->getDisplayedColor(), Rgb(128, 255, 255));
    headless.step();
    EXPECT_EQ(leaf->getVisitColor(), Rgb(128, 255, 255));

    root->setCascadeColorEnabled(true);
    EXPECT_EQ(leaf->getDisplayedColor(), Rgb(128, 128, 0));
    headless.step();
    EXPECT_EQ(leaf->getVisitColor(), Rgb(128, 128, 0));
    EXPECT_EQ(leaf->getColor(), Rgb(128, 255, 255));
}

// --- lifecycle -------------------------------------------------------------------------------

TEST(NodeTest, EnterAndExitHooksRunParentFirstAndOnlyInTheRunningScene)
{
    test::ProbeNode::Journal journal;  // outlives the fixture, whose reset cleans the nodes up
    test::HeadlessApp headless;
    auto a = test::ProbeNode::create("a", &journal);
    auto a1 = test::ProbeNode::create("a1", &journal);
    auto a2 = test::ProbeNode::create("a2", &journal);
    auto a11 = test::ProbeNode::create("a11", &journal);
    a->addChild(a1);
    a->addChild(a2);
    a1->addChild(a11);
    EXPECT_TRUE(journal.empty()) << "building a tree outside the scene enters nothing";
    EXPECT_FALSE(a->isRunning());

    headless.scene()->addChild(a);
    EXPECT_EQ(test::journalOf(journal, "enter:"), "a,a1,a11,a2");
    EXPECT_TRUE(a11->isRunning());

    // Adding to a running parent enters the newcomer alone.
    journal.clear();
    auto late = test::ProbeNode::create("late", &journal);
    a2->addChild(late);
    EXPECT_EQ(test::journalOf(journal, "enter:"), "late");

    journal.clear();
    a->removeFromParent(false);
    EXPECT_EQ(test::journalOf(journal, "exit:"), "a,a1,a11,a2,late");
    EXPECT_EQ(test::journalOf(journal, "cleanup:"), "");
    EXPECT_FALSE(late->isRunning());

    journal.clear();
    headless.scene()->addChild(a);
    headless.scene()->removeChild(a, true);
    EXPECT_EQ(test::journalOf(journal, "enter:"), "a,a1,a11,a2,late");
    EXPECT_EQ(test::journalOf(journal, "exit:"), "a,a1,a11,a2,late");
    EXPECT_EQ(test::journalOf(journal, "cleanup:"), "a,a1,a11,a2,late");
}

// A node whose hooks change the tree: entering adds a child, exiting removes a sibling.
class RestlessNode : public Node {
public:
    Node* siblingToRemoveOnExit = nullptr;
    Node* siblingToRemoveOnEnter = nullptr;
    Ref<Node> childToAddOnEnter;

    void onEnter() override
    {
        if (siblingToRemoveOnEnter != nullptr) {
            siblingToRemoveOnEnter->removeFromParent();
        }
        if (childToAddOnEnter) {
            addChild(childToAddOnEnter);
        }
        Node::onEnter();
    }
    void onExit() override
    {
        if (siblingToRemoveOnExit != nullptr) {
            siblingToRemoveOnExit->removeFromParent();
        }
        Node::onExit();
    }
};

TEST(NodeTest, HooksThatChangeTheTreeDuringTheWalk)
{
    test::ProbeNode::Journal journal;  // outlives the fixture, whose reset cleans the nodes up
    test::HeadlessApp headless;
    auto parent = Node::create();
    auto first = makeObject<RestlessNode>();
    auto second = test::ProbeNode::create("second", &journal);
    auto third = makeObject<RestlessNode>();
    auto grown = test::ProbeNode::create("grown", &journal);
    first->siblingToRemoveOnEnter = second;  // removed before the walk reaches it
    first->childToAddOnEnter = grown;        // added inside the hook: entered exactly once
    third->siblingToRemoveOnExit = first;
    parent->addChild(first);
    parent->addChild(second);
    parent->addChild(third);

    headless.scene()->addChild(parent);
    EXPECT_EQ(test::journalOf(journal, "enter:"), "grown");
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_FALSE(second->isRunning());
    EXPECT_TRUE(grown->isRunning());

    // third's exit removes first, which the walk has already left; nothing runs twice.
    journal.clear();
    parent->removeFromParent();
    EXPECT_EQ(test::journalOf(journal, "exit:"), "grown");
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1U);
    EXPECT_FALSE(third->isRunning());
}

// A node whose per-frame update runs a given function.
class UpdatingNode : public Node {
public:
    std::function<void()> onUpdate;
    void update(float /*dt*/) override
    {
        if (onUpdate) {
            onUpdate();
        }
    }
};

TEST(NodeTest, ANodeRemovedAndDestroyedByAnEarlierUpdateIsNotUpdated)
{
    test::ProbeNode::Journal journal;  // outlives the fixture, whose reset cleans the nodes up
    test::HeadlessApp headless;
    auto killer = makeObject<UpdatingNode>();
    auto victim = test::ProbeNode::create("victim", &journal);
    auto bystander = test::ProbeNode::create("bystander", &journal);
    headless.scene()->addChild(killer);
    headless.scene()->addChild(victim);
    headless.scene()->addChild(bystander);
    killer->scheduleUpdate(-1);  // runs first
    victim->scheduleUpdate(0);
    bystander->scheduleUpdate(1);
    int frame = 0;
    killer->onUpdate = [&] {
        if (++frame == 2) {
            victim->removeFromParent();
            victim = nullptr;  // the last owner lets go: destroyed in the middle of the walk
        }
    };
    headless.step(3);
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(test::journalOf(journal, "update:"), "victim,bystander,bystander,bystander");
}

TEST(NodeTest, CleanupStopsActionsSchedulesAndListenersOfTheWholeSubtree)
{
    test::HeadlessApp headless;
    auto& dispatcher = headless.app().getInputDispatcher();
    auto& scheduler = headless.app().getScheduler();
    auto parent = Layer::create();
    auto child = Node::create();
    parent->addChild(child);
    headless.scene()->addChild(parent);

    int ticks = 0;
    auto parentAction = test::TickAction::create();
    auto childAction = test::TickAction::create();
    for (Node* node : {static_cast<Node*>(parent.get()), child.get()}) {
        node->scheduleUpdate();
        node->schedule([&ticks](float) { ++ticks; }, 0.0F, "tick");
        auto listener = TouchListener::create();
        listener->onBegan = [](Touch*) { return true; };
        dispatcher.addTouchListener(listener, node);
    }
    parent->runAction(parentAction);
    child->runAction(childAction);
    parent->setKeyboardEnabled(true);
    headless.step();
    ASSERT_EQ(ticks, 2);
    ASSERT_EQ(parentAction->steps, 1);
    ASSERT_EQ(dispatcher.getTouchListenerCount(), 2U);
    ASSERT_EQ(dispatcher.getKeyListenerCount(), 1U);

    // Without cleanup: everything is kept but paused.
    parent->removeFromParent(false);
    headless.step();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(parentAction->steps, 1);
    EXPECT_EQ(childAction->steps, 1);
    EXPECT_TRUE(scheduler.isScheduled("tick", child));
    EXPECT_EQ(dispatcher.getTouchListenerCount(), 2U);

    // Back in the scene it all resumes.
    headless.scene()->addChild(parent);
    headless.step();
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(childAction->steps, 2);

    // With cleanup: gone for good, also after entering again.
    parent->removeFromParent(true);
    EXPECT_EQ(parent->countRunningActions(), 0U);
    EXPECT_EQ(child->countRunningActions(), 0U);
    EXPECT_FALSE(scheduler.isScheduled("tick", parent));
    EXPECT_FALSE(scheduler.isUpdateScheduled(child));
    EXPECT_EQ(dispatcher.getTouchListenerCount(), 0U);
    EXPECT_EQ(dispatcher.getKeyListenerCount(), 0U);
    headless.scene()->addChild(parent);
    headless.step();
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(childAction->steps, 2);
    // A layer's key listener is its own switch and comes back with the layer.
    EXPECT_EQ(dispatcher.getKeyListenerCount(), 1U);
}

TEST(NodeTest, DestructionWithLiveRegistrationsLeavesNothingBehind)
{
    test::HeadlessApp headless;
    auto& dispatcher = headless.app().getInputDispatcher();
    auto& scheduler = headless.app().getScheduler();
    int ticks = 0;
    const Node* address = nullptr;
    {
        // Never added to the scene, never cleaned up: registrations made while detached.
        auto node = Layer::create();
        address = node.get();
        node->scheduleUpdate();
        node->schedule([&ticks](float) { ++ticks; }, 0.0F, "tick");
        auto listener = TouchListener::create();
        listener->onBegan = [](Touch*) { return true; };
        dispatcher.addTouchListener(listener, node);
        node->setKeyboardEnabled(true);
        EXPECT_TRUE(scheduler.isScheduled("tick", node));
    }
    EXPECT_FALSE(scheduler.isScheduled("tick", address));
    EXPECT_FALSE(scheduler.isUpdateScheduled(static_cast<const Node*>(address)));
    EXPECT_EQ(dispatcher.getTouchListenerCount(), 0U);
    EXPECT_EQ(dispatcher.getKeyListenerCount(), 0U);
    headless.step(2);
    headless.tapDesign(Vec2(100, 100));
    headless.keyRelease(KeyCode::BACK);
    EXPECT_EQ(ticks, 0);

    // A node destroyed while running, by its parent letting go, cleans up the same way.
    {
        auto parent = Node::create();
        headless.scene()->addChild(parent);
        auto child = Node::create();
        parent->addChild(child);
        child->schedule([&ticks](float) { ++ticks; }, 0.0F, "tick");
        parent->removeFromParent(false);  // no cleanup: only destruction drops the timer
    }
    headless.step(2);
    EXPECT_EQ(ticks, 0);
}

TEST(NodeTest, AddingANodeUnderItselfIsRefused)
{
    test::HeadlessApp headless;
    auto a = Node::create();
    auto b = Node::create();
    a->addChild(b);
#ifdef NDEBUG
    b->addChild(a);
    a->addChild(a);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1U);
    EXPECT_EQ(b->getChildrenCount(), 0U);
#else
    EXPECT_DEATH(b->addChild(a), "descendant");
#endif
}

}  // namespace
}  // namespace keel
