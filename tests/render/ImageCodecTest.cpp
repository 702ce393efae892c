// PNG and JPEG decoding into Images, PNG encoding, and the refusal of damaged files and of
// pictures whose declared size is beyond the limits.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <zlib.h>

#include "TempDir.h"
#include "core/Log.h"
#include "render/ImageCodec.h"

namespace keel {
namespace {

// Fills a test picture whose pixels tell their position: red grows by 16 per column, green by 16
// per row, and alpha alternates between 255 and 128 like a chessboard. At width 7, pixel (1, 2)
// starts at byte (2 * 7 + 1) * 4 = 60 and holds 16, 32, 200, 128. Beyond 16 columns or rows the
// colours wrap round to 0.
Image gradient(int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4U);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p =
                &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(x * 16);
            p[1] = static_cast<uint8_t>(y * 16);
            p[2] = static_cast<uint8_t>(200);
            p[3] = static_cast<uint8_t>((x + y) % 2 == 0 ? 255 : 128);
        }
    }
    return image;
}

// Compresses a picture of one plain colour with libjpeg, so that a decoder's result can be
// compared with known values. Quality 95 keeps the loss small. libjpeg's standard error handler
// ends the process on failure, so there is no error path here.
std::vector<uint8_t> encodeJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so the colour space must be set by now; the
    // quality is applied on top of these defaults.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3U);
    for (int x = 0; x < width; ++x) {
        row[static_cast<size_t>(x) * 3] = r;
        row[static_cast<size_t>(x) * 3 + 1] = g;
        row[static_cast<size_t>(x) * 3 + 2] = b;
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only after jpeg_finish_compress. jpeg_mem_dest has the memory
    // allocated with malloc and jpeg_destroy_compress does not release it, hence the copy and the
    // separate free.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// Overwrites four existing bytes, so at + 3 must lie within the vector. 8000 (0x1F40) becomes 00
// 00 1F 40.
void putBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value >> 24);
    bytes[at + 1] = static_cast<uint8_t>(value >> 16);
    bytes[at + 2] = static_cast<uint8_t>(value >> 8);
    bytes[at + 3] = static_cast<uint8_t>(value);
}

// A real PNG whose header is rewritten to claim another size (with a valid chunk CRC), the
// shape of a decompression bomb: a few bytes that ask for gigabytes.
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png = ImageCodec::encodePng(gradient(4, 4));
    // Signature (8), IHDR length (4), "IHDR" (4), width at 16, height at 20, CRC at 29.
    putBigEndian(png, 16, width);
    putBigEndian(png, 20, height);
    // The CRC covers the chunk's type (4 bytes) and data (13), not its length: 17 bytes from
    // offset 12. It is computed after both sizes are written; otherwise the decoder could refuse
    // the file as damaged and the size limits would go untested.
    const uLong crc = crc32(0L, png.data() + 12, 17);
    putBigEndian(png, 29, static_cast<uint32_t>(crc));
    return png;
}

// A real JPEG whose frame header claims another size.
std::vector<uint8_t> jpegClaiming(uint16_t width, uint16_t height)
{
    std::vector<uint8_t> jpeg = encodeJpeg(8, 8, 10, 20, 30);
    // Looks for the frame header, marker 0xFFC0 (baseline) or 0xFFC2 (progressive). After the
    // marker come two length bytes and one for precision, which puts the height at i + 5 and the
    // width at i + 7. Unlike the PNG header, this one has no checksum to renew.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    }
    return jpeg;
}

