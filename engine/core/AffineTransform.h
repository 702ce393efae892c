// A 2-D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
// Rotations are in degrees clockwise (y up), the convention of node rotation.
#pragma once

#include "core/Rect.h"
#include "core/Vec2.h"

namespace keel {

struct AffineTransform {
    float a = 1.0F;
    float b = 0.0F;
    float c = 0.0F;
    float d = 1.0F;
    float tx = 0.0F;
    float ty = 0.0F;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y)
    {
        AffineTransform t;
        t.tx = x;
        t.ty = y;
        return t;
    }
    static AffineTransform scaling(float sx, float sy)
    {
        AffineTransform t;
        t.a = sx;
        t.d = sy;
        return t;
    }
    static AffineTransform rotationClockwise(float degrees);

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The direction part only, for vectors.
    Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;

    // (this · other): apply other first, then this. Inline: every node's visit takes one.
    AffineTransform operator*(const AffineTransform& o) const
    {
        AffineTransform r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }
    AffineTransform inverted() const;
    bool operator==(const AffineTransform& o) const
    {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

}  // namespace keel
