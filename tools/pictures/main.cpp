// halyard_pictures <resources dir>: draws the framework's stock pictures into the resources:
// "WhiteBlank1x1.png" (one opaque white pixel, tinted and stretched into flat rectangles) and
// "Point.png" (a 16 × 16 white disc with a smooth edge). The same bytes on every run.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/Log.h"
#include "render/Image.h"
#include "render/ImageCodec.h"

namespace {

keel::Image whiteBlank()
{
    keel::Image image;
    image.width = 1;
    image.height = 1;
    image.rgba = {255, 255, 255, 255};
    return image;
}

// Coverage of each pixel by a disc filling the picture, from 4 × 4 samples per pixel.
keel::Image point(int size)
{
    keel::Image image;
    image.width = size;
    image.height = size;
    image.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4U, 255);
    const float radius = static_cast<float>(size) / 2.0F;
    constexpr int SAMPLES = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int inside = 0;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5F) / SAMPLES - radius;
                    const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5F) / SAMPLES - radius;
                    inside += px * px + py * py <= radius * radius ? 1 : 0;
                }
            }
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4U;
            image.rgba[at + 3] = static_cast<uint8_t>(std::lround(255.0 * inside / (SAMPLES * SAMPLES)));
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources dir>\n", argv[0]);
        return 2;
    }
    keel::setLogEcho(true);
    const std::string dir = std::string(argv[1]) + "/";
    if (!keel::ImageCodec::savePng(whiteBlank(), dir + "WhiteBlank1x1.png") ||
        !keel::ImageCodec::savePng(point(16), dir + "Point.png")) {
        return 1;  // savePng logged the file
    }
    return 0;
}
