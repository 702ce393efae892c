#include "render/Texture.h"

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
    rendererHandle_ = nullptr;
    releaseFunction_ = nullptr;
}

}  // namespace keel
