/*
 * Evaluates a cardinal spline at a given time and samples it into a list of points. The sampler
 * takes its points from the evaluator, so both follow the same curve.
 */
#include "core/CardinalSpline.h"

#include <algorithm>
#include <cmath>

namespace keel {

Vec2 cardinalSplinePoint(const std::vector<Vec2>& points, float tension, float t)
{
    const int k = static_cast<int>(points.size());
    if (k == 0) {
        return {};
    }
    if (k == 1 || t >= 1.0F) {
        return points.back();
    }
    const float segments = static_cast<float>(k - 1);
    const float scaled = std::max(t, 0.0F) * segments;
    // With 4 points, t = 0.5 gives scaled = 1.5, so p = 1 and u = 0.5. The cap at k - 2 matters
    // when rounding lifts scaled to k - 1: u is then 1 and the result is still the last point.
    const int p = std::min(static_cast<int>(std::floor(scaled)), k - 2);
    const float u = scaled - static_cast<float>(p);
    const auto at = [&](int i) { return points[static_cast<size_t>(std::clamp(i, 0, k - 1))]; };

    const float s = (1.0F - tension) / 2.0F;
    const float u2 = u * u;
    const float u3 = u2 * u;
    // The four weights add up to 1 for any tension. At u = 0 only b2 is nonzero and at u = 1 only
    // b3, so neighbouring segments meet at the shared point.
    const float b1 = s * (-u3 + 2.0F * u2 - u);
    const float b2 = s * (-u3 + u2) + (2.0F * u3 - 3.0F * u2 + 1.0F);
    const float b3 = s * (u3 - 2.0F * u2 + u) + (-2.0F * u3 + 3.0F * u2);
    const float b4 = s * (u3 - u2);
    return at(p - 1) * b1 + at(p) * b2 + at(p + 1) * b3 + at(p + 2) * b4;
}

// The step must be greater than zero, as it divides the length. A polyline 100 long with step 10
// gives n = 20 and thus 21 samples; points that all coincide still give three.
std::vector<Vec2> sampleCardinalSpline(const std::vector<Vec2>& points, float tension, float step)
{
    if (points.size() < 2) {
        return points;
    }
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        length += points[i].distance(points[i - 1]);
    }
    // The curve bulges a little beyond the polyline and runs unevenly in time: oversample.
    const int n = std::max(2, static_cast<int>(length * 2.0F / step));
    std::vector<Vec2> samples;
    samples.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        samples.push_back(cardinalSplinePoint(points, tension, static_cast<float>(i) / static_cast<float>(n)));
    }
    return samples;
}

}  // namespace keel