TEST(ImageCodecTest, PngRoundTripKeepsEveryPixel)
{
    Image opaque = gradient(7, 5);
    for (size_t i = 3; i < opaque.rgba.size(); i += 4) {
        opaque.rgba[i] = 255;
    }
    // A picture with transparency keeps its alpha channel; an opaque one is written without
    // (colour type 6 or 2 in the header), and both read back as they were.
    const struct {
        const char* name;
        Image original;
        uint8_t colourType;
    } cases[] = {{"translucent", gradient(7, 5), 6}, {"opaque", opaque, 2}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> png = ImageCodec::encodePng(c.original);
        // Byte 25 is the header's colour type: signature 8, length 4, type 4, width 4, height 4
        // and bit depth 1 come before it. The size check keeps that read within the vector.
        ASSERT_GT(png.size(), 26U) << c.name;
        EXPECT_EQ(ImageCodec::sniff(png.data(), png.size()), ImageCodec::Format::PNG) << c.name;
        EXPECT_EQ(png[25], c.colourType) << c.name;
        const Image decoded = ImageCodec::decode(png.data(), png.size(), "round.png");
        ASSERT_TRUE(decoded.isValid()) << c.name;
        EXPECT_EQ(decoded.width, 7) << c.name;
        EXPECT_EQ(decoded.height, 5) << c.name;
        EXPECT_FALSE(decoded.premultiplied) << c.name;
        EXPECT_EQ(decoded.rgba, c.original.rgba) << c.name;
    }
}

TEST(ImageCodecTest, PremultipliedImagesAreWrittenStraight)
{
    Image image;
    image.width = 1;
    image.height = 1;
    image.rgba = {200, 100, 50, 128};
    // At alpha 128 the red 200 is stored as about 100 and comes back as about 199, so a rounding
    // loss of up to 2 is allowed. A file written without undoing this step would give red 100 and
    // fail.
    image.premultiply();
    const std::vector<uint8_t> png = ImageCodec::encodePng(image);
    const Image decoded = ImageCodec::decodePng(png.data(), png.size(), "premultiplied.png");
    ASSERT_TRUE(decoded.isValid());
    const Rgba pixel = decoded.getPixel(0, 0);
    EXPECT_NEAR(pixel.r, 200, 2);
    EXPECT_NEAR(pixel.g, 100, 2);
    EXPECT_NEAR(pixel.b, 50, 2);
    EXPECT_EQ(pixel.a, 128);
}

TEST(ImageCodecTest, JpegDecodesToOpaqueRgba)
{
    const std::vector<uint8_t> jpeg = encodeJpeg(16, 12, 240, 120, 30);
    EXPECT_EQ(ImageCodec::sniff(jpeg.data(), jpeg.size()), ImageCodec::Format::JPEG);
    const Image decoded = ImageCodec::decode(jpeg.data(), jpeg.size(), "photo.jpg");
    ASSERT_TRUE(decoded.isValid());
    EXPECT_EQ(decoded.width, 16);
    EXPECT_EQ(decoded.height, 12);
    for (const auto& at : {std::pair{0, 0}, std::pair{15, 11}, std::pair{8, 6}}) {
        const Rgba pixel = decoded.getPixel(at.first, at.second);
        // JPEG is lossy, hence the margin of 4; alpha is exact because the format has none and the
        // decoder fills it in.
        EXPECT_NEAR(pixel.r, 240, 4);
        EXPECT_NEAR(pixel.g, 120, 4);
        EXPECT_NEAR(pixel.b, 30, 4);
        EXPECT_EQ(pixel.a, 255);
    }
}

