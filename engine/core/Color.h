// Colours: 8-bit RGB (node tint), 8-bit RGBA (vertices), float RGBA (particles, blending).
#pragma once

#include <cstdint>

namespace keel {

// Plain colour values with 8-bit or float channels, usable in constant expressions. Default
// construction gives white, opaque where there is an alpha. Rgb converts to Rgba only together
// with an explicit alpha; nothing here converts between the 8-bit types and RgbaF, so callers must
// scale the channels themselves.
struct Rgb {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Rgb() = default;
    constexpr Rgb(uint8_t rIn, uint8_t gIn, uint8_t bIn) : r(rIn), g(gIn), b(bIn) {}
    constexpr bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Rgb& o) const { return !(*this == o); }

    static constexpr Rgb white() { return {255, 255, 255}; }
    static constexpr Rgb black() { return {0, 0, 0}; }
};

struct Rgba {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Rgba() = default;
    constexpr Rgba(uint8_t rIn, uint8_t gIn, uint8_t bIn, uint8_t aIn) : r(rIn), g(gIn), b(bIn), a(aIn) {}
    // Copies the three channels unchanged; the colour is not multiplied by the alpha.
    constexpr Rgba(const Rgb& c, uint8_t aIn) : r(c.r), g(c.g), b(c.b), a(aIn) {}
    constexpr bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Rgba& o) const { return !(*this == o); }
};

// Channels are stored as given, without clamping to 0 … 1. Equality is exact, so two results that
// differ only by rounding compare unequal.
struct RgbaF {
    float r = 1.0F;
    float g = 1.0F;
    float b = 1.0F;
    float a = 1.0F;

    constexpr RgbaF() = default;
    constexpr RgbaF(float rIn, float gIn, float bIn, float aIn) : r(rIn), g(gIn), b(bIn), a(aIn) {}
    constexpr bool operator==(const RgbaF& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const RgbaF& o) const { return !(*this == o); }
};

}  // namespace keel
