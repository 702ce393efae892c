// The inline roundings give what std::round and std::lround give, to the bit: halves away from
// zero, the sign of a zero kept, values just short of a half not rounded up, and whatever is
// already whole (large, infinite, NaN) left alone.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/Rounding.h"

namespace keel {
namespace {

uint32_t bitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatOf(uint32_t bits)
{
    float value = 0.0F;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Both roundings of one value against the library's; the integer one only where the library's
// result is defined (a long holds it).
void expectAsLibrary(float value)
{
    SCOPED_TRACE(testing::Message() << "value " << value << " (bits 0x" << std::hex << bitsOf(value) << ")");
    const float expected = std::round(value);
    const float got = roundNearest(value);
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got));
    } else {
        EXPECT_EQ(bitsOf(got), bitsOf(expected)) << "rounded to " << got << ", the library " << expected;
    }
    if (std::fabs(value) < 4.0e18F) {
        EXPECT_EQ(lroundNearest(value), std::lround(value));
    }
}

TEST(RoundingTest, EdgeValuesRoundAsTheLibraryDoes)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[] = {0.0F,
                           -0.0F,
                           0.5F,
                           -0.5F,
                           1.5F,
                           -1.5F,
                           2.5F,
                           -2.5F,
                           0.3F,
                           -0.3F,        // -0.3 rounds to -0
                           0.49999997F,  // the float just below a half: adding a half first would round it up
                           -0.49999997F,
                           1.4999999F,
                           31.99997F,
                           1279.5F,
                           -16.5F,
                           std::nextafter(0.5F, 1.0F),
                           std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::denorm_min(),
                           8388607.5F,  // the last float with a half
                           -8388607.5F,
                           8388608.0F,
                           16777217.0F,
                           1073741760.0F,
                           1073741824.0F,
                           -1073741824.0F,
                           2147483648.0F,
                           -2147483648.0F,
                           3.0e9F,
                           1.0e30F,
                           -1.0e30F,
                           std::numeric_limits<float>::max(),
                           inf,
                           -inf,
                           std::numeric_limits<float>::quiet_NaN()};
    for (const float value : cases) {
        expectAsLibrary(value);
    }
}

TEST(RoundingTest, EveryHalfAndItsNeighboursRoundAsTheLibraryDoes)
{
    // Each multiple of a half in the span a screen's coordinates take, and the floats either side.
    for (int twice = -8192; twice <= 8192; ++twice) {
        const float half = static_cast<float>(twice) / 2.0F;
        float below = half;
        float above = half;
        for (int step = 0; step < 4; ++step) {
            below = std::nextafter(below, -std::numeric_limits<float>::infinity());
            above = std::nextafter(above, std::numeric_limits<float>::infinity());
            expectAsLibrary(below);
            expectAsLibrary(above);
        }
        expectAsLibrary(half);
        if (HasFailure()) {
            return;  // one value's messages are enough
        }
    }
}

TEST(RoundingTest, AnyFloatRoundsAsTheLibraryDoes)
{
    std::mt19937 random(17);
    for (int i = 0; i < 200000 && !HasFailure(); ++i) {
        expectAsLibrary(floatOf(static_cast<uint32_t>(random())));
    }
}

}  // namespace
}  // namespace keel
