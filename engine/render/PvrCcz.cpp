#include "render/PvrCcz.h"

#include <algorithm>
#include <cstring>

#include <libdeflate.h>
#include <sodium.h>
#include <zlib.h>

#include "core/Log.h"

namespace keel {

namespace {

constexpr uint8_t MAGIC[4] = {'K', 'P', 'V', 'Z'};
constexpr uint16_t FLAG_ENCRYPTED = 1U << 0U;
constexpr uint16_t FLAG_PREMULTIPLIED = 1U << 1U;
constexpr uint16_t KNOWN_FLAGS = FLAG_ENCRYPTED | FLAG_PREMULTIPLIED;
constexpr uint32_t FORMAT_RGBA8888 = 1;
constexpr uint32_t MAX_DEFLATE_RATIO = 1032;

uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t get64(const uint8_t* p)
{
    return static_cast<uint64_t>(get32(p)) | (static_cast<uint64_t>(get32(p + 4)) << 32);
}
void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
void put64(uint8_t* p, uint64_t v)
{
    put32(p, static_cast<uint32_t>(v));
    put32(p + 4, static_cast<uint32_t>(v >> 32));
}

uint32_t crcOf(const uint8_t* data, size_t size)
{
    return libdeflate_crc32(0, data, size);  // zlib's CRC-32, several times as fast
}

// ChaCha20 from libsodium (the original variant: 64-bit nonce, 64-bit block counter). Its key is
// 256 bits; the content's 128-bit key is laid out twice, as the 128-bit variant of the cipher
// lays it out, which keeps the key's strength and needs no second secret.
class ChaCha20 {
public:
    ChaCha20(const PvrCcz::Key& key, uint64_t nonce)
    {
        static const bool ready = sodium_init() >= 0;  // idempotent and thread-safe
        (void)ready;
        for (int i = 0; i < 8; ++i) {
            put32(key_ + 4 * i, key[static_cast<size_t>(i % 4)]);
        }
        put64(nonce_, nonce);
    }
    ~ChaCha20() { sodium_memzero(key_, sizeof key_); }
    ChaCha20(const ChaCha20&) = delete;
    ChaCha20& operator=(const ChaCha20&) = delete;

    // The 64 bytes of key stream of one block.
    void block(uint64_t counter, uint8_t (&out)[64]) const
    {
        std::memset(out, 0, sizeof out);
        crypto_stream_chacha20_xor_ic(out, out, sizeof out, nonce_, counter, key_);
    }

    // XORs the data with the key stream from block `firstBlock` on.
    void apply(uint8_t* data, size_t size, uint64_t firstBlock) const
    {
        crypto_stream_chacha20_xor_ic(data, data, size, nonce_, firstBlock, key_);
    }

private:
    uint8_t key_[crypto_stream_chacha20_KEYBYTES] = {};
    uint8_t nonce_[crypto_stream_chacha20_NONCEBYTES] = {};
};

uint64_t keyCheck(const PvrCcz::Key& key, uint64_t nonce)
{
    uint8_t stream[64];
    ChaCha20(key, nonce).block(0, stream);
    return get64(stream);
}

// FNV-1a over the pixels and the size: a nonce that differs whenever the content does.
uint64_t nonceFor(const Image& image)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    const auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    };
    for (const uint8_t byte : image.rgba) {
        mix(byte);
    }
    for (int i = 0; i < 4; ++i) {
        mix(static_cast<uint8_t>(static_cast<uint32_t>(image.width) >> (8 * i)));
        mix(static_cast<uint8_t>(static_cast<uint32_t>(image.height) >> (8 * i)));
    }
    return hash;
}

// Inflates exactly `expected` bytes; false when the stream is damaged, shorter or longer.
// libdeflate, which inflates a whole buffer at once, reads the zlib stream in about a fifth of
// zlib's own time (the game's largest sheet: 13 ms against 70).
bool inflateExactly(const uint8_t* data, uint32_t size, uint8_t* out, uint32_t expected)
{
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (inflater == nullptr) {
        return false;
    }
    size_t produced = 0;
    // Output room is the declared size: a longer stream fails with insufficient space.
    const libdeflate_result result = libdeflate_zlib_decompress(inflater, data, size, out, expected, &produced);
    libdeflate_free_decompressor(inflater);
    return result == LIBDEFLATE_SUCCESS && produced == expected;
}

}  // namespace

bool PvrCcz::isPvrCcz(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= 4 && std::memcmp(data, MAGIC, 4) == 0;
}

