// UTF-8 ↔ UTF-16 from arbitrary bytes (text from the network and the player goes to Java this
// way): decoding never crashes, what comes out is always well formed, valid input survives the
// round trip unchanged, and arbitrary UTF-16 (the same bytes read as code units) encodes to
// well-formed UTF-8 too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string back = keel::Utf8::fromUtf16(keel::Utf8::toUtf16(bytes));
    if (!keel::Utf8::isValid(back)) {
        std::abort();
    }
    if (keel::Utf8::isValid(bytes) && back != bytes) {
        std::abort();
    }
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    if (!keel::Utf8::isValid(keel::Utf8::fromUtf16(units))) {
        std::abort();
    }
    return 0;
}
