// A picture inside a texture: the rectangle it occupies, whether it is stored turned, and
// how it was trimmed from its original picture. Frames are immutable and shared (the frame
// cache, sprites and animations hold Refs); the texture is held by the frame.
//
// Conventions: `rect` is in texture pixels with y down from the texture's top-left corner (as
// sheet files give it) and has the size of the picture as it is shown; a rotated frame is
// stored in the texture turned 90° clockwise, so it covers rect.height × rect.width pixels
// there. `offset` is how far the trimmed picture's centre lies from the original picture's
// centre, in design units with y up. `originalSize` is the untrimmed size, which is what a
// sprite showing the frame takes as its content size.
#pragma once

#include "core/Object.h"
#include "core/Rect.h"
#include "core/Ref.h"
#include "core/Size.h"
#include "core/Vec2.h"
#include "render/Texture.h"

namespace keel {

class SpriteFrame : public Object {
public:
    // The whole texture, or one rectangle of it, untrimmed and unrotated.
    static Ref<SpriteFrame> create(const Ref<Texture>& texture);
    static Ref<SpriteFrame> create(const Ref<Texture>& texture, const Rect& rect);
    static Ref<SpriteFrame> create(const Ref<Texture>& texture, const Rect& rect, bool rotated, const Vec2& offset,
                                   const Size& originalSize);
    // Null (with a log line) when the texture is null or the rectangle is empty or reaches outside it.
    bool init(const Ref<Texture>& texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

private:
    Ref<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace keel