Image PvrCcz::read(const uint8_t* data, size_t size, const std::string& name, const std::optional<Key>& key,
                   const ImageLimits& limits)
{
    if (data == nullptr || size < HEADER_SIZE || !isPvrCcz(data, size)) {
        log("PvrCcz: \"%s\" is not a texture container (%zu bytes)", name.c_str(), size);
        return {};
    }
    const uint16_t version = get16(data + 4);
    const uint16_t flags = get16(data + 6);
    const uint32_t width = get32(data + 8);
    const uint32_t height = get32(data + 12);
    const uint32_t format = get32(data + 16);
    const uint32_t uncompressed = get32(data + 20);
    const uint32_t payloadSize = get32(data + 24);
    const uint64_t nonce = get64(data + 28);
    const uint64_t check = get64(data + 36);
    const uint32_t payloadCrc = get32(data + 44);
    const uint32_t pixelCrc = get32(data + 48);
    if (version == 1) {
        // Version 1 was encrypted with an earlier cipher: with the right key it would only fail
        // the key check, so its version is what tells it apart.
        log("PvrCcz: \"%s\" has version 1, from before the current cipher; not readable, rebuild it", name.c_str());
        return {};
    }
    if (version != VERSION) {
        log("PvrCcz: \"%s\" has version %u, which this reader does not know (it reads version %u)", name.c_str(),
            version, VERSION);
        return {};
    }
    if ((flags & ~KNOWN_FLAGS) != 0 || format != FORMAT_RGBA8888) {
        log("PvrCcz: \"%s\" has flags %#x, format %u; not readable", name.c_str(), flags, format);
        return {};
    }
    if (!limits.allows(width, height) || static_cast<uint64_t>(width) * height * 4U != uncompressed) {
        log("PvrCcz: \"%s\" claims %u x %u pixels (%u bytes), beyond the limit or inconsistent; refused", name.c_str(),
            width, height, uncompressed);
        return {};
    }
    if (payloadSize != size - HEADER_SIZE) {
        log("PvrCcz: \"%s\" is truncated or padded (payload %u bytes, file has %zu)", name.c_str(), payloadSize,
            size - HEADER_SIZE);
        return {};
    }
    // Deflate never compresses better than about 1032 : 1; a payload too small for its
    // declared pixels is a bomb or a lie, refused before the pixels are allocated.
    if (uncompressed / MAX_DEFLATE_RATIO > payloadSize + 64U) {
        log("PvrCcz: \"%s\" declares %u bytes of pixels from a %u-byte payload; refused", name.c_str(), uncompressed,
            payloadSize);
        return {};
    }
    std::vector<uint8_t> payload(data + HEADER_SIZE, data + size);
    if ((flags & FLAG_ENCRYPTED) != 0) {
        if (!key) {
            log("PvrCcz: \"%s\" is encrypted and no content key is set", name.c_str());
            return {};
        }
        if (keyCheck(*key, nonce) != check) {
            log("PvrCcz: \"%s\" is encrypted with another key", name.c_str());
            return {};
        }
        ChaCha20(*key, nonce).apply(payload.data(), payload.size(), 1);
    }
    if (crcOf(payload.data(), payload.size()) != payloadCrc) {
        log("PvrCcz: \"%s\" is damaged (payload check failed)", name.c_str());
        return {};
    }
    Image image;
    image.rgba.resize(uncompressed);
    if (!inflateExactly(payload.data(), payloadSize, image.rgba.data(), uncompressed) ||
        crcOf(image.rgba.data(), image.rgba.size()) != pixelCrc) {
        log("PvrCcz: \"%s\" is damaged (pixels do not inflate to %u bytes)", name.c_str(), uncompressed);
        return {};
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.premultiplied = (flags & FLAG_PREMULTIPLIED) != 0;
    return image;
}

std::vector<uint8_t> PvrCcz::write(const Image& image, const std::optional<Key>& key)
{
    if (!image.isValid()) {
        log("PvrCcz: cannot write an invalid image");
        return {};
    }
    uLongf compressedSize = compressBound(static_cast<uLong>(image.rgba.size()));
    std::vector<uint8_t> out(HEADER_SIZE + compressedSize);
    if (compress2(out.data() + HEADER_SIZE, &compressedSize, image.rgba.data(), static_cast<uLong>(image.rgba.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        log("PvrCcz: compression failed");
        return {};
    }
    out.resize(HEADER_SIZE + compressedSize);
    uint8_t* payload = out.data() + HEADER_SIZE;
    const uint64_t nonce = nonceFor(image);
    uint16_t flags = image.premultiplied ? FLAG_PREMULTIPLIED : 0;
    uint8_t* header = out.data();
    std::memcpy(header, MAGIC, 4);
    put32(header + 44, crcOf(payload, compressedSize));
    if (key) {
        flags |= FLAG_ENCRYPTED;
        put64(header + 36, keyCheck(*key, nonce));
        ChaCha20(*key, nonce).apply(payload, compressedSize, 1);
    } else {
        put64(header + 36, 0);
    }
    put16(header + 4, VERSION);
    put16(header + 6, flags);
    put32(header + 8, static_cast<uint32_t>(image.width));
    put32(header + 12, static_cast<uint32_t>(image.height));
    put32(header + 16, FORMAT_RGBA8888);
    put32(header + 20, static_cast<uint32_t>(image.rgba.size()));
    put32(header + 24, static_cast<uint32_t>(compressedSize));
    put64(header + 28, nonce);
    put32(header + 48, crcOf(image.rgba.data(), image.rgba.size()));
    return out;
}

}  // namespace keel
