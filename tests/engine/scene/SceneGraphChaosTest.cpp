// Random sequences of what the game does to its scene graph (add, remove with and without
// cleanup, let go, reorder, hide, pause, schedule, listen, touch, step), some of them made from
// inside updates, timers and touch call-backs, with the tree's invariants checked after every
// step. Under the sanitizer build this is where lifetime faults show up.
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "scene/Node.h"

namespace keel {
namespace {

class ChaosNode;

// What the running call-backs may reach: the pool of nodes and the random source.
struct Chaos {
    std::mt19937 random;
    // mutate() changes the tree but never this vector. The strong references here therefore keep
    // the nodes it picks alive while it works, even when one loses its parent.
    std::vector<Ref<ChaosNode>> pool;
    Scene* scene = nullptr;

    // The distribution includes both ends, so pick(n) gives 0 to n - 1, and pick(5) - 2 gives -2
    // to 2. n must be at least 1, which is why any() looks for an empty pool first.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    ChaosNode* any()
    {
        return pool.empty() ? nullptr : pool[static_cast<size_t>(pick(static_cast<int>(pool.size())))].get();
    }
    void mutate();
};

// Climbs the parent links from node upwards. A node counts as within itself, so mutate() also
// refuses to add a node to itself.
bool isWithin(const Node* node, const Node* ancestor)
{
    for (const Node* n = node; n != nullptr; n = n->getParent()) {
        if (n == ancestor) {
            return true;
        }
    }
    return false;
}

class ChaosNode : public Node {
public:
    Chaos* chaos = nullptr;  // not owned
    void update(float /*dt*/) override
    {
        if (chaos->pick(4) == 0) {
            chaos->mutate();
        }
    }
};

// One change to the tree, safe to make from inside any call-back.
void Chaos::mutate()
{
    ChaosNode* a = any();
    ChaosNode* b = any();
    if (a == nullptr || b == nullptr) {
        return;
    }
    switch (pick(6)) {
    case 0:
        a->removeFromParent(pick(2) == 0);
        break;
    case 1:
        // A node that has a parent is not added again, and adding a below its own descendant would
        // close a loop. If b is a grandchild of a, the climb from b reaches a and the add is
        // skipped.
        if (a->getParent() == nullptr && !isWithin(b, a)) {
            b->addChild(a, pick(5) - 2);
        }
        break;
    case 2:
        if (a->getParent() == nullptr) {
            // The scene is not in the pool, so it cannot lie below a and needs no loop check.
            scene->addChild(a, pick(5) - 2);
        }
        break;
    case 3:
        if (a->getParent() != nullptr) {
            a->getParent()->reorderChild(a, pick(5) - 2);
        }
        break;
    case 4:
        a->setVisible(!a->isVisible());
        break;
    default:
        if (a->isPaused()) {
            a->resume();
        } else {
            a->pause();
        }
        break;
    }
}

// ASSERT_* returns only from the current call, so the outer loops go on after a failure deeper
// down, and the caller needs ASSERT_NO_FATAL_FAILURE to stop. A paused node must still report that
// it is running.
void checkTree(Node* node, bool shouldRun)
{
    ASSERT_EQ(node->isRunning(), shouldRun);
    for (const auto& child : node->getChildren()) {
        ASSERT_EQ(child->getParent(), node);
        checkTree(child, shouldRun);
    }
}

class SceneGraphChaosTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(SceneGraphChaosTest, InvariantsHoldThroughRandomChanges)
{
    test::HeadlessApp headless;
    InputDispatcher& dispatcher = headless.app().getInputDispatcher();
    Chaos chaos;
    chaos.random.seed(GetParam());
    chaos.scene = headless.scene();
    int callbacks = 0;

    for (int stepIndex = 0; stepIndex < 3000; ++stepIndex) {
        // Null while the pool is empty, hence the tests in the cases below. Case 2 may destroy
        // this very node, so a must not be used after it.
        ChaosNode* a = chaos.any();
        // Two of the twelve values create a node and one lets go, so the pool tends to grow
        // towards its cap of 40. Values 10 and 11 reach the default.
        switch (chaos.pick(12)) {
        case 0:
        case 1:
            if (chaos.pool.size() < 40) {
                auto node = makeObject<ChaosNode>();
                node->chaos = &chaos;
                node->setContentSize(Size(100, 100));
                chaos.pool.push_back(node);
            }
            break;
        case 2:
            // Let go: the node dies unless its parent still holds it.
            if (!chaos.pool.empty()) {
                chaos.pool.erase(chaos.pool.begin() + chaos.pick(static_cast<int>(chaos.pool.size())));
            }
            break;
        case 3:
            if (a != nullptr) {
                a->scheduleUpdate(chaos.pick(3) - 1);
            }
            break;
        case 4:
            if (a != nullptr) {
                // The interval is 0, 0.05 or 0.1 seconds. With only two keys, a later call on the
                // same node can name a timer it already has.
                a->schedule(
                    [&chaos, &callbacks](float) {
                        ++callbacks;
                        chaos.mutate();
                    },
                    0.05F * static_cast<float>(chaos.pick(3)), chaos.pick(2) == 0 ? "t1" : "t2");
            }
            break;
        case 5:
            if (a != nullptr) {
                a->unscheduleAllTimers();
            }
            break;
        case 6:
            if (a != nullptr) {
                auto listener = TouchListener::create();
                listener->setSwallowTouches(chaos.pick(2) == 0);
                const bool claims = chaos.pick(2) == 0;
                listener->onBegan = [&chaos, &callbacks, claims](Touch*) {
                    ++callbacks;
                    chaos.mutate();
                    return claims;
                };
                listener->onEnded = [&chaos, &callbacks](Touch*) {
                    ++callbacks;
                    chaos.mutate();
                };
                dispatcher.addTouchListener(listener, a);
            }
            break;
        case 7:
            // Downs and ups are drawn independently, so a finger can go down twice or come up
            // without having been down.
            headless.touchDown(Vec2(static_cast<float>(chaos.pick(200)), static_cast<float>(chaos.pick(200))),
                               chaos.pick(2));
            break;
        case 8:
            headless.touchUp(Vec2(10, 10), chaos.pick(2));
            break;
        case 9:
            headless.step(1 + chaos.pick(3));
            break;
        default:
            chaos.mutate();
            break;
        }

        ASSERT_NO_FATAL_FAILURE(checkTree(headless.scene(), true)) << "step " << stepIndex;
        for (const auto& node : chaos.pool) {
            // Case 6 may pick a node that already has a listener, and the count must still not
            // pass one.
            ASSERT_LE(dispatcher.getTouchListenerCountForTarget(node), 1U) << "step " << stepIndex;
            if (!isWithin(node, headless.scene())) {
                ASSERT_FALSE(node->isRunning()) << "step " << stepIndex;
            }
        }
    }
    EXPECT_GT(callbacks, 0) << "the call-backs that change the tree must have run";

    // Letting everything go leaves no registration behind.
    chaos.pool.clear();
    // Once the pool is empty, nodes still in the tree are held by their parents, so the scene has
    // to drop its children as well.
    headless.scene()->removeAllChildren();
    headless.step();
    EXPECT_EQ(dispatcher.getTouchListenerCount(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SceneGraphChaosTest, ::testing::Values(1U, 2U, 3U, 20261223U, 4242U));

}  // namespace
}  // namespace keel
