// The conversions configuration loading relies on, and value semantics of the containers.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "core/Value.h"

namespace keel {
namespace {

// The trailing underscore keeps the name apart from the INT_MAX macro of the C limits header,
// which the preprocessor would otherwise replace here.
constexpr int INT_MAX_ = std::numeric_limits<int>::max();
constexpr int INT_MIN_ = std::numeric_limits<int>::min();
constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();

// One value and what each number conversion must make of it. The name becomes part of the test's
// name, so it must be unique within the table and hold only letters and digits. There is no field
// for the float, whose expected result is derived from asDouble.
struct NumberCase {
    const char* name;
    Value value;
    int asInt;
    int64_t asInt64;
    double asDouble;
    bool asBool;
};

class ValueNumberTest : public ::testing::TestWithParam<NumberCase> {};

// Running all the conversions on one value shows where they part: the text "1e3" is 1 as an
// integer, because the digits end at the e, but 1000 as a real.
TEST_P(ValueNumberTest, ConvertsToEveryNumberType)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(c.value.asInt(), c.asInt);
    EXPECT_EQ(c.value.asInt64(), c.asInt64);
    EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
    EXPECT_EQ(c.value.asBool(), c.asBool);
    // Casting a finite double beyond the float range is undefined in C++, so the expected float is
    // computed only well inside it (the largest float is about 3.4e38). Rows such as 1e300 and
    // infinity skip this check; NarrowingToFloatNeverOverflows covers narrowing of huge values.
    if (std::isfinite(c.asDouble) && std::fabs(c.asDouble) < 1e30) {
        EXPECT_FLOAT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
    }
}

const double INF = std::numeric_limits<double>::infinity();

// Some rows pin down results that are easy to break. 5000000000 fits an int64 but not an int, so
// asInt gives 2147483647 rather than wrapped low bits. 9007199254740993 is 2^53 + 1, which no
// double holds: reading the text by way of a double would give 9007199254740992. A bool is not
// taken from the truncated integer, since -0.5 is 0 as an int yet true. Text has its own rule for
// bool: "true" and "yes" are true although they read as 0, while "abc" and "inf" are false.
INSTANTIATE_TEST_SUITE_P(
    Conversions, ValueNumberTest,
    ::testing::Values(
        // missing → 0
        NumberCase{"Null", Value(), 0, 0, 0.0, false}, NumberCase{"Integer", Value(42), 42, 42, 42.0, true},
        NumberCase{"NegativeInteger", Value(-7), -7, -7, -7.0, true},
        NumberCase{"ZeroInteger", Value(0), 0, 0, 0.0, false},
        NumberCase{"WideIntegerSaturatesInt", Value(int64_t{5000000000}), INT_MAX_, 5000000000, 5e9, true},
        NumberCase{"NegativeWideIntegerSaturatesInt", Value(int64_t{-5000000000}), INT_MIN_, -5000000000, -5e9, true},
        // real → int truncates toward zero
        NumberCase{"RealTruncates", Value(12.9), 12, 12, 12.9, true},
        NumberCase{"NegativeRealTruncatesTowardZero", Value(-12.9), -12, -12, -12.9, true},
        NumberCase{"SmallNegativeRealIsZero", Value(-0.5), 0, 0, -0.5, true},
        NumberCase{"FloatTruncates", Value(2.75F), 2, 2, 2.75, true},
        NumberCase{"HugeRealSaturates", Value(1e300), INT_MAX_, I64_MAX, 1e300, true},
        NumberCase{"HugeNegativeRealSaturates", Value(-1e300), INT_MIN_, I64_MIN, -1e300, true},
        NumberCase{"InfinitySaturates", Value(INF), INT_MAX_, I64_MAX, INF, true},
        NumberCase{"BoolTrue", Value(true), 1, 1, 1.0, true}, NumberCase{"BoolFalse", Value(false), 0, 0, 0.0, false},
        // text → an integer from its leading digits, a real from its leading decimal number
        NumberCase{"TextInteger", Value("42"), 42, 42, 42.0, true},
        NumberCase{"TextReal", Value("12.9"), 12, 12, 12.9, true},
        NumberCase{"TextNegativeReal", Value("-12.9"), -12, -12, -12.9, true},
        NumberCase{"TextWithSpaceAndTail", Value("  7 apples"), 7, 7, 7.0, true},
        NumberCase{"TextExponentEndsTheInteger", Value("1e3"), 1, 1, 1000.0, true},
        NumberCase{"TextLeadingPoint", Value(".5"), 0, 0, 0.5, true},
        NumberCase{"TextLeadingPointExponent", Value(".9e1"), 0, 0, 9.0, true},
        NumberCase{"TextSignedPlus", Value("+3"), 3, 3, 3.0, true},
        NumberCase{"TextExponentWithoutDigitsIsIgnored", Value("5e"), 5, 5, 5.0, true},
        NumberCase{"TextNotANumber", Value("abc"), 0, 0, 0.0, false},
        NumberCase{"EmptyText", Value(""), 0, 0, 0.0, false}, NumberCase{"TextSignAlone", Value("-"), 0, 0, 0.0, false},
        NumberCase{"TextHexIsNotANumber", Value("0x1A"), 0, 0, 0.0, false},
        NumberCase{"TextNanIsNotANumber", Value("nan"), 0, 0, 0.0, false},
        NumberCase{"TextInfIsNotANumber", Value("inf"), 0, 0, 0.0, false},
        NumberCase{"TextIntegerOverflowSaturates", Value("99999999999999999999"), INT_MAX_, I64_MAX, 1e20, true},
        NumberCase{"TextNegativeOverflowSaturates", Value("-99999999999999999999"), INT_MIN_, I64_MIN, -1e20, true},
        NumberCase{"TextInt64Exact", Value("9007199254740993"), INT_MAX_, 9007199254740993, 9007199254740993.0, true},
        NumberCase{"TextRealOverflowIsInfinite", Value("1e999"), 1, 1, INF, true},
        NumberCase{"TextAllWhiteSpaceSkipped", Value("\v\f\t 8"), 8, 8, 8.0, true},
        NumberCase{"TextTrue", Value("true"), 0, 0, 0.0, true}, NumberCase{"TextYes", Value("yes"), 0, 0, 0.0, true},
        NumberCase{"TextFalse", Value("false"), 0, 0, 0.0, false}, NumberCase{"TextZero", Value("0"), 0, 0, 0.0, false},
        // containers read as 0
        NumberCase{"EmptyList", Value(ValueVector()), 0, 0, 0.0, false},
        NumberCase{"List", Value(ValueVector{Value(1)}), 0, 0, 0.0, false},
        NumberCase{"Map", Value(ValueMap{{"a", Value(1)}}), 0, 0, 0.0, false}),
    [](const ::testing::TestParamInfo<NumberCase>& p) { return std::string(p.param.name); });

// NaN stands outside the table because it equals nothing, itself included, so EXPECT_DOUBLE_EQ
// could not match it. Its conversion to an integer is undefined in C++ and must be caught before
// any cast; its bool is false, although a plain comparison with zero would make it true.
TEST(ValueTest, NanConvertsSafely)
{
    for (const Value& nan : {Value(std::nan("")), Value(std::nanf(""))}) {
        EXPECT_EQ(nan.asInt(), 0);
        EXPECT_EQ(nan.asInt64(), 0);
        EXPECT_TRUE(std::isnan(nan.asDouble()));
        EXPECT_FALSE(nan.asBool());
        EXPECT_EQ(nan.asString(), "nan");
    }
}

TEST(ValueTest, NarrowingToFloatNeverOverflows)
{
    // Past the float range the result is infinity with the value's sign, whether the value is held
    // as a real or as text.
    EXPECT_EQ(Value(1e300).asFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value(-1e300).asFloat(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value("1e300").asFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value("0.1").asFloat(), 0.1F);
    // The largest float survives a trip through its shortest text, and a double just past it
    // still rounds to it.
    const float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(Value(largest).asString(), "3.4028235e+38");
    EXPECT_EQ(Value(Value(largest).asString()).asFloat(), largest);
    // As a double, 3.4028235e38 lies slightly above the largest float, about 3.40282347e38. A
    // conversion that sent everything greater than that float to infinity would fail here and in
    // the text round trip above.
    EXPECT_EQ(Value(3.4028235e38).asFloat(), largest);
    EXPECT_EQ(Value(-3.4028235e38).asFloat(), -largest);
}

// One value and the exact text expected from asString; the name follows the same rules as in
// NumberCase.
struct TextCase {
    const char* name;
    Value value;
    const char* text;
};

class ValueTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ValueTextTest, PrintsShortestText)
{
    EXPECT_EQ(GetParam().value.asString(), GetParam().text);
}

// The float 0.1F must print from its own precision: widened to a double first, it would show as
// 0.10000000149011612. A whole real prints without a point, so 3.0 gives "3" and the text alone
// does not tell it from an integer. A list gives empty text, just as null does.
INSTANTIATE_TEST_SUITE_P(Conversions, ValueTextTest,
                         ::testing::Values(TextCase{"Null", Value(), ""}, TextCase{"Integer", Value(-7), "-7"},
                                           TextCase{"WideInteger", Value(int64_t{-5000000000}), "-5000000000"},
                                           TextCase{"Double", Value(0.1), "0.1"}, TextCase{"Float", Value(0.1F), "0.1"},
                                           TextCase{"WholeDouble", Value(3.0), "3"},
                                           TextCase{"Infinity", Value(INF), "inf"},
                                           TextCase{"True", Value(true), "true"}, TextCase{"Text", Value("abc"), "abc"},
                                           TextCase{"List", Value(ValueVector{Value(1)}), ""}),
                         [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

// The comparison is exact, so asString must write enough digits to identify each double. 1/3 has
// no finite decimal form, and 1.7976931348623157e308 is the largest double, where rounding the
// text upwards could read back as infinity.
TEST(ValueTest, DoubleTextReadsBackTheSameDouble)
{
    for (const double v : {0.1, 1.0 / 3.0, -2.5e-300, 1.7976931348623157e308, 123456789.125}) {
        EXPECT_EQ(Value(Value(v).asString()).asDouble(), v) << Value(v).asString();
    }
}

// A failed lookup gives a null value, and looking up a key in null or in a number gives null
// again. Callers can therefore chain lookups such as map["Missing"]["Deeper"] without testing each
// step. Asking for a container of the wrong type gives an empty one.
TEST(ValueTest, MissingKeysAndWrongTypesReadAsEmpty)
{
    const Value map(ValueMap{{"Health", Value(20)}, {"Name", Value("gun")}});
    EXPECT_EQ(map["Health"].asInt(), 20);
    EXPECT_TRUE(map["Missing"].isNull());
    EXPECT_EQ(map["Missing"].asInt(), 0);
    EXPECT_EQ(map["Missing"].asString(), "");
    EXPECT_TRUE(map["Missing"].asValueVector().empty());
    EXPECT_TRUE(map["Missing"]["Deeper"].isNull());
    EXPECT_TRUE(Value(5)["Health"].isNull());
    EXPECT_TRUE(Value(5).asValueMap().empty());
    EXPECT_TRUE(map.asValueVector().empty());
}

TEST(ValueTest, CopiesAreDeepAndMovesLeaveNull)
{
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}});
    Value copy = original;
    // The change is made two levels down, in the list inside the map. If the copy shared that list
    // with the original, the original's size below would be 3 instead of 2.
    copy.asValueMap()["list"].asValueVector().push_back(Value(3));
    copy.asValueMap()["extra"] = Value(true);
    EXPECT_EQ(original["list"].asValueVector().size(), 2U);
    EXPECT_TRUE(original["extra"].isNull());
    EXPECT_NE(original, copy);

    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());  // NOLINT(bugprone-use-after-move): moved-from is defined as null
    // The three elements are the two copied ones and the 3 pushed into the copy, so the move
    // carried the changed contents over.
    EXPECT_EQ(moved["list"].asValueVector().size(), 3U);

    Value self(std::string("text"));
    const Value& alias = self;
    // Source and target are the same object here. An assignment that discarded its old text before
    // copying from the source would lose it.
    self = alias;
    EXPECT_EQ(self.asString(), "text");
}

// Values of different types are unequal even when they convert to the same number, as 1, 1.0F and
// 1.0 do. Lists and maps compare by their contents, nested ones included.
TEST(ValueTest, EqualityComparesTypeAndContent)
{
    EXPECT_EQ(Value(1), Value(1));
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1.0F), Value(1.0));
    // A literal and a std::string both give a text value, so how the text was passed in makes no
    // difference to equality.
    EXPECT_EQ(Value("a"), Value(std::string("a")));
    EXPECT_EQ(Value(ValueVector{Value(1), Value(ValueMap{{"k", Value("v")}})}),
              Value(ValueVector{Value(1), Value(ValueMap{{"k", Value("v")}})}));
    EXPECT_NE(Value(ValueMap{{"k", Value(1)}}), Value(ValueMap{{"k", Value(2)}}));
    EXPECT_EQ(Value(), Value::null());
}

}  // namespace
}  // namespace keel
