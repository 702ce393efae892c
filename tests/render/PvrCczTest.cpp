// The ".pvr.ccz" container: round trips with and without the content key, and refusal of a
// wrong key, damaged or truncated data, absurd header sizes and decompression bombs.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "core/Log.h"
#include "render/PvrCcz.h"

namespace keel {
namespace {

// Writes small generated pictures with PvrCcz::write, alters the bytes or the key, and checks what
// PvrCcz::read makes of them: the same pixels back, or an invalid Image and a message in the log.
// The refusal tests patch header fields at fixed byte offsets through put32, or build a whole file
// with handMade, so they have to follow any change of the header layout. Refusals are told apart
// by fragments of the logged text, so rewording a message in the reader can break a test here.
constexpr PvrCcz::Key KEY = {0x01234567U, 0x89abcdefU, 0xdeadbeefU, 0x0badf00dU};
// Differs from KEY only in the last two bits of the last word, so a key check that left out that
// word would take one key for the other.
constexpr PvrCcz::Key OTHER_KEY = {0x01234567U, 0x89abcdefU, 0xdeadbeefU, 0x0badf00eU};

// Every byte depends on its index alone, so equal sizes give equal pixels. The low byte of i * 31
// repeats after 256 bytes, and the i >> 7 term, which changes every 128 bytes, breaks that
// repetition: byte 1 is 31, byte 128 is 0x80 ^ 0x01 = 0x81.
Image pattern(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4U);
    for (size_t i = 0; i < image.rgba.size(); ++i) {
        image.rgba[i] = static_cast<uint8_t>((i * 31U) ^ (i >> 7U));
    }
    return image;
}

// Stores v with its lowest byte first: 0x12345678 becomes 78 56 34 12. The four bytes must already
// exist, as nothing is appended and the range is not checked.
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

TEST(PvrCczTest, RoundTripsWithAndWithoutAKey)
{
    const struct Case {
        const char* name;
        std::optional<PvrCcz::Key> key;
        bool premultiplied;
    } cases[] = {
        {"plain", std::nullopt, false},
        {"encrypted", KEY, false},
        {"encrypted premultiplied", KEY, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unequal sides, neither a power of two, so swapped dimensions or an assumed row alignment
        // would show in the comparison below.
        Image original = pattern(37, 19);
        original.premultiplied = c.premultiplied;
        const std::vector<uint8_t> bytes = PvrCcz::write(original, c.key);
        ASSERT_GT(bytes.size(), PvrCcz::HEADER_SIZE);
        EXPECT_TRUE(PvrCcz::isPvrCcz(bytes.data(), bytes.size()));
        EXPECT_EQ(PvrCcz::write(original, c.key), bytes);  // deterministic for the content tools
        const Image read = PvrCcz::read(bytes.data(), bytes.size(), c.name, c.key);
        ASSERT_TRUE(read.isValid());
        EXPECT_EQ(read.width, 37);
        EXPECT_EQ(read.height, 19);
        EXPECT_EQ(read.premultiplied, c.premultiplied);
        EXPECT_EQ(read.rgba, original.rgba);
    }
}

TEST(PvrCczTest, EncryptionHidesThePayload)
{
    const Image original = pattern(64, 64);
    const std::vector<uint8_t> plain = PvrCcz::write(original, std::nullopt);
    const std::vector<uint8_t> secret = PvrCcz::write(original, KEY);
    // Has to stop the test on failure, because the loop below indexes secret by the size of plain.
    ASSERT_EQ(plain.size(), secret.size());
    // The same compressed stream, but hardly a byte of it in the same place.
    size_t same = 0;
    for (size_t i = PvrCcz::HEADER_SIZE; i < plain.size(); ++i) {
        same += plain[i] == secret[i] ? 1U : 0U;
    }
    // Unrelated bytes agree about once in 256, so a limit of one in 32 leaves eight times that for
    // chance.
    EXPECT_LT(same, (plain.size() - PvrCcz::HEADER_SIZE) / 32);
    // The key stream is not the same under another key.
    EXPECT_NE(PvrCcz::write(original, OTHER_KEY), secret);
}

TEST(PvrCczTest, KeyProblemsAreToldApart)
{
    const std::vector<uint8_t> secret = PvrCcz::write(pattern(8, 8), KEY);
    const struct Case {
        const char* name;
        std::optional<PvrCcz::Key> key;
        const char* message;
    } cases[] = {
        {"wrong-key.pvr.ccz", OTHER_KEY, "another key"},
        {"no-key.pvr.ccz", std::nullopt, "no content key"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a message from the previous key cannot satisfy this one.
        LogCapture log;
        EXPECT_FALSE(PvrCcz::read(secret.data(), secret.size(), c.name, c.key).isValid()) << c.name;
        EXPECT_TRUE(log.contains(c.name)) << c.name;
        EXPECT_TRUE(log.contains(c.message)) << c.name;
    }
}

TEST(PvrCczTest, DamagedAndAbsurdFilesAreRefused)
{
    const std::vector<uint8_t> good = PvrCcz::write(pattern(16, 16), KEY);
    // Both helpers work on a copy, so good stays intact and each case carries exactly one kind of
    // damage.
    const auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        put32(bytes, at, value);
        return bytes;
    };
    const auto flipped = [&](size_t at) {
        std::vector<uint8_t> bytes = good;
        bytes[at] ^= 0x40;
        return bytes;
    };
    // Cutting or adding bytes leaves the header as it was, so the payload length stored at offset
    // 24 no longer agrees with the file.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 5);
    std::vector<uint8_t> padded = good;
    padded.push_back(0);
    const struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"header-only", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"truncated", truncated},
        {"padded", padded},
        {"payload-bit-flipped", flipped(PvrCcz::HEADER_SIZE + 3)},
        {"last-byte-flipped", flipped(good.size() - 1)},
        {"bad-magic", flipped(0)},
        {"unknown-format", patched(16, 7)},
        {"zero-width", patched(8, 0)},
        {"huge-width", patched(8, 0x7fffffffU)},
        {"size-mismatch", patched(20, 16 * 16 * 4 + 4)},
        {"pixel-crc-wrong", patched(48, 0x12345678U)},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // For the "empty" case data() may be null with a size of 0, and read has to refuse that
        // too.
        EXPECT_FALSE(PvrCcz::read(c.bytes.data(), c.bytes.size(), c.name, KEY).isValid()) << c.name;
        // Exactly one: a refusal must name the file, and must not be reported again by a later
        // check.
        EXPECT_EQ(log.count(c.name), 1U) << c.name;
    }
}

