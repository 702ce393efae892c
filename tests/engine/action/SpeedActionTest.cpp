// The speed wrapper: the wrapped action sees dt × factor, the factor can change while it
// runs, 0 freezes it in place, and the end call-back comes when the scaled time runs out.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "action/CallbackAction.h"
#include "action/CardinalSplineTo.h"
#include "action/MoveBy.h"
#include "action/SpeedAction.h"
#include "action/TwoStepSequence.h"
#include "scene/Node.h"

namespace keel {
namespace {

constexpr float kDt = 1.0F / 64.0F;

struct SpeedPhase {
    float seconds;  // real time spent at this factor
    float speed;
};

struct SpeedCase {
    std::string name;
    std::vector<SpeedPhase> phases;  // the factor is set at the start of each phase
    float expectedProgress;          // seconds of the 4 s inner action covered at the end
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const SpeedCase& c, std::ostream* out)
{
    *out << c.name;
}

class SpeedScheduleTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedScheduleTest, InnerActionSeesScaledTime)
{
    test::HeadlessApp headless;
    const SpeedCase& c = GetParam();
    auto node = Node::create();
    headless.scene()->addChild(node);
    auto speed = SpeedAction::create(MoveBy::create(4.0F, {400, 0}), c.phases.front().speed);
    node->runAction(speed);
    for (const SpeedPhase& phase : c.phases) {
        speed->setSpeed(phase.speed);
        headless.advance(phase.seconds, kDt);
    }
    EXPECT_NEAR(node->getPositionX(), 100.0F * c.expectedProgress, 1e-3) << c.name;
    EXPECT_EQ(node->countRunningActions(), c.expectedProgress >= 4.0F ? 0U : 1U) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, SpeedScheduleTest,
    ::testing::Values(SpeedCase{"normal", {{2.0F, 1.0F}}, 2.0F}, SpeedCase{"double", {{1.5F, 2.0F}}, 3.0F},
                      SpeedCase{"speed_up_mid_run", {{1.0F, 1.0F}, {1.5F, 2.0F}}, 4.0F},
                      SpeedCase{"slow_down_mid_run", {{1.0F, 2.0F}, {2.0F, 0.5F}}, 3.0F},
                      SpeedCase{"freeze_and_go_on", {{1.0F, 1.0F}, {5.0F, 0.0F}, {1.0F, 1.0F}}, 2.0F},
                      SpeedCase{"negative_counts_as_frozen", {{1.0F, 1.0F}, {1.0F, -3.0F}}, 1.0F},
                      SpeedCase{"ends_and_is_removed", {{3.0F, 1.5F}}, 4.0F}),
    [](const ::testing::TestParamInfo<SpeedCase>& param) { return param.param.name; });

// The enemy's walk: a spline followed by an arrival call-back, wrapped at a speed and found
// again by its tag to be frozen and sped up.
TEST(SpeedWalkTest, ArrivalComesAfterDurationOverSpeedAndFreezeHoldsThePlace)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    const std::vector<Vec2> path{{0, 0}, {100, 0}, {100, 100}};
    int arrivals = 0;
    double arrivedAt = 0.0;
    auto walk = TwoStepSequence::create(CardinalSplineTo::create(12.0F, path, 0.0F), CallbackAction::create([&] {
                                            ++arrivals;
                                            arrivedAt = headless.app().getTotalTime();
                                        }));
    auto wrapper = SpeedAction::create(walk, 1.2F);
    wrapper->setTag(1);
    node->runAction(wrapper);

    headless.advance(5.0F, kDt);  // 6 s of the walk: the middle point
    EXPECT_NEAR(node->getPositionX(), 100.0F, 1e-2);
    EXPECT_NEAR(node->getPositionY(), 0.0F, 1e-2);

    auto* found = dynamic_cast<SpeedAction*>(node->getActionByTag(1));
    ASSERT_EQ(found, wrapper.get());
    found->setSpeed(0.0F);
    const Vec2 frozen = node->getPosition();
    headless.advance(10.0F, kDt);
    EXPECT_EQ(node->getPosition(), frozen);
    EXPECT_EQ(arrivals, 0);

    found->setSpeed(2.4F);  // the remaining 6 s of the walk in 2.5 s
    headless.advance(2.0F, kDt);
    EXPECT_EQ(arrivals, 0);
    headless.advance(0.5F, kDt);
    EXPECT_EQ(arrivals, 1);
    EXPECT_NEAR(arrivedAt, 17.5, kDt + 1e-6);
    EXPECT_EQ(node->getPosition(), path.back());
    EXPECT_EQ(node->getActionByTag(1), nullptr);
}

TEST(SpeedCreateTest, NullInnerActionFails)
{
    test::HeadlessApp headless;
    EXPECT_FALSE(SpeedAction::create(nullptr, 1.0F));
    EXPECT_TRUE(headless.log().contains("SpeedAction needs an action"));
}

}  // namespace
}  // namespace keel

namespace keel {
namespace {

// The arrival call-back removes the walker from the battlefield (with cleanup) while the
// wrapper is stepping it: the walk ends there and the node is let go after the frame.
TEST(SpeedWalkTest, ArrivalThatRemovesTheWalkerEndsCleanly)
{
    test::HeadlessApp headless;
    auto layer = Node::create();
    headless.scene()->addChild(layer);
    bool destroyed = false;
    struct Walker : Node {
        bool* destroyed = nullptr;
        ~Walker() override { *destroyed = true; }
    };
    {
        Ref<Walker> walker(new Walker());
        walker->destroyed = &destroyed;
        layer->addChild(walker);
        auto walk =
            TwoStepSequence::create(CardinalSplineTo::create(1.0F, {{0, 0}, {50, 0}}, 0.0F),
                                    CallbackAction::createWithNode([](Node* self) { self->removeFromParent(true); }));
        auto wrapper = SpeedAction::create(walk, 2.0F);
        wrapper->setTag(1);
        walker->runAction(wrapper);
    }
    headless.advance(0.5F, kDt);
    EXPECT_EQ(layer->getChildrenCount(), 0U);
    EXPECT_TRUE(destroyed) << "released at the end of the frame that removed it";
    EXPECT_EQ(headless.app().getActionManager().getNumberOfTargets(), 0U);
}

}  // namespace
}  // namespace keel

namespace keel {
namespace {

// A path without points (bad content) fails at every level of the walk's construction; each
// level says so once and running the null result is harmless.
TEST(SpeedWalkTest, PathWithoutPointsIsLoggedAndNothingRuns)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    auto walk = TwoStepSequence::create(CardinalSplineTo::create(10.0F, {}, 0.0F), CallbackAction::create([] {}));
    auto wrapper = SpeedAction::create(walk, 1.0F);
    EXPECT_FALSE(wrapper);
    EXPECT_EQ(node->runAction(wrapper), nullptr);
    headless.step(3);
    EXPECT_EQ(node->countRunningActions(), 0U);
    EXPECT_EQ(node->getPosition(), Vec2());
    for (const char* line : {"CardinalSplineTo needs at least one point", "TwoStepSequence needs two actions",
                             "SpeedAction needs an action", "runAction given no action"}) {
        EXPECT_EQ(headless.log().count(line), 1U) << line;
    }
}

}  // namespace
}  // namespace keel
