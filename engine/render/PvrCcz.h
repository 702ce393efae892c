// The ".pvr.ccz" texture container: our own compressed (and optionally encrypted) format for
// the game's packed pictures. The content tools write it; the texture cache reads it.
//
// Layout (all integers little-endian), a 52-byte header and then the payload:
//   offset size  field
//    0      4    magic "KPVZ"
//    4      2    version, 2 (1 had the same layout and another cipher: refused, not misread)
//    6      2    flags: bit 0 encrypted, bit 1 pixels premultiplied
//    8      4    width in pixels       (1 ... ImageLimits::maxSide)
//   12      4    height in pixels      (1 ... ImageLimits::maxSide)
//   16      4    pixel format, 1 = RGBA8888, rows top to bottom (the only one so far)
//   20      4    uncompressed size: width × height × 4, exactly
//   24      4    payload size in bytes: exactly the rest of the file
//   28      8    nonce of the cipher (any value; the writer derives it from the content)
//   36      8    key check: the first 8 bytes of the cipher's block 0 (zero when not encrypted)
//   44      4    CRC-32 of the payload as compressed, before encryption
//   48      4    CRC-32 of the uncompressed pixels
//   52      ...  payload: the pixels as one zlib stream, encrypted when bit 0 is set
//
// Encryption is ChaCha20 (libsodium's, 64-bit nonce and block counter) keyed with the 128-bit
// content key laid out twice (the four 32-bit key parts, little-endian, part 0 first, then the
// same again) and the header's 64-bit nonce; block 0 only makes the key check, the payload is
// XORed with the key stream from block 1 on. A wrong key is told apart from damaged data by
// the key check; damage by the two CRCs. Every size is checked against the limits and the
// file before anything is allocated, and inflation stops at the declared size, so no header
// and no payload can make the reader allocate without bound. Bad input gives an invalid
// Image and one log line naming the file; nothing throws. Safe on any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/Image.h"
#include "render/ImageCodec.h"

namespace keel {

class PvrCcz {
public:
    using Key = std::array<uint32_t, 4>;
    static constexpr size_t HEADER_SIZE = 52;
    // The only version the reader knows and the one the writer writes.
    static constexpr uint16_t VERSION = 2;

    // True when the bytes start with the container's magic.
    static bool isPvrCcz(const uint8_t* data, size_t size);

    // Reads a container; `key` is needed only for encrypted ones.
    static Image read(const uint8_t* data, size_t size, const std::string& name, const std::optional<Key>& key,
                      const ImageLimits& limits = ImageLimits());
    // Writes the image as a container, encrypted when a key is given. Deterministic: the same
    // image and key give the same bytes. Empty for an invalid image.
    static std::vector<uint8_t> write(const Image& image, const std::optional<Key>& key);
};

}  // namespace keel
