/*
 * Builds rotations, inverts transforms and finds the box around a transformed rectangle, each as a
 * new value that leaves its inputs unchanged.
 */
#include "core/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace keel {

AffineTransform AffineTransform::rotationClockwise(float degrees)
{
    const double radians = static_cast<double>(degrees) * M_PI / 180.0;
    const auto cs = static_cast<float>(std::cos(radians));
    const auto sn = static_cast<float>(std::sin(radians));
    AffineTransform t;
    t.a = cs;
    // With y up, 90 degrees gives b = -1 and c = 1 (a and d about 0), which sends (1, 0) to (0,
    // -1): clockwise.
    t.b = -sn;
    t.c = sn;
    t.d = cs;
    return t;
}

Rect AffineTransform::apply(const Rect& r) const
{
    const Vec2 p0 = apply(Vec2(r.getMinX(), r.getMinY()));
    const Vec2 p1 = apply(Vec2(r.getMaxX(), r.getMinY()));
    const Vec2 p2 = apply(Vec2(r.getMinX(), r.getMaxY()));
    const Vec2 p3 = apply(Vec2(r.getMaxX(), r.getMaxY()));
    // A rotation can make any corner the extreme one, so all four are compared; a unit square
    // turned by 45 degrees gets a box about 1.414 wide.
    const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverted() const
{
    const float det = a * d - b * c;
    if (det == 0.0F) {
        // A node scaled to zero has no inverse; mapping everything to its origin is the
        // least surprising answer for hit tests.
        return translation(-tx, -ty);
    }
    const float inv = 1.0F / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The inverted 2x2 part applied to (-tx, -ty). Scale 2 with tx = 10 gives a = 0.5 and tx = -5,
    // which takes 16 back to 3.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

}  // namespace keel
