// The one reading of numbers in text: integers by their leading digits, reals by their leading
// decimal number, floats rounded to nearest, each saturating instead of overflowing.
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "core/DecimalText.h"

namespace keel {
namespace {

constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();
constexpr int32_t I32_MAX = std::numeric_limits<int32_t>::max();
constexpr int32_t I32_MIN = std::numeric_limits<int32_t>::min();
constexpr float F_MAX = std::numeric_limits<float>::max();
constexpr float F_INF = std::numeric_limits<float>::infinity();
constexpr double D_INF = std::numeric_limits<double>::infinity();

struct ReadCase {
    const char* text;
    int64_t integer;
    int32_t int32;
    double real;
    float single;
    bool startsWithNumber;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class DecimalTextTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DecimalTextTest, ReadsEveryKindOfNumber)
{
    const ReadCase& c = GetParam();
    EXPECT_EQ(readDecimalInteger(c.text), c.integer);
    EXPECT_EQ(readDecimalInt32(c.text), c.int32);
    EXPECT_EQ(readDecimalReal(c.text), c.real);
    EXPECT_EQ(readDecimalFloat(c.text), c.single);
    EXPECT_EQ(startsWithDecimal(c.text), c.startsWithNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalTextTest,
    ::testing::Values(
        ReadCase{"42", 42, 42, 42.0, 42.0F, true}, ReadCase{"-7", -7, -7, -7.0, -7.0F, true},
        ReadCase{"+5", 5, 5, 5.0, 5.0F, true}, ReadCase{" \t\n\v\f\r12x", 12, 12, 12.0, 12.0F, true},
        ReadCase{"007", 7, 7, 7.0, 7.0F, true},
        // The integer stops at the first character that is not a digit; the real goes on.
        ReadCase{"12.9", 12, 12, 12.9, 12.9F, true}, ReadCase{"-12.9", -12, -12, -12.9, -12.9F, true},
        ReadCase{"1e3", 1, 1, 1000.0, 1000.0F, true}, ReadCase{".5", 0, 0, 0.5, 0.5F, true},
        ReadCase{"7.", 7, 7, 7.0, 7.0F, true}, ReadCase{"2E-2x", 2, 2, 0.02, 0.02F, true},
        // An exponent without digits is text after the number.
        ReadCase{"1e", 1, 1, 1.0, 1.0F, true}, ReadCase{"1e+", 1, 1, 1.0, 1.0F, true},
        // Not numbers at all.
        ReadCase{"", 0, 0, 0.0, 0.0F, false}, ReadCase{"abc", 0, 0, 0.0, 0.0F, false},
        ReadCase{".", 0, 0, 0.0, 0.0F, false}, ReadCase{"-", 0, 0, 0.0, 0.0F, false},
        ReadCase{"- 4", 0, 0, 0.0, 0.0F, false}, ReadCase{"inf", 0, 0, 0.0, 0.0F, false},
        ReadCase{"nan", 0, 0, 0.0, 0.0F, false}, ReadCase{"-infinity", 0, 0, 0.0, 0.0F, false},
        // Hexadecimal is the number 0 followed by text.
        ReadCase{"0x1A", 0, 0, 0.0, 0.0F, true}, ReadCase{"0x1p3", 0, 0, 0.0, 0.0F, true},
        // Integers at and past the limits: exact up to them, the nearest limit beyond.
        ReadCase{"2147483647", I32_MAX, I32_MAX, 2147483647.0, 2147483648.0F, true},
        ReadCase{"2147483648", 2147483648, I32_MAX, 2147483648.0, 2147483648.0F, true},
        ReadCase{"-2147483649", -2147483649, I32_MIN, -2147483649.0, -2147483648.0F, true},
        ReadCase{"9223372036854775807", I64_MAX, I32_MAX, 9223372036854775807.0, 9223372036854775807.0F, true},
        ReadCase{"9223372036854775808", I64_MAX, I32_MAX, 9223372036854775808.0, 9223372036854775808.0F, true},
        ReadCase{"-9223372036854775808", I64_MIN, I32_MIN, -9223372036854775808.0, -9223372036854775808.0F, true},
        ReadCase{"-9223372036854775809", I64_MIN, I32_MIN, -9223372036854775809.0, -9223372036854775809.0F, true},
        ReadCase{"99999999999999999999999", I64_MAX, I32_MAX, 1e23, 1e23F, true},
        // Reals past the float range: the shortest text of the largest float reads as it, and
        // so does everything below half a step past it; from there on, infinity.
        ReadCase{"3.4028235e38", 3, 3, 3.4028235e38, F_MAX, true},
        ReadCase{"-3.4028235e+38", -3, -3, -3.4028235e38, -F_MAX, true},
        ReadCase{"3.40282356779733e38", 3, 3, 3.40282356779733e38, F_MAX, true},
        ReadCase{"3.4028235677973366e38", 3, 3, 3.4028235677973366e38, F_INF, true},
        ReadCase{"1e39", 1, 1, 1e39, F_INF, true}, ReadCase{"-1e39", -1, -1, -1e39, -F_INF, true},
        ReadCase{"1e999", 1, 1, D_INF, F_INF, true}, ReadCase{"-1e999", -1, -1, -D_INF, -F_INF, true},
        ReadCase{"1e-999", 1, 1, 0.0, 0.0F, true}));

TEST(DecimalTextTest, RoundsDoublesToTheNearestFloat)
{
    EXPECT_EQ(roundToFloat(0.1), 0.1F);
    EXPECT_EQ(roundToFloat(static_cast<double>(F_MAX)), F_MAX);
    // Half a step past the largest float is a tie, which rounds to the even side: infinity.
    const double halfStep = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    EXPECT_EQ(roundToFloat(std::nextafter(halfStep, 0.0)), F_MAX);
    EXPECT_EQ(roundToFloat(halfStep), F_INF);
    EXPECT_EQ(roundToFloat(-halfStep), -F_INF);
    EXPECT_EQ(roundToFloat(1e300), F_INF);
    EXPECT_EQ(roundToFloat(D_INF), F_INF);
    EXPECT_TRUE(std::isnan(roundToFloat(std::nan(""))));
}

}  // namespace
}  // namespace keel
