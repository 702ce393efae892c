#include "Battle/BattleParticles.h"

#include <unordered_map>

#include "core/Log.h"
#include "io/Files.h"

namespace battle {

namespace {

// Per file: its dictionary, empty when the file is missing or unusable (already logged).
std::unordered_map<std::string, keel::ValueMap>& files()
{
    static auto* cache = new std::unordered_map<std::string, keel::ValueMap>();
    return *cache;
}

}  // namespace

keel::Ref<keel::ParticleSystem> createParticle(const std::string& file)
{
    auto it = files().find(file);
    if (it == files().end()) {
        keel::ValueMap dictionary = keel::Files::getInstance()->readValueMap(file);
        if (dictionary.empty()) {
            keel::log("battle: particle file \"%s\" is missing or empty; the effect is skipped", file.c_str());
        }
        it = files().emplace(file, std::move(dictionary)).first;
    }
    if (it->second.empty()) {
        return nullptr;
    }
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    keel::Ref<keel::ParticleSystem> effect = keel::ParticleSystem::createWithDictionary(it->second, file, folder);
    if (!effect) {
        it->second.clear();  // the particle reader said why; later requests skip it quietly
    }
    return effect;
}

void forgetParticleFiles()
{
    files().clear();
}

}  // namespace battle
