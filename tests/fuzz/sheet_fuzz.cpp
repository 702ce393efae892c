// Sprite-sheet property lists from arbitrary bytes: whatever the reader accepts, adding its
// frames must never crash, every frame added must lie inside its texture, and removing the
// sheet must leave the cache empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/Log.h"
#include "io/PlistReader.h"
#include "render/Image.h"
#include "scene/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (keel::setLogEcho(false), true);
    (void)quiet;
    static keel::Ref<keel::Texture> texture = [] {
        keel::Image image;
        image.width = 256;
        image.height = 128;
        image.rgba.assign(256U * 128U * 4U, 255);
        return keel::Texture::create(image);
    }();
    const keel::Value root = keel::PlistReader::parse(reinterpret_cast<const char*>(data), size, "fuzz input");
    if (root.getType() != keel::Value::Type::MAP) {
        return 0;
    }
    keel::SpriteFrameCache* cache = keel::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithDictionary(root.asValueMap(), texture, "fuzz.plist");
    for (const auto& entry : root["frames"].asValueMap()) {
        const keel::SpriteFrame* frame = cache->findFrame(entry.first);
        if (frame == nullptr) {
            continue;
        }
        const keel::Rect& r = frame->getRect();
        const float wide = frame->isRotated() ? r.size.height : r.size.width;
        const float high = frame->isRotated() ? r.size.width : r.size.height;
        if (!(r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + wide <= 256 && r.origin.y + high <= 128)) {
            std::abort();  // a frame outside its texture got in
        }
    }
    cache->removeSheet("fuzz.plist");
    if (cache->getSpriteFrameCount() != 0) {
        std::abort();
    }
    return 0;
}
