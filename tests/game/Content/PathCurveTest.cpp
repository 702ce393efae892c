// The content tools' path curve is the curve an enemy walks: the tools keep the lanes around it
// free of buildable ground and draw the roads along it, so it must be where the enemies go.
#include <vector>

#include <gtest/gtest.h>

#include "Battle/CurveMoveAction.h"
#include "HeadlessApp.h"
#include "PathCurve.h"
#include "core/Vec2.h"
#include "scene/Node.h"

namespace {

using keel::Vec2;

// A lane of a map in cells: turns both ways, long and short segments, a sharp bend at the end.
const std::vector<Vec2> kWaypoints = {{0, 50}, {30, 52}, {40, 80}, {90, 80}, {95, 20}, {127, 22}};

TEST(PathCurveTest, AnEnemysMoveFollowsTheToolsCurveFrameByFrame)
{
    keel::test::HeadlessApp headless;
    auto enemy = keel::Node::create();
    headless.scene()->addChild(enemy);
    const float duration = 3.0F;
    enemy->runAction(CurveMoveAction::create(duration, kWaypoints, halyard::tools::PATH_TENSION));
    const int frames = 180;
    for (int frame = 1; frame <= frames; ++frame) {
        headless.step();
        const float t = static_cast<float>(frame) * keel::test::HeadlessApp::FRAME / duration;
        const Vec2 expected = halyard::tools::curvePoint(kWaypoints, t);
        ASSERT_NEAR(enemy->getPosition().x, expected.x, 1e-3F) << "frame " << frame;
        ASSERT_NEAR(enemy->getPosition().y, expected.y, 1e-3F) << "frame " << frame;
    }
    EXPECT_EQ(enemy->getPosition(), kWaypoints.back());
}

TEST(PathCurveTest, TheToolsSamplesRunFromTheFirstWaypointToTheLastInSmallSteps)
{
    for (const float step : {0.25F, 1.0F}) {
        const std::vector<Vec2> samples = halyard::tools::sampleCurve(kWaypoints, step);
        ASSERT_GE(samples.size(), 2U);
        EXPECT_EQ(samples.front(), kWaypoints.front());
        EXPECT_EQ(samples.back(), kWaypoints.back());
        for (size_t i = 1; i < samples.size(); ++i) {
            ASSERT_LE(samples[i].distance(samples[i - 1]), step) << "step " << step << ", sample " << i;
        }
    }
}

}  // namespace
