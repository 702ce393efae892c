// Fuzzes the ".pvr.ccz" reader: any bytes, with and without a key, must give a valid image
// or none, never a crash, a leak or an unbounded allocation. The decoders of outside
// pictures (PNG, JPEG) share the target: the same bytes go through them too.
#include <cstddef>
#include <cstdint>

#include "core/Log.h"
#include "render/ImageCodec.h"
#include "render/PvrCcz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        keel::setLogEcho(false);
        return true;
    }();
    (void)quiet;
    // Small limits keep each run fast; the checks they exercise are the same.
    keel::ImageLimits limits;
    limits.maxSide = 1024;
    limits.maxDecodedBytes = 4U * 1024U * 1024U;
    constexpr keel::PvrCcz::Key key = {0x5f3a91c2U, 0x0b7d44e8U, 0xa1c6f03dU, 0x72e95b14U};
    for (const bool withKey : {false, true}) {
        const keel::Image image =
            keel::PvrCcz::read(data, size, "fuzz.pvr.ccz", withKey ? std::optional(key) : std::nullopt, limits);
        if (image.isValid() && image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4U) {
            __builtin_trap();
        }
    }
    const keel::Image picture = keel::ImageCodec::decode(data, size, "fuzz.img", limits);
    if (picture.isValid() && (picture.width > limits.maxSide || picture.height > limits.maxSide)) {
        __builtin_trap();
    }
    return 0;
}
