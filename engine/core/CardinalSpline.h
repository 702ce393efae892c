// The cardinal spline through a list of points: the one curve that CardinalSplineTo moves a node
// along and that the content tools draw and keep free around an enemy's path, so the two can
// never drift apart.
//
// The points are spaced at equal times: segment p (0 … k − 2) covers 1 / (k − 1) of the
// normalised time. At local time u in segment p the point is the cardinal spline through points
// p − 1, p, p + 1, p + 2 (indices clamped to 0 … k − 1), with s = (1 − tension) / 2 and
//   b1 = s(−u³ + 2u² − u)                 b2 = s(−u³ + u²) + (2u³ − 3u² + 1)
//   b3 = s(u³ − 2u² + u) + (−2u³ + 3u²)   b4 = s(u³ − u²).
// Tension 0 is the Catmull-Rom curve through every point. Time 1 and beyond give the last point,
// time 0 and before the first; one point is the whole curve, and no point gives (0, 0).
#pragma once

#include <vector>

#include "core/Vec2.h"

namespace keel {

// The curve's point at normalised time t.
Vec2 cardinalSplinePoint(const std::vector<Vec2>& points, float tension, float t);

// Points along the curve at equal steps of time, from the first point to the last, close
// enough that neighbours lie no further than about `step` apart (in the points' units). Fewer
// than two points come back as they are.
std::vector<Vec2> sampleCardinalSpline(const std::vector<Vec2>& points, float tension, float step);

}  // namespace keel
