/*
 * Scales colour by alpha in place, at most once per image as a flag records, and reads single
 * pixels with bounds checks.
 */
#include "render/Image.h"

namespace keel {

void Image::premultiply()
{
    if (premultiplied) {
        return;
    }
    // Adding 127 before dividing rounds to the nearest step: colour 101 at alpha 128 gives 13055 /
    // 255 = 51, where truncation would give 50.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        rgba[i] = static_cast<uint8_t>((rgba[i] * a + 127) / 255);
        rgba[i + 1] = static_cast<uint8_t>((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = static_cast<uint8_t>((rgba[i + 2] * a + 127) / 255);
    }
    premultiplied = true;
}

Rgba Image::getPixel(int x, int y) const
{
    if (!isValid() || x < 0 || y < 0 || x >= width || y >= height) {
        return {0, 0, 0, 0};
    }
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4U;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

}  // namespace keel
