// Conversions between UTF-8 text and UTF-16 code units, for text that crosses into Java or
// other UTF-16 worlds. Decoding never fails: each malformed piece of input (a bad lead byte, a
// truncated or overlong sequence, an encoded surrogate, a value above U+10FFFF) becomes one
// U+FFFD, and a lone surrogate in UTF-16 does too, so the output is always well formed and
// valid input comes back unchanged after a round trip.
#pragma once

#include <cstddef>
#include <string>

namespace keel {

class Utf8 {
public:
    static constexpr char32_t REPLACEMENT = 0xFFFD;

    static std::u16string toUtf16(const std::string& utf8);
    static std::string fromUtf16(const char16_t* units, size_t count);
    static std::string fromUtf16(const std::u16string& units) { return fromUtf16(units.data(), units.size()); }
    // True when the bytes are well-formed UTF-8.
    static bool isValid(const std::string& utf8);
};

}  // namespace keel
