#include "core/DecimalText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace keel {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(const std::string& text, size_t at)
{
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

size_t skipSpace(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    return i;
}

// The extent [begin, end) of the real number at the start of the text; begin == end when there
// is none.
void realExtent(const std::string& text, size_t& begin, size_t& end)
{
    begin = skipSpace(text);
    size_t i = begin;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    size_t digits = 0;
    for (; isDigit(text, i); ++i) {
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; isDigit(text, i); ++i) {
            ++digits;
        }
    }
    if (digits == 0) {
        end = begin;
        return;
    }
    // An exponent counts only with at least one digit: "1e" is the number 1 followed by text.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (isDigit(text, j)) {
            for (; isDigit(text, j); ++j) {
            }
            i = j;
        }
    }
    end = i;
}

}  // namespace

int64_t readDecimalInteger(const std::string& text)
{
    constexpr int64_t low = std::numeric_limits<int64_t>::min();
    constexpr int64_t high = std::numeric_limits<int64_t>::max();
    size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; isDigit(text, i); ++i) {
        const int digit = text[i] - '0';
        // Saturates instead of overflowing; the remaining digits are still consumed.
        if (negative) {
            value = value < (low + digit) / 10 ? low : value * 10 - digit;
        } else {
            value = value > (high - digit) / 10 ? high : value * 10 + digit;
        }
    }
    return value;
}

int32_t readDecimalInt32(const std::string& text)
{
    const int64_t value = readDecimalInteger(text);
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

double readDecimalReal(const std::string& text)
{
    size_t begin = 0;
    size_t end = 0;
    realExtent(text, begin, end);
    if (begin == end) {
        return 0.0;
    }
    const std::string number = text.substr(begin, end - begin);
    return std::strtod(number.c_str(), nullptr);  // out of range gives ±infinity or ±0, never UB
}

float readDecimalFloat(const std::string& text)
{
    return roundToFloat(readDecimalReal(text));
}

bool startsWithDecimal(const std::string& text)
{
    size_t begin = 0;
    size_t end = 0;
    realExtent(text, begin, end);
    return begin != end;
}

float roundToFloat(double value)
{
    // Converting a double beyond the float range is undefined, so rounding to nearest is spelled
    // out there: below half a step past the largest float (2^128 − 2^103) the value still rounds
    // to it; from there on it is infinite (the tie itself rounds to even, which is infinity).
    const double magnitude = std::fabs(value);
    if (!(magnitude > static_cast<double>(std::numeric_limits<float>::max()))) {
        return static_cast<float>(value);  // in range, or NaN
    }
    const double roundsToInfinity = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    const float limit =
        magnitude >= roundsToInfinity ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::max();
    return value < 0 ? -limit : limit;
}

}  // namespace keel
