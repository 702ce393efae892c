/*
 * Checks the particle and sound files in the game's resources and returns the faults found as text
 * lines. A run first goes through the .plist files in the particle folder, then through the names
 * collected from the source folders, picking the check by the name's prefix. Particle files are
 * read as property lists and tested for number ranges and a usable texture; sounds are tested by
 * their container and frame headers without decoding samples. The checks add to one shared
 * violation list. Files are read through the shared Files instance rather than resourcesDir_, so
 * it must already resolve names against the same resources.
 */
#include "EffectLint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <utility>

#include "CodeNames.h"
#include "core/Value.h"
#include "io/Files.h"
#include "render/ImageCodec.h"
#include "scene/ParticleSystem.h"

namespace fs = std::filesystem;
using keel::Value;
using keel::ValueMap;

namespace halyard::tools {

namespace {

constexpr const char* PARTICLES = "Particle/";
constexpr const char* SOUNDS = "Audio/";

// The length test comes first because the subtraction would wrap around for a string shorter than
// the tail. The comparison is case-sensitive, so "hit.WAV" does not end with ".wav".
bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Builds the number byte by byte, independent of alignment and the host's byte order; 10 00 00 00
// in hex gives 16. Each byte is widened first so that a high p[3] is not shifted into a sign bit.
// The caller must guarantee four readable bytes.
uint32_t little32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8U | static_cast<uint32_t>(p[2]) << 16U |
           static_cast<uint32_t>(p[3]) << 24U;
}

uint16_t little16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8U);
}

// What is wrong with a WAV file, or empty: RIFF/WAVE with a PCM format chunk and samples.
std::string wavFault(const keel::Files::Bytes& bytes)
{
    // The size test must stay first: the comparisons read up to byte 11.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return "not a RIFF WAVE file";
    }
    bool format = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = little32(bytes.data() + at + 4);
        const uint8_t* body = bytes.data() + at + 8;
        const size_t left = bytes.size() - at - 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            // Both tests matter: size is what the chunk claims, left is what the file really
            // holds. The fields read below reach up to byte 15 of the body.
            if (size < 16 || left < 16) {
                return "its format chunk is cut short";
            }
            const uint16_t encoding = little16(body);
            const uint16_t channels = little16(body + 2);
            const uint16_t bits = little16(body + 14);
            if (encoding != 1 || channels == 0 || channels > 2 || (bits != 8 && bits != 16)) {
                return "not 8- or 16-bit PCM in one or two channels";
            }
            format = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (!format) {
                return "its samples come before their format";
            }
            if (size == 0 || size > left) {
                return size == 0 ? "it holds no samples" : "its samples are cut short";
            }
            // The first data chunk settles the verdict, so whatever follows it is not examined.
            return std::string();
        }
        at += 8 + size + (size & 1U);
    }
    // Reached when the chunks run out without a data chunk.
    return format ? "it holds no samples" : "it has no format chunk";
}

// What is wrong with an MP3 file, or empty: after an optional ID3v2 tag, an MPEG audio frame
// header and a second one where the first frame ends.
std::string mp3Fault(const keel::Files::Bytes& bytes)
{
    size_t at = 0;
    if (bytes.size() >= 10 && std::memcmp(bytes.data(), "ID3", 3) == 0) {
        // The tag's length is stored in four bytes of seven bits each and excludes the ten-byte
        // header. Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the audio is expected at 267.
        at = 10 + ((static_cast<size_t>(bytes[6]) & 0x7FU) << 21U | (static_cast<size_t>(bytes[7]) & 0x7FU) << 14U |
                   (static_cast<size_t>(bytes[8]) & 0x7FU) << 7U | (static_cast<size_t>(bytes[9]) & 0x7FU));
    }
    // MPEG-1 layer III: bit rates in kbit/s and sample rates by their header indices.
    static const int RATES[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int SAMPLE_RATES[4] = {44100, 48000, 32000, 0};
    // Returns the length in bytes of the frame starting at p, or 0 when no usable header is there,
    // including when fewer than four bytes remain. The 0xFE mask ignores the lowest bit, which
    // tells whether a checksum is present, so both FA and FB pass.
    const auto frameLength = [&](size_t p) -> size_t {
        if (p + 4 > bytes.size() || bytes[p] != 0xFF || (bytes[p + 1] & 0xFEU) != 0xFAU) {
            return 0;  // not an MPEG-1 layer III frame header
        }
        const int rate = RATES[bytes[p + 2] >> 4U];
        const int sampleRate = SAMPLE_RATES[(bytes[p + 2] >> 2U) & 3U];
        if (rate == 0 || sampleRate == 0) {
            return 0;
        }
        // The division rounds down and the padding bit adds one byte: 128 kbit/s at 44100 Hz gives
        // 417, or 418 with padding.
        return static_cast<size_t>(144 * rate * 1000 / sampleRate) + ((bytes[p + 2] >> 1U) & 1U);
    };
    const size_t first = frameLength(at);
    if (first == 0) {
        return "no MPEG-1 layer III frame where the audio should start";
    }
    // Two sync bytes can occur by chance, so a second header exactly where the first frame ends is
    // required as confirmation.
    if (frameLength(at + first) == 0) {
        return "its first frame is not followed by another";
    }
    return std::string();
}

}  // namespace

