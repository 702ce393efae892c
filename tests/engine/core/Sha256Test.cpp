/*
 * Checks sha256Hex against known lowercase hex digests, from empty input to a million bytes.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/Sha256.h"

namespace keel {
namespace {

TEST(Sha256Test, MatchesThePublishedDigests)
{
    struct Case {
        // Carries its own length, so a NUL inside the input is hashed rather than ending it.
        std::string bytes;
        const char* digest;
    };
    // The 56-byte text spills into a second 64-byte block, as 56 + 1 + 8 bytes with padding and
    // length make 65; the million bytes fill exactly 15625 blocks, so padding gets its own.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string("a\0b", 3), "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
    }
}

}  // namespace
}  // namespace keel
