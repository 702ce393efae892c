// PNG and JPEG pictures from arbitrary bytes (a downloaded cross-promotion picture is one): the
// decoders never crash nor allocate past their limits, a picture they accept has the pixels its
// size says, and it survives being written as PNG and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/Log.h"
#include "render/Image.h"
#include "render/ImageCodec.h"

namespace {

void check(const keel::Image& image, const keel::ImageLimits& limits)
{
    if (!image.isValid()) {
        return;
    }
    if (!limits.allows(image.width, image.height)) {
        std::abort();  // a picture past the limits was allocated
    }
    const std::vector<uint8_t> png = keel::ImageCodec::encodePng(image);
    const keel::Image back = keel::ImageCodec::decodePng(png.data(), png.size(), "round trip", limits);
    if (!back.isValid() || back.width != image.width || back.height != image.height ||
        (!image.premultiplied && back.rgba != image.rgba)) {
        std::abort();  // the picture did not survive its own PNG
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (keel::setLogEcho(false), true);
    (void)quiet;
    // Small limits keep the fuzzer's memory low; the checks are the same at any size.
    keel::ImageLimits limits;
    limits.maxSide = 1024;
    limits.maxDecodedBytes = 4U * 1024U * 1024U;
    const keel::Image any = keel::ImageCodec::decode(data, size, "fuzz input", limits);
    if (any.isValid() && keel::ImageCodec::sniff(data, size) == keel::ImageCodec::Format::UNKNOWN) {
        std::abort();  // decoded something it does not recognise
    }
    check(any, limits);
    // Each decoder also takes the other's bytes (and anything else) without harm.
    check(keel::ImageCodec::decodePng(data, size, "fuzz input", limits), limits);
    check(keel::ImageCodec::decodeJpeg(data, size, "fuzz input", limits), limits);
    return 0;
}
