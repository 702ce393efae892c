// The curve an enemy walks through its path's waypoints, in mesh cells, for the content tools:
// Keel's cardinal spline (core/CardinalSpline.h) at the tension the battle's path movement uses,
// so the lanes the lint keeps free and the roads the map pictures draw are the enemies' own.
#pragma once

#include <vector>

#include "core/CardinalSpline.h"
#include "core/Vec2.h"

namespace halyard::tools {

// The tension Enemy::setupPath gives its CurveMoveAction: the Catmull-Rom curve.
constexpr float PATH_TENSION = 0.0F;

// Position on the curve through `points` at normalised time t in [0, 1].
inline keel::Vec2 curvePoint(const std::vector<keel::Vec2>& points, float t)
{
    return keel::cardinalSplinePoint(points, PATH_TENSION, t);
}

// Points along the curve no further than about `step` cells apart.
inline std::vector<keel::Vec2> sampleCurve(const std::vector<keel::Vec2>& points, float step = 0.25F)
{
    return keel::sampleCardinalSpline(points, PATH_TENSION, step);
}

}  // namespace halyard::tools
