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
    static AffineTransform translation(float x, float y);
    static AffineTransform scaling(float sx, float sy);
    static AffineTransform rotationClockwise(float degrees);

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The direction part only, for vectors.
    Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;

    // (this · other): apply other first, then this.
    AffineTransform operator*(const AffineTransform& other) const;
    AffineTransform inverted() const;
    bool operator==(const AffineTransform& o) const
    {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

}  // namespace keel
