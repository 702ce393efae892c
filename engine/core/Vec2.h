// A 2-D point or vector in design units; y points up.
#pragma once

#include <cmath>

namespace keel {

// Equality is exact on both components; use fuzzyEquals() for results of arithmetic that may
// differ by rounding.
struct Vec2 {
    float x = 0.0F;
    float y = 0.0F;

    constexpr Vec2() = default;
    constexpr Vec2(float xIn, float yIn) : x(xIn), y(yIn) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root, which is enough for comparing lengths with each other or with a
    // squared limit.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The z component of the 3-D cross product: positive when o lies counter-clockwise from this
    // vector, so (1, 0) with (0, 1) gives 1, and zero when they are parallel.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // Gives (0.6, 0.8) for (3, 4); a zero vector stays zero instead of dividing by zero.
    Vec2 normalized() const
    {
        const float len = length();
        return len > 0.0F ? Vec2(x / len, y / len) : Vec2();
    }
    // Angle of the vector in radians, counter-clockwise from +x (atan2 convention).
    float angle() const { return std::atan2(y, x); }
    // Tests each axis separately, so the tolerance is a square around the point, edges included,
    // not a circle.
    bool fuzzyEquals(const Vec2& o, float epsilon) const
    {
        return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
    }
};

constexpr Vec2 operator*(float s, const Vec2& v)
{
    return v * s;
}

}  // namespace keel