TEST(PvrCczTest, OnlyTheCurrentVersionIsRead)
{
    // Version 1 had this layout and an earlier cipher: the version, not the key check, must
    // say so, and any version not yet made is refused as unknown, encrypted or not.
    const struct Case {
        uint16_t version;
        const char* message;
    } cases[] = {{0, "does not know"},
                 {1, "before the current cipher"},
                 {PvrCcz::VERSION + 1, "does not know"},
                 {0xffff, "does not know"}};
    for (const std::optional<PvrCcz::Key>& key : {std::optional<PvrCcz::Key>(KEY), std::optional<PvrCcz::Key>()}) {
        std::vector<uint8_t> bytes = PvrCcz::write(pattern(8, 8), key);
        // Proves the file good before its version is touched, so the refusals below can only come
        // from the two version bytes.
        ASSERT_TRUE(PvrCcz::read(bytes.data(), bytes.size(), "current", key).isValid());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.version);
            // The version is 16 bits at offset 4, low byte first. Each case overwrites both bytes,
            // so nothing remains from the case before.
            bytes[4] = static_cast<uint8_t>(c.version);
            bytes[5] = static_cast<uint8_t>(c.version >> 8);
            LogCapture log;
            EXPECT_FALSE(PvrCcz::read(bytes.data(), bytes.size(), "versioned.pvr.ccz", key).isValid());
            ASSERT_EQ(log.lines().size(), 1U);
            EXPECT_TRUE(log.contains("versioned.pvr.ccz"));
            EXPECT_TRUE(log.contains("version " + std::to_string(c.version)));
            EXPECT_TRUE(log.contains(c.message)) << log.lines().front();
        }
    }
}

