// UTF-8 ↔ UTF-16: well-formed text round-trips, and every kind of malformed input turns into
// U+FFFD instead of being passed on or dropped.
#include <string>

#include <gtest/gtest.h>

#include "core/Utf8.h"

namespace keel {
namespace {

const std::string FFFD = "\xEF\xBF\xBD";

TEST(Utf8Test, WellFormedTextRoundTrips)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE2\x82\xAC 5", u"\u20AC 5"},
        {"\xF0\x9F\x9A\x80", u"\U0001F680"},  // a surrogate pair in UTF-16
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},  // the last code point
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {FFFD, u"\uFFFD"},  // a real replacement character is kept as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_TRUE(Utf8::isValid(c.utf8));
        EXPECT_EQ(Utf8::toUtf16(c.utf8), c.utf16);
        EXPECT_EQ(Utf8::fromUtf16(c.utf16), c.utf8);
    }
}

TEST(Utf8Test, MalformedUtf8BecomesReplacementCharacters)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string decoded;  // after a round trip through UTF-16
    };
    const Case cases[] = {
        {"stray continuation byte", "a\x80z", "a" + FFFD + "z"},
        {"invalid lead byte", "\xFF\xFE", FFFD + FFFD},
        {"truncated at the end", "ok\xE2\x82", "ok" + FFFD + FFFD},
        {"truncated mid-text", "\xE2\x82z", FFFD + FFFD + "z"},
        {"overlong slash", "\xC0\xAF", FFFD + FFFD},
        {"overlong NUL", "\xE0\x80\x80", FFFD + FFFD + FFFD},
        {"encoded surrogate", "\xED\xA0\x80", FFFD + FFFD + FFFD},
        {"above U+10FFFF", "\xF4\x90\x80\x80", FFFD + FFFD + FFFD + FFFD},
        {"five-byte form", "\xF8\x88\x80\x80\x80", FFFD + FFFD + FFFD + FFFD + FFFD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Utf8::isValid(c.bytes));
        const std::string back = Utf8::fromUtf16(Utf8::toUtf16(c.bytes));
        EXPECT_EQ(back, c.decoded);
        EXPECT_TRUE(Utf8::isValid(back));
    }
}

TEST(Utf8Test, LoneSurrogatesInUtf16BecomeReplacementCharacters)
{
    const std::u16string cases[] = {
        std::u16string(1, static_cast<char16_t>(0xD800)),
        std::u16string(1, static_cast<char16_t>(0xDC00)),
        std::u16string{static_cast<char16_t>(0xDC00), static_cast<char16_t>(0xD800)},  // reversed pair
        std::u16string{u'a', static_cast<char16_t>(0xD83D), u'b'},
    };
    const std::string expected[] = {FFFD, FFFD, FFFD + FFFD, "a" + FFFD + "b"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Utf8::fromUtf16(cases[i]), expected[i]) << i;
    }
}

}  // namespace
}  // namespace keel