EffectLint::EffectLint(std::string resourcesDir, std::vector<std::string> codeFolders)
    : resourcesDir_(std::move(resourcesDir)), codeFolders_(std::move(codeFolders))
{}

void EffectLint::report(const std::string& file, const std::string& key, const std::string& message)
{
    violations_.push_back(file + ": " + key + ": " + message);
}

std::vector<std::string> EffectLint::run()
{
    violations_.clear();
    // Every particle file the resources hold, whether the code names it yet or not.
    std::set<std::string> checked;
    std::vector<std::string> present;
    // With the error code, a particle folder that cannot be opened gives an empty listing instead
    // of an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(resourcesDir_) / PARTICLES, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".plist") {
            present.push_back(PARTICLES + entry.path().filename().string());
        }
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(present.begin(), present.end());
    for (const std::string& name : present) {
        checked.insert(name);
        checkParticleFile(name, name);
    }
    for (const CodeNames::Name& used : CodeNames::collect(codeFolders_)) {
        const std::string where = used.file + ":" + std::to_string(used.line);
        if (used.text.compare(0, std::strlen(PARTICLES), PARTICLES) == 0) {
            // A missing file is reported at every place that names it, while an existing one is
            // checked once, through the checked set.
            if (!keel::Files::getInstance()->exists(used.text)) {
                report(where, used.text, "no such particle file in the resources");
            } else if (checked.insert(used.text).second) {
                checkParticleFile(used.text, where);
            }
        } else if (used.text.compare(0, std::strlen(SOUNDS), SOUNDS) == 0) {
            checkSoundFile(used.text, where);
        }
    }
    return violations_;
}

// An unreadable file is reported at where, the place that led here; later faults are reported
// under the particle file's own name.
void EffectLint::checkParticleFile(const std::string& name, const std::string& where)
{
    keel::Files* files = keel::Files::getInstance();
    const ValueMap emitter = files->readValueMap(name);
    if (emitter.empty()) {
        report(where, name, "not a property list of an emitter");
        return;
    }
    // Both bounds are inclusive. A missing key, a value of another type and a non-finite number
    // all give the same message as one out of range.
    const auto number = [&](const char* key, double low, double high) {
        const auto it = emitter.find(key);
        if (it == emitter.end() || !it->second.isNumber() || !std::isfinite(it->second.asDouble()) ||
            it->second.asDouble() < low || it->second.asDouble() > high) {
            std::ostringstream range;
            range << "needs a number from " << low << " to " << high;
            report(name, key, range.str());
        }
    };
    number("maxParticles", 1, keel::ParticleSystem::MAX_PARTICLES);
    number("particleLifespan", 0.001, 3600);
    number("duration", -1, 3600);

    // The texture: named beside the file, else embedded. A missing one would draw squares.
    const auto named = emitter.find("textureFileName");
    const auto embedded = emitter.find("textureImageData");
    const std::string folder = name.substr(0, name.rfind('/') + 1);
    if (named != emitter.end() && !named->second.asString().empty()) {
        const std::string texture = folder + named->second.asString();
        // An unusable texture name is tolerated when the file also embeds a texture; control then
        // falls through to the embedded check below.
        if (!keel::Files::isSafeRelativeName(named->second.asString()) || !files->exists(texture)) {
            if (embedded == emitter.end()) {
                report(name, "textureFileName", "texture \"" + texture + "\" is missing");
            }
        } else {
            const keel::Files::Bytes bytes = files->readBytes(texture);
            if (!keel::ImageCodec::decode(bytes.data(), bytes.size(), texture).isValid()) {
                report(name, "textureFileName", "texture \"" + texture + "\" is not a picture");
            }
            // Once the named texture exists, the embedded one is not examined, even if the named
            // one failed to decode.
            return;
        }
    }
    if (embedded != emitter.end()) {
        if (!keel::ParticleSystem::decodeEmbeddedTexture(embedded->second.asString(), name)) {
            report(name, "textureImageData", "the embedded texture does not decode");
        }
    } else if (named == emitter.end() || named->second.asString().empty()) {
        report(name, "textureFileName", "names no texture and embeds none");
    }
}

void EffectLint::checkSoundFile(const std::string& name, const std::string& where)
{
    keel::Files* files = keel::Files::getInstance();
    if (!endsWith(name, ".wav") && !endsWith(name, ".mp3")) {
        report(where, name, "a sound is a .wav or an .mp3 file");
        return;
    }
    if (!files->exists(name)) {
        report(where, name, "no such sound in the resources");
        return;
    }
    const keel::Files::Bytes bytes = files->readBytes(name);
    // The extension was limited to two choices above, so anything but .wav is an .mp3 here.
    const std::string fault = endsWith(name, ".wav") ? wavFault(bytes) : mp3Fault(bytes);
    if (!fault.empty()) {
        report(where, name, fault);
    }
}

}  // namespace halyard::tools
