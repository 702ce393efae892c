// Particle property lists from arbitrary bytes: whatever the reader accepts must make an
// emitter (or be refused) without crashing, and a made emitter must run and draw a few
// frames within its particle cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/Log.h"
#include "io/PlistReader.h"
#include "render/DrawList.h"
#include "scene/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (keel::setLogEcho(false), true);
    (void)quiet;
    const keel::Value root = keel::PlistReader::parse(reinterpret_cast<const char*>(data), size, "fuzz input");
    if (root.getType() != keel::Value::Type::MAP) {
        return 0;
    }
    keel::Ref<keel::ParticleSystem> system =
        keel::ParticleSystem::createWithDictionary(root.asValueMap(), "fuzz.plist", "");
    if (!system) {
        return 0;
    }
    keel::DrawList list;
    for (int frame = 0; frame < 4; ++frame) {
        system->update(0.25F);
        if (system->getParticleCount() > system->getTotalParticles()) {
            std::abort();
        }
        list.clear();
        system->draw(list, keel::AffineTransform::identity());
    }
    return 0;
}
