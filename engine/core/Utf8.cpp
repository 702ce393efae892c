/*
 * Turns UTF-8 bytes into UTF-16 units and back, and checks whether bytes are well formed. Reading
 * UTF-8 goes through one strict decoder that reports both a code point and how far to advance, so
 * conversion and validation agree on what is malformed. No state is kept between calls.
 */
#include "core/Utf8.h"

namespace keel {

namespace {

// Decodes the code point starting at `i`; sets `length` to the bytes it used (1 for a
// malformed piece, which gives REPLACEMENT).
char32_t decodeAt(const std::string& text, size_t i, size_t& length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    const unsigned char lead = bytes[i];
    length = 1;
    if (lead < 0x80) {
        return lead;
    }
    size_t extra = 0;
    char32_t code = 0;
    // The smallest value that needs this many bytes: C0 AF decodes to 0x2F, below 0x80, and is
    // rejected as overlong.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return Utf8::REPLACEMENT;
    }
    // From here on each failure leaves length at 1, so the caller resumes at the very next byte.
    if (i + extra >= size) {
        return Utf8::REPLACEMENT;  // truncated
    }
    for (size_t k = 1; k <= extra; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) {
            return Utf8::REPLACEMENT;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return Utf8::REPLACEMENT;  // overlong, out of range or a surrogate
    }
    length = extra + 1;
    return code;
}

// Expects a code point up to 0x10FFFF that is no surrogate; fromUtf16 replaces lone surrogates
// before calling.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

std::u16string Utf8::toUtf16(const std::string& utf8)
{
    std::u16string out;
    // Enough for any input, since no sequence gives more units than it has bytes.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        size_t length = 1;
        char32_t code = decodeAt(utf8, i, length);
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

std::string Utf8::fromUtf16(const char16_t* units, size_t count)
{
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = REPLACEMENT;  // a lone surrogate
        }
        appendUtf8(out, code);
    }
    return out;
}

bool Utf8::isValid(const std::string& utf8)
{
    size_t i = 0;
    while (i < utf8.size()) {
        size_t length = 1;
        const char32_t code = decodeAt(utf8, i, length);
        // A real U+FFFD in the text takes three bytes, so length 1 marks a malformed piece.
        if (code == REPLACEMENT && length == 1) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace keel
