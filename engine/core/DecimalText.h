// The one reading of numbers written as text, shared by the value type (configuration) and the
// game's settings store, so the same text gives the same number wherever it is read.
// Leading white space is skipped. Only decimal forms count: hexadecimal, "inf" and "nan" are
// not numbers, so text never reads as a NaN or as a value no writer of ours produces.
// - An integer is an optional sign and the decimal digits up to the first other character
//   ("12.9" and "12e3" read as 12); no digits give 0; past the range, the nearest limit.
// - A real is the longest decimal number at the start (sign, digits, point, exponent) read in
//   double precision; no number gives 0; beyond the double range, ±infinity.
// - A float is that real rounded to nearest, as a float literal of the same text would be: the
//   shortest text of the largest float ("3.4028235e38") reads as the largest float, and only
//   from half a step past it on is a value infinite.
#pragma once

#include <cstdint>
#include <string>

namespace keel {

int64_t readDecimalInteger(const std::string& text);
// The integer reading clamped to the 32-bit range.
int32_t readDecimalInt32(const std::string& text);
double readDecimalReal(const std::string& text);
float readDecimalFloat(const std::string& text);

// Whether the text starts (after white space) with a number the readings above take.
bool startsWithDecimal(const std::string& text);

// A double rounded to the nearest float without undefined behaviour (NaN stays NaN).
float roundToFloat(double value);

}  // namespace keel
