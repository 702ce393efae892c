// The curve an enemy walks through its path's waypoints, in mesh cells: a Catmull-Rom spline
// (cardinal spline of tension 0) with equal time per segment and the end points repeated, the
// same curve the battle's path movement follows. The content tools use it to keep the lanes
// around the curve free of buildable ground.
#pragma once

#include <algorithm>
#include <vector>

#include "core/Vec2.h"

namespace halyard::tools {

// Position on the curve through `points` at normalised time t in [0, 1].
inline keel::Vec2 curvePoint(const std::vector<keel::Vec2>& points, float t)
{
    const int k = static_cast<int>(points.size());
    if (k == 0) {
        return {};
    }
    if (k == 1 || t >= 1.0F) {
        return points.back();
    }
    const float segment = 1.0F / static_cast<float>(k - 1);
    const int p = std::min(static_cast<int>(t / segment), k - 2);
    const float u = (t - segment * static_cast<float>(p)) / segment;
    auto at = [&](int i) { return points[std::clamp(i, 0, k - 1)]; };
    const float s = 0.5F;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float b1 = s * (-u3 + 2 * u2 - u);
    const float b2 = s * (-u3 + u2) + (2 * u3 - 3 * u2 + 1);
    const float b3 = s * (u3 - 2 * u2 + u) + (-2 * u3 + 3 * u2);
    const float b4 = s * (u3 - u2);
    return at(p - 1) * b1 + at(p) * b2 + at(p + 1) * b3 + at(p + 2) * b4;
}

// Points along the curve no further than about `step` cells apart.
inline std::vector<keel::Vec2> sampleCurve(const std::vector<keel::Vec2>& points, float step = 0.25F)
{
    std::vector<keel::Vec2> samples;
    if (points.size() < 2) {
        samples = points;
        return samples;
    }
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        length += points[i].distance(points[i - 1]);
    }
    // Catmull-Rom bulges a little beyond the polyline; oversample to stay under the step.
    const int n = std::max(2, static_cast<int>(length * 2.0F / step));
    samples.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        samples.push_back(curvePoint(points, static_cast<float>(i) / static_cast<float>(n)));
    }
    return samples;
}

}  // namespace halyard::tools
