/*
 * Checks a picture's rectangle against its texture before a frame may keep it. The shorter create
 * overloads fill in no turn, no offset and the rectangle's own size, and init then decides whether
 * the frame is usable. A refusal logs one line and stores nothing.
 */
#include "scene/SpriteFrame.h"

#include "core/Log.h"

namespace keel {

Ref<SpriteFrame> SpriteFrame::create(const Ref<Texture>& texture)
{
    // The size is read from the texture just below, so null has to be refused before init gets the
    // chance.
    if (texture == nullptr) {
        log("SpriteFrame: no texture");
        return nullptr;
    }
    const Size size = texture->getContentSize();
    return create(texture, Rect(0.0F, 0.0F, size.width, size.height));
}

Ref<SpriteFrame> SpriteFrame::create(const Ref<Texture>& texture, const Rect& rect)
{
    return makeObject<SpriteFrame>(texture, rect, false, Vec2(), rect.size);
}

Ref<SpriteFrame> SpriteFrame::create(const Ref<Texture>& texture, const Rect& rect, bool rotated, const Vec2& offset,
                                     const Size& originalSize)
{
    return makeObject<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(const Ref<Texture>& texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize)
{
    if (texture == nullptr) {
        log("SpriteFrame: no texture");
        return false;
    }
    // A turned picture covers the texture with its sides swapped: one shown as 30 by 50 takes 50
    // across and 30 down, and that area is what must fit.
    const float wide = rotated ? rect.size.height : rect.size.width;
    const float high = rotated ? rect.size.width : rect.size.height;
    const Size textureSize = texture->getContentSize();
    // Negated comparisons also refuse NaN.
    const bool inside = rect.origin.x >= 0.0F && rect.origin.y >= 0.0F && wide > 0.0F && high > 0.0F &&
                        rect.origin.x + wide <= textureSize.width && rect.origin.y + high <= textureSize.height;
    if (!inside) {
        log("SpriteFrame: rectangle {%g,%g,%g,%g} lies outside the %gx%g texture \"%s\"", rect.origin.x, rect.origin.y,
            rect.size.width, rect.size.height, textureSize.width, textureSize.height, texture->getKey().c_str());
        return false;
    }
    // The fields are written only after both checks pass.
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    // A missing or absurd original size falls back to the shown size.
    originalSize_ = (originalSize.width >= rect.size.width && originalSize.height >= rect.size.height &&
                     originalSize.width < 1e6F && originalSize.height < 1e6F)
                        ? originalSize
                        : rect.size;
    return true;
}

}  // namespace keel
