#include "render/Image.h"

namespace keel {

void Image::premultiply()
{
    if (premultiplied) {
        return;
    }
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        rgba[i] = static_cast<uint8_t>((rgba[i] * a + 127) / 255);
        rgba[i + 1] = static_cast<uint8_t>((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = static_cast<uint8_t>((rgba[i + 2] * a + 127) / 255);
    }
    premultiplied = true;
}

}  // namespace keel