TEST(ImageCodecTest, DamagedOrForeignDataGivesNoImageAndNamesTheFile)
{
    const std::vector<uint8_t> png = ImageCodec::encodePng(gradient(32, 32));
    const std::vector<uint8_t> jpeg = encodeJpeg(32, 32, 1, 2, 3);
    std::vector<uint8_t> badPngCrc = png;
    badPngCrc[30] ^= 0xFF;  // the header chunk's CRC
    std::vector<uint8_t> pngBadData = png;
    // The last 12 bytes, the closing IEND chunk, are left whole, so the file still looks complete
    // from its ends.
    for (size_t i = 45; i < pngBadData.size() - 12; ++i) {
        pngBadData[i] = static_cast<uint8_t>(i * 7);  // the compressed pixels
    }
    const struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty.png", {}},
        {"text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"signature-only.png", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"half.png", std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"bad-crc.png", badPngCrc},
        {"bad-data.png", pngBadData},
        {"header-only.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
    };
    for (const Case& c : cases) {
        // A fresh capture per case, so the count of one belongs to this file alone.
        LogCapture log;
        const Image image = ImageCodec::decode(c.bytes.data(), c.bytes.size(), c.name);
        EXPECT_FALSE(image.isValid()) << c.name;
        EXPECT_EQ(log.count(c.name), 1U) << c.name;
    }
}

// A JPEG cut short still decodes (the rest of the picture stays grey), but says so, naming it;
// a whole one decodes without a word.
TEST(ImageCodecTest, AJpegCutShortIsShownAndNamed)
{
    const std::vector<uint8_t> jpeg = encodeJpeg(64, 64, 200, 40, 40);
    for (const bool whole : {true, false}) {
        // Cutting from the end takes the end marker along, so the decoder runs out of input before
        // the picture is closed.
        const std::vector<uint8_t> bytes(jpeg.begin(), whole ? jpeg.end() : jpeg.end() - 60);
        LogCapture log;
        const Image image = ImageCodec::decode(bytes.data(), bytes.size(), "cut.jpg");
        ASSERT_TRUE(image.isValid()) << whole;
        EXPECT_EQ(log.count("cut.jpg"), whole ? 0U : 1U);
    }
}

TEST(ImageCodecTest, DeclaredSizesBeyondTheLimitsAreRefusedBeforeDecoding)
{
    const struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"wide.png", pngClaiming(100000, 4)},
        {"huge.png", pngClaiming(8000, 8000)},  // each side allowed, 256 MB in all is not
        {"huge.jpg", jpegClaiming(60000, 60000)},
        {"tall.jpg", jpegClaiming(8, 9000)},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const Image image = ImageCodec::decode(c.bytes.data(), c.bytes.size(), c.name);
        EXPECT_FALSE(image.isValid()) << c.name;
        // The text of the message matters: these files hold only 4 x 4 or 8 x 8 pixels of data, so
        // a decoder that ignored the limits might fail as well, but for another reason.
        EXPECT_TRUE(log.contains("beyond the limit")) << c.name;
    }
}

TEST(ImageCodecTest, LimitsAreTheCallersToChoose)
{
    const std::vector<uint8_t> png = ImageCodec::encodePng(gradient(64, 64));
    ImageLimits small;
    small.maxSide = 32;
    EXPECT_FALSE(ImageCodec::decode(png.data(), png.size(), "big.png", small).isValid());
    // The side limit now admits the picture, so the refusal below can come from the byte limit
    // alone. Both limits are inclusive: a side of 64 passes at 64, and 64 * 64 * 4 = 16384 bytes
    // are refused at 16383 and accepted at 16384.
    small.maxSide = 64;
    small.maxDecodedBytes = 64 * 64 * 4 - 1;
    EXPECT_FALSE(ImageCodec::decode(png.data(), png.size(), "big.png", small).isValid());
    small.maxDecodedBytes = 64 * 64 * 4;
    EXPECT_TRUE(ImageCodec::decode(png.data(), png.size(), "big.png", small).isValid());
}

TEST(ImageCodecTest, SavePngWritesAFileThatReadsBack)
{
    const test::TempDir folder;
    const std::string path = folder.file("saved.png");
    const Image original = gradient(3, 3);
    ASSERT_TRUE(ImageCodec::savePng(original, path));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> bytes(4096);
    // fread returns how much was read, and the vector shrinks to that before decoding; 4096 bytes
    // are ample for a 3 x 3 picture.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    std::remove(path.c_str());
    EXPECT_EQ(ImageCodec::decodePng(bytes.data(), bytes.size(), path).rgba, original.rgba);

    LogCapture log;
    EXPECT_FALSE(ImageCodec::savePng(original, "/nonexistent-dir/x.png"));
    EXPECT_TRUE(log.contains("/nonexistent-dir/x.png"));
}

}  // namespace
}  // namespace keel
