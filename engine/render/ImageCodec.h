// Pictures from outside turned into Images, and Images into PNG files. Every decoder checks
// the declared width, height and decoded size against the limits before it allocates, so a
// tiny file that claims a huge picture (a decompression bomb) is refused. Bad or truncated
// data gives an invalid Image and one log line naming the source; nothing throws. Decoding
// touches no engine state and is safe on a worker thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/Image.h"

namespace keel {

struct ImageLimits {
    int maxSide = 8192;                             // pixels, each of width and height
    size_t maxDecodedBytes = 128U * 1024U * 1024U;  // width × height × 4

    // True when a picture of that size may be allocated.
    bool allows(long long width, long long height) const;
};

class ImageCodec {
public:
    enum class Format { UNKNOWN, PNG, JPEG };

    // Recognises the format by its leading bytes.
    static Format sniff(const uint8_t* data, size_t size);

    // Decodes PNG or JPEG (by content, not by name). `name` only labels the log line.
    static Image decode(const uint8_t* data, size_t size, const std::string& name,
                        const ImageLimits& limits = ImageLimits());
    static Image decodePng(const uint8_t* data, size_t size, const std::string& name,
                           const ImageLimits& limits = ImageLimits());
    static Image decodeJpeg(const uint8_t* data, size_t size, const std::string& name,
                            const ImageLimits& limits = ImageLimits());

    // RGBA PNG with alpha. A premultiplied image is written straight (colour divided back
    // by alpha). Empty for an invalid image.
    static std::vector<uint8_t> encodePng(const Image& image);
    // Writes the PNG to a file (through a temporary file and a rename); false and a log
    // line when that fails.
    static bool savePng(const Image& image, const std::string& path);
};

}  // namespace keel
