// Stored settings text is read back by CrossPlatform's number rules; the store is a file any
// program can change, so the readers must take any bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/CrossPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int32_t number = CrossPlatform::parseInt(text);
    const double real = CrossPlatform::parseDouble(text);
    // No digits, no number: both readers agree on 0.
    if (text.find_first_of("0123456789") == std::string::npos && (number != 0 || real != 0.0)) {
        std::abort();
    }
    if (std::isnan(real)) {
        std::abort();
    }
    return 0;
}
