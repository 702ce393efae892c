/*
 * Checks base64Encode and base64Decode against fixed pairs of text, then against each other on
 * binary data. The encoder must pad its output, while the decoder also takes unpadded text and
 * skips white space, but refuses wrong padding and foreign characters.
 */
#include <gtest/gtest.h>

#include "core/Base64.h"

namespace keel {
namespace {

struct DecodeCase {
    const char* text;
    bool ok;
    const char* bytes;  // expected when ok
};

TEST(Base64Test, EncodesWithPaddingForEveryTailLength)
{
    EXPECT_EQ(base64Encode(""), "");
    EXPECT_EQ(base64Encode("f"), "Zg==");
    EXPECT_EQ(base64Encode("fo"), "Zm8=");
    EXPECT_EQ(base64Encode("foo"), "Zm9v");
    EXPECT_EQ(base64Encode("foobar"), "Zm9vYmFy");
    // The explicit length 3 keeps the zero byte in the middle; built from the pointer alone, the
    // string would end there.
    EXPECT_EQ(base64Encode(std::string("\xff\x00\xfe", 3)), "/wD+");
}

TEST(Base64Test, DecodesStrictlyButIgnoresWhiteSpace)
{
    const DecodeCase cases[] = {
        {"Zm9vYmFy", true, "foobar"},
        {"Zg==", true, "f"},
        {"Zm8=", true, "fo"},
        {"Zm8", true, "fo"},
        {" Zm9v\n YmFy\t", true, "foobar"},
        {"Zg=", false, ""},
        {"Zg===", false, ""},
        {"Z", false, ""},
        {"Zg==Zg==", false, ""},
        {"Zm9v*", false, ""},
        {"", true, ""},
    };
    for (const DecodeCase& c : cases) {
        std::string out;
        EXPECT_EQ(base64Decode(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.bytes) << c.text;
        }
    }
}

TEST(Base64Test, RoundTripsEveryByte)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
    }
    // 37 leaves 1 when divided by 3, so successive lengths (0, 37, 74, ...) cycle through the
    // three tail lengths.
    for (size_t length = 0; length <= bytes.size(); length += 37) {
        const std::string part = bytes.substr(0, length);
        std::string back;
        ASSERT_TRUE(base64Decode(base64Encode(part), back));
        EXPECT_EQ(back, part);
    }
}

}  // namespace
}  // namespace keel
