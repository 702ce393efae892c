// Pictures made in memory for tests, and reading back what a textured vertex shows: a test
// can check which part of a picture lands on which corner of a quad without a renderer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Color.h"
#include "render/DrawList.h"
#include "render/Image.h"
#include "render/Texture.h"

namespace keel::test {

// A picture whose pixel at column x, row y (rows top to bottom) is pixel(x, y).
Image imageOf(int width, int height, const std::function<Rgba(int x, int y)>& pixel);
// A picture of four one-coloured quadrants (w and h even), rows top to bottom.
Image quadrantImage(int width, int height, Rgba bottomLeft, Rgba bottomRight, Rgba topLeft, Rgba topRight);
Image solidImage(int width, int height, Rgba color);
// The picture turned 90° clockwise (width and height swap).
Image rotatedClockwise(const Image& image);
// Copies `part` into `sheet` with its top-left pixel at (x, y) (y down).
void blit(Image& sheet, const Image& part, int x, int y);

// The texel under texture coordinates (u, v), v = 0 at the top row; clamped to the edges.
Rgba sample(const Texture& texture, float u, float v);
// What a quad (bl, br, tl, tr) shows at (s, t) of its own square, s right, t up.
Rgba sampleQuad(const Texture& texture, const Vertex (&quad)[4], float s, float t);
// The quad made of vertices [first, first + 4) of a draw list.
void quadAt(const DrawList& list, size_t firstVertex, Vertex (&quad)[4]);

}  // namespace keel::test

namespace keel::test {

// Encodings that content files use for embedded pictures.
std::string base64Encode(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> gzipCompress(const std::vector<uint8_t>& bytes);

}  // namespace keel::test
