// Fuzzes the ".pvr.ccz" reader: any bytes, with and without a key, must give a valid image
// or none, never a crash, a leak or an unbounded allocation. The decoders of outside
// pictures (PNG, JPEG) share the target: the same bytes go through them too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <zlib.h>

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
    // The same bytes with the header's checks made to agree, so the inflater and the size
    // checks behind them are reached too (random bytes almost never pass a CRC).
    if (size >= keel::PvrCcz::HEADER_SIZE) {
        std::vector<uint8_t> fixed(data, data + size);
        std::memcpy(fixed.data(), "KPVZ", 4);
        fixed[4] = static_cast<uint8_t>(keel::PvrCcz::VERSION);
        fixed[5] = static_cast<uint8_t>(keel::PvrCcz::VERSION >> 8);
        fixed[6] &= 0x02;  // not encrypted
        fixed[7] = 0;
        const auto put32 = [&fixed](size_t at, uint32_t v) {
            for (size_t i = 0; i < 4; ++i) {
                fixed[at + i] = static_cast<uint8_t>(v >> (8 * i));
            }
        };
        const uint32_t width = 1U + fixed[8] % 64U;
        const uint32_t height = 1U + fixed[12] % 64U;
        put32(8, width);
        put32(12, height);
        put32(16, 1);
        put32(20, width * height * 4U);
        const size_t payload = size - keel::PvrCcz::HEADER_SIZE;
        put32(24, static_cast<uint32_t>(payload));
        put32(44,
              static_cast<uint32_t>(crc32(0L, fixed.data() + keel::PvrCcz::HEADER_SIZE, static_cast<uInt>(payload))));
        const keel::Image image = keel::PvrCcz::read(fixed.data(), fixed.size(), "fixed.pvr.ccz", std::nullopt, limits);
        if (image.isValid() && image.rgba.size() != static_cast<size_t>(width) * height * 4U) {
            __builtin_trap();
        }
    }
    const keel::Image picture = keel::ImageCodec::decode(data, size, "fuzz.img", limits);
    if (picture.isValid() && (picture.width > limits.maxSide || picture.height > limits.maxSide)) {
        __builtin_trap();
    }
    return 0;
}