// Header fields written in place, after the layout documented in the header file.
std::vector<uint8_t> handMade(uint32_t width, uint32_t height, const std::vector<uint8_t>& payload)
{
    // All header bytes start as zero, and those not written below stay so. That includes the pixel
    // checksum at offset 48, which a caller expecting a successful read must fill in.
    std::vector<uint8_t> bytes(PvrCcz::HEADER_SIZE);
    std::memcpy(bytes.data(), "KPVZ", 4);
    bytes[4] = static_cast<uint8_t>(PvrCcz::VERSION);
    bytes[5] = static_cast<uint8_t>(PvrCcz::VERSION >> 8);
    put32(bytes, 8, width);
    put32(bytes, 12, height);
    put32(bytes, 16, 1);
    // Computed in 32 bits: 8192 × 8192 × 4 is 2^28 and fits, but 32768 × 32768 × 4 would wrap to
    // 0.
    put32(bytes, 20, width * height * 4U);
    put32(bytes, 24, static_cast<uint32_t>(payload.size()));
    // A correct checksum of the payload as stored, so a refusal has to come from the sizes or from
    // inflating, not from this field.
    put32(bytes, 44, static_cast<uint32_t>(crc32(0L, payload.data(), static_cast<uInt>(payload.size()))));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

TEST(PvrCczTest, DecompressionBombsAreRefusedBeforeAllocating)
{
    // 64 MiB of zeros deflate to about 64 KiB: a small file claiming a big picture is fine
    // when the payload can hold it, but claiming far more than it holds is refused at once.
    std::vector<uint8_t> zeros(4096U * 4096U * 4U, 0);
    // size goes in as the worst-case capacity and compress2 replaces it with the real length,
    // hence the resize afterwards.
    uLongf size = compressBound(static_cast<uLong>(zeros.size()));
    std::vector<uint8_t> deflated(size);
    ASSERT_EQ(compress2(deflated.data(), &size, zeros.data(), static_cast<uLong>(zeros.size()), 9), Z_OK);
    deflated.resize(size);
    {
        LogCapture log;
        // The header claims 256 MiB. Deflate expands at most about 1032 times, so 100 bytes could
        // never yield more than roughly 100 KiB.
        const std::vector<uint8_t> bomb = handMade(8192, 8192, std::vector<uint8_t>(100, 0x78));
        EXPECT_FALSE(PvrCcz::read(bomb.data(), bomb.size(), "bomb", std::nullopt).isValid());
        EXPECT_TRUE(log.contains("bomb"));
    }
    {
        // Honest about its payload but inflating past the declared size: stopped there.
        LogCapture log;
        // Declares 2048 × 2048 × 4 = 16 MiB while the stream holds 64 MiB.
        const std::vector<uint8_t> longer = handMade(2048, 2048, deflated);
        EXPECT_FALSE(PvrCcz::read(longer.data(), longer.size(), "longer", std::nullopt).isValid());
        EXPECT_TRUE(log.contains("does not inflate") || log.contains("damaged")) << log.lines().front();
    }
    {
        const std::vector<uint8_t> exact = handMade(4096, 4096, deflated);
        std::vector<uint8_t> bytes = exact;
        // With the pixel checksum filled in, the same stream under its true size must load: the
        // guard against bombs may not refuse a real picture that compresses extremely well.
        put32(bytes, 48, static_cast<uint32_t>(crc32(0L, zeros.data(), static_cast<uInt>(zeros.size()))));
        const Image image = PvrCcz::read(bytes.data(), bytes.size(), "exact", std::nullopt);
        EXPECT_TRUE(image.isValid());
    }
}

}  // namespace
}  // namespace keel
