// Rounding to the nearest whole number, halves away from zero, exactly as std::round and
// std::lround do, but inline: without SSE4.1 every std::round of a float is a call into the
// maths library, which the per-quad work of a frame (thousands of copies) pays several times
// over. Whole numbers, infinities, NaNs and values past ±2^23 (already whole) are returned as
// they are or handed to the library.
#pragma once

#include <cmath>
#include <cstdint>

namespace keel {

// std::round(value), to the bit (the sign of a zero result included). Without a branch on the
// value's fraction: positions of moving sprites have fractions at random, and a branch on them
// would be mispredicted every other time.
inline float roundNearest(float value)
{
    constexpr float WHOLE_FROM = 8388608.0F;  // 2^23: every float from here on is whole
    if (!(std::fabs(value) < WHOLE_FROM)) {
        return value;  // whole already, infinite or NaN
    }
    // Truncated towards zero; the part cut off is exact in float.
    const auto whole = static_cast<float>(static_cast<int32_t>(value));
    const auto away = static_cast<float>(std::fabs(value - whole) >= 0.5F);
    return std::copysign(whole + std::copysign(away, value), value);
}

// std::lround(value), likewise without a branch on the fraction.
inline long lroundNearest(float value)
{
    constexpr float INLINE_BELOW = 1073741824.0F;  // 2^30: in range of the 32-bit truncation
    if (!(std::fabs(value) < INLINE_BELOW)) {
        return std::lround(value);
    }
    const int32_t whole = static_cast<int32_t>(value);
    const float rest = value - static_cast<float>(whole);
    return static_cast<long>(whole) + static_cast<long>(rest >= 0.5F) - static_cast<long>(rest <= -0.5F);
}

}  // namespace keel
