// A width and height in design units.
#pragma once

namespace keel {

// Multiplying and dividing scale both sides by one factor, and equality compares the floats
// exactly, with no tolerance; a default size is 0 by 0.
struct Size {
    float width = 0.0F;
    float height = 0.0F;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

}  // namespace keel
