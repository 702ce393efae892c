/*
 * Builds small RGBA pictures pixel by pixel, reads texels back through texture coordinates, and
 * encodes bytes as base64 or gzip. Pixel access goes through one getter and one setter, which
 * share the layout of four bytes per pixel with rows from top to bottom. The quad helpers copy
 * four vertices out of a draw list and blend their coordinates, so a test can ask what colour a
 * point of the quad shows.
 */
#include "TestPictures.h"

#include <algorithm>
#include <cmath>

#include <zlib.h>

namespace keel::test {

namespace {

void setPixel(Image& image, int x, int y, Rgba c)
{
    // In a picture 4 wide, (1, 2) is pixel 2 * 4 + 1 = 9, at byte 36. Both coordinates must lie
    // inside the picture: an x equal to the width would name the first pixel of the next row.
    uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4U];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

Rgba getPixel(const Image& image, int x, int y)
{
    const uint8_t* p =
        &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4U];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

Image imageOf(int width, int height, const std::function<Rgba(int x, int y)>& pixel)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4U);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            setPixel(image, x, y, pixel(x, y));
        }
    }
    return image;
}

Image quadrantImage(int width, int height, Rgba bottomLeft, Rgba bottomRight, Rgba topLeft, Rgba topRight)
{
    return imageOf(width, height, [&](int x, int y) {
        const bool left = x < width / 2;
        return y < height / 2 ? (left ? topLeft : topRight) : (left ? bottomLeft : bottomRight);
    });
}

Image solidImage(int width, int height, Rgba color)
{
    return quadrantImage(width, height, color, color, color, color);
}

Image rotatedClockwise(const Image& image)
{
    Image out;
    out.width = image.height;
    out.height = image.width;
    out.premultiplied = image.premultiplied;
    out.rgba.resize(image.rgba.size());
    // In a picture 3 wide and 2 high, the bottom-left pixel (0, 1) moves to (0, 0) and the
    // top-left (0, 0) to (1, 0).
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Row y becomes column (height - 1 - y): the left edge turns into the top edge.
            setPixel(out, image.height - 1 - y, x, getPixel(image, x, y));
        }
    }
    return out;
}

void blit(Image& sheet, const Image& part, int x, int y)
{
    // Pixels replace what the sheet had, alpha included, without blending. The part must fit
    // inside the sheet at (x, y).
    for (int py = 0; py < part.height; ++py) {
        for (int px = 0; px < part.width; ++px) {
            setPixel(sheet, x + px, y + py, getPixel(part, px, py));
        }
    }
}

Rgba sample(const Texture& texture, float u, float v)
{
    const Image& image = texture.getImage();
    // At width 4, u = 0.5 gives column 2, and u = 1 gives 4, which is clamped to 3. The picture
    // needs at least one pixel each way, or the clamp's bounds would cross.
    const int x = std::clamp(static_cast<int>(std::floor(u * static_cast<float>(image.width))), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>(std::floor(v * static_cast<float>(image.height))), 0, image.height - 1);
    return getPixel(image, x, y);
}

Rgba sampleQuad(const Texture& texture, const Vertex (&quad)[4], float s, float t)
{
    // Blends along the bottom and top edges by s, then between them by t. With v = 1 at the bottom
    // and 0 at the top, t = 0.75 gives v = 0.25, in the upper part of the texture.
    const auto mix = [](float a, float b, float f) { return a + (b - a) * f; };
    const float uBottom = mix(quad[0].u, quad[1].u, s);
    const float vBottom = mix(quad[0].v, quad[1].v, s);
    const float uTop = mix(quad[2].u, quad[3].u, s);
    const float vTop = mix(quad[2].v, quad[3].v, s);
    return sample(texture, mix(uBottom, uTop, t), mix(vBottom, vTop, t));
}

void quadAt(const DrawList& list, size_t firstVertex, Vertex (&quad)[4])
{
    for (size_t i = 0; i < 4; ++i) {
        // at() throws when the list has fewer than four vertices from firstVertex on.
        quad[i] = list.getVertices().at(firstVertex + i);
    }
}

}  // namespace keel::test

namespace keel::test {

std::string base64Encode(const std::vector<uint8_t>& bytes)
{
    static const char* const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Three bytes make four characters of 6 bits: "Man" is 0x4D616E, split into 19, 22, 5 and 46,
    // which reads "TWFu". The test adds to i because size() - 2 would wrap round for short input.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t n = (uint32_t{bytes[i]} << 16U) | (uint32_t{bytes[i + 1]} << 8U) | bytes[i + 2];
        out += ALPHABET[(n >> 18U) & 63U];
        out += ALPHABET[(n >> 12U) & 63U];
        out += ALPHABET[(n >> 6U) & 63U];
        out += ALPHABET[n & 63U];
    }
    // One byte left over gives two characters and two signs of padding ("M" becomes "TQ=="), two
    // bytes give three and one ("Ma" becomes "TWE=").
    if (i + 1 == bytes.size()) {
        const uint32_t n = uint32_t{bytes[i]} << 16U;
        out += ALPHABET[(n >> 18U) & 63U];
        out += ALPHABET[(n >> 12U) & 63U];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t n = (uint32_t{bytes[i]} << 16U) | (uint32_t{bytes[i + 1]} << 8U);
        out += ALPHABET[(n >> 18U) & 63U];
        out += ALPHABET[(n >> 12U) & 63U];
        out += ALPHABET[(n >> 6U) & 63U];
        out += '=';
    }
    return out;
}

std::vector<uint8_t> gzipCompress(const std::vector<uint8_t>& bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);  // 16: gzip wrapper
    // deflateBound needs the initialised stream. Room for the worst case lets the single Z_FINISH
    // call below finish the whole stream; total_out then gives the real length.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace keel::test
