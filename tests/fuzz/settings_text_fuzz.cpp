// Stored settings text and configuration text are read back by the engine's one reading of
// numbers; the store is a file any program can change, so the readings must take any bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/DecimalText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int64_t number = keel::readDecimalInteger(text);
    const int32_t narrow = keel::readDecimalInt32(text);
    const double real = keel::readDecimalReal(text);
    const float single = keel::readDecimalFloat(text);
    // No number, no value: every reading agrees on 0.
    if (!keel::startsWithDecimal(text) && (number != 0 || narrow != 0 || real != 0.0 || single != 0.0F)) {
        std::abort();
    }
    // Text never reads as NaN, the narrow integer is the wide one clamped, and the float is the
    // real rounded.
    if (std::isnan(real) || std::isnan(single)) {
        std::abort();
    }
    if (narrow != static_cast<int32_t>(number) && !(number > INT32_MAX && narrow == INT32_MAX) &&
        !(number < INT32_MIN && narrow == INT32_MIN)) {
        std::abort();
    }
    if (single != keel::roundToFloat(real)) {
        std::abort();
    }
    return 0;
}
