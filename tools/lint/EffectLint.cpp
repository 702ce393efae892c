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
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(resourcesDir_) / PARTICLES, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".plist") {
            present.push_back(PARTICLES + entry.path().filename().string());
        }
    }
    std::sort(present.begin(), present.end());
    for (const std::string& name : present) {
        checked.insert(name);
        checkParticleFile(name, name);
    }
    for (const CodeNames::Name& used : CodeNames::collect(codeFolders_)) {
        const std::string where = used.file + ":" + std::to_string(used.line);
        if (used.text.compare(0, std::strlen(PARTICLES), PARTICLES) == 0) {
            if (!keel::Files::getInstance()->exists(used.text)) {
                report(where, used.text, "no such particle file in the resources");
            } else if (checked.insert(used.text).second) {
                checkParticleFile(used.text, where);
            }
        }
    }
    return violations_;
}

void EffectLint::checkParticleFile(const std::string& name, const std::string& where)
{
    keel::Files* files = keel::Files::getInstance();
    const ValueMap emitter = files->readValueMap(name);
    if (emitter.empty()) {
        report(where, name, "not a property list of an emitter");
        return;
    }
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
        if (!keel::Files::isSafeRelativeName(named->second.asString()) || !files->exists(texture)) {
            if (embedded == emitter.end()) {
                report(name, "textureFileName", "texture \"" + texture + "\" is missing");
            }
        } else {
            const keel::Files::Bytes bytes = files->readBytes(texture);
            if (!keel::ImageCodec::decode(bytes.data(), bytes.size(), texture).isValid()) {
                report(name, "textureFileName", "texture \"" + texture + "\" is not a picture");
            }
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

}  // namespace halyard::tools
