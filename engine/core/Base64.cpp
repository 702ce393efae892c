/*
 * Converts between raw bytes and Base64 text by regrouping bits: three bytes and four 6-bit digits
 * hold the same 24 bits. Both directions gather a group in a 32-bit integer, emit it when full,
 * and treat a shorter group at the end separately. The decoder keeps its state across skipped
 * white space, so a group may be split over lines.
 */
#include "core/Base64.h"

#include <cstdint>

namespace keel {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int digitOf(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Goes through unsigned char because plain char may be signed: a byte 0xFF would otherwise widen
// to 0xFFFFFFFF and overwrite its neighbours' bits in the group.
uint32_t byteAt(const std::string& bytes, size_t i)
{
    return static_cast<unsigned char>(bytes[i]);
}

}  // namespace

std::string base64Encode(const std::string& bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = (byteAt(bytes, i) << 16U) | (byteAt(bytes, i + 1) << 8U) | byteAt(bytes, i + 2);
        out += ALPHABET[(group >> 18U) & 0x3FU];
        out += ALPHABET[(group >> 12U) & 0x3FU];
        out += ALPHABET[(group >> 6U) & 0x3FU];
        out += ALPHABET[group & 0x3FU];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One or two bytes are left; the missing ones count as zero bits. One byte gives two
        // digits and "==", two give three digits and "=", so "A" becomes "QQ==".
        uint32_t group = byteAt(bytes, i) << 16U;
        if (rest == 2) {
            group |= byteAt(bytes, i + 1) << 8U;
        }
        out += ALPHABET[(group >> 18U) & 0x3FU];
        out += ALPHABET[(group >> 12U) & 0x3FU];
        out += rest == 2 ? ALPHABET[(group >> 6U) & 0x3FU] : '=';
        out += '=';
    }
    return out;
}

bool base64Decode(const std::string& text, std::string& out)
{
    // Cleared before text is read, so out must not be the same string as text.
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0;
    int padding = 0;
    for (const char c : text) {
        if (isSpace(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        const int digit = digitOf(c);
        if (digit < 0 || padding > 0) {
            return false;
        }
        bits = (bits << 6U) | static_cast<uint32_t>(digit);
        if (++count == 4) {
            out += static_cast<char>((bits >> 16U) & 0xFFU);
            out += static_cast<char>((bits >> 8U) & 0xFFU);
            out += static_cast<char>(bits & 0xFFU);
            bits = 0;
            count = 0;
        }
    }
    // A single leftover digit has only 6 bits, too few for a byte. Padding may be absent, but if
    // present it must complete the group: "QQ" and "QQ==" pass, "QQ=" fails with 2 + 1.
    if (padding > 2 || count == 1 || (padding > 0 && count + padding != 4)) {
        return false;
    }
    // Two digits hold 12 bits, of which the top 8 are the byte: "QQ" is 0x410, and shifting by 4
    // leaves 0x41. Three digits hold 18 bits: two bytes and 2 spare bits.
    if (count == 2) {
        out += static_cast<char>((bits >> 4U) & 0xFFU);
    } else if (count == 3) {
        out += static_cast<char>((bits >> 10U) & 0xFFU);
        out += static_cast<char>((bits >> 2U) & 0xFFU);
    }
    return true;
}

}  // namespace keel
