// A picture ready to draw: premultiplied RGBA pixels kept in memory, and the renderer's
// own copy (an SDL texture) made on first use and remade after a device reset. Textures
// are shared (sprites, frames and the cache hold Refs); one is never changed after creation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"
#include "core/Size.h"
#include "render/Image.h"

namespace keel {

class Texture : public Object {
public:
    // Takes the pixels (premultiplying them if needed). Null for an invalid image.
    static Ref<Texture> create(Image image, const std::string& key = std::string());
    bool init(Image image, const std::string& key);
    ~Texture() override;

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    // In design units: one pixel is one unit.
    Size getContentSize() const { return {static_cast<float>(image_.width), static_cast<float>(image_.height)}; }
    const Image& getImage() const { return image_; }
    // The name the cache knows it by (its full path), empty for made-up textures.
    const std::string& getKey() const { return key_; }
    // Whether any pixel is less than fully opaque; an opaque picture drawn at full opacity
    // covers what lies under it, so a renderer may draw it without blending.
    bool hasAlpha() const { return hasAlpha_; }

    // The renderer's copy; owned and released by the renderer that made it.
    void* getRendererHandle() const { return rendererHandle_; }
    void setRendererHandle(void* handle, void (*releaseFn)(void*))
    {
        releaseHandle();
        rendererHandle_ = handle;
        releaseFunction_ = releaseFn;
    }
    void releaseHandle();

private:
    Image image_;
    std::string key_;
    bool hasAlpha_ = true;
    void* rendererHandle_ = nullptr;
    void (*releaseFunction_)(void*) = nullptr;
};

}  // namespace keel
