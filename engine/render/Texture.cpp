/*
 * Prepares pixels for drawing and manages the renderer's copy as an opaque handle paired with the
 * function that frees it.
 */
#include "render/Texture.h"

#include <cstddef>

#include "core/Log.h"

namespace keel {

Ref<Texture> Texture::create(Image image, const std::string& key)
{
    return makeObject<Texture>(std::move(image), key);
}

bool Texture::init(Image image, const std::string& key)
{
    if (!image.isValid()) {
        log("Texture: invalid image for \"%s\"", key.c_str());
        return false;
    }
    image.premultiply();
    hasAlpha_ = false;
    // Alpha is every fourth byte, starting at 3; one value below 255 settles the answer.
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] != 255) {
            hasAlpha_ = true;
            break;
        }
    }
    image_ = std::move(image);
    key_ = key;
    return true;
}

Texture::~Texture()
{
    releaseHandle();
}

void Texture::releaseHandle()
{
    if (rendererHandle_ != nullptr && releaseFunction_ != nullptr) {
        releaseFunction_(rendererHandle_);
    }
    // Clearing both makes a second release do nothing.
    rendererHandle_ = nullptr;
    releaseFunction_ = nullptr;
}

}  // namespace keel
