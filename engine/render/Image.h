// Decoded pixels in memory: RGBA, 8 bits a channel, rows top to bottom. Decoding is safe to
// run on a worker thread (no engine state is touched).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Color.h"

namespace keel {

struct Image {
    int width = 0;
    int height = 0;
    bool premultiplied = false;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool isValid() const
    {
        return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4U;
    }
    // Multiplies colour by alpha in place (textures are drawn premultiplied).
    void premultiply();
    // The pixel at column x, row y (row 0 at the top); transparent black outside.
    Rgba getPixel(int x, int y) const;
};

}  // namespace keel
