/*
 * Packs float samples into a 16-bit PCM WAV image held in a string: a 44-byte header, then the
 * data, all written byte by byte in little-endian order whatever the host's own order.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace halyard::tools {

std::string WavFile::encode(const std::vector<float>& interleaved, int channels, int sampleRate)
{
    std::string out;
    const auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>((v >> (8U * static_cast<unsigned>(i))) & 0xFFU);
        }
    };
    const auto u16 = [&out](uint16_t v) {
        out += static_cast<char>(v & 0xFFU);
        out += static_cast<char>(v >> 8U);
    };
    const auto dataBytes = static_cast<uint32_t>(interleaved.size() * 2U);
    out += "RIFF";
    // Counts what follows this field: the 36 remaining header bytes and the data.
    u32(36U + dataBytes);
    out += "WAVEfmt ";
    u32(16U);
    u16(1U);  // PCM
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(sampleRate));
    u32(static_cast<uint32_t>(sampleRate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16U);
    out += "data";
    u32(dataBytes);
    for (const float s : interleaved) {
        // Clamping first keeps the 16-bit conversion from wrapping; ±1 becomes ±32767.
        const long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}

}  // namespace halyard::tools
