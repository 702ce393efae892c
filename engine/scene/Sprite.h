// A node that shows one picture: a texture, a rectangle of it, or a sprite frame. Its content
// size is the picture's original (untrimmed) size and its anchor is the centre; the trimmed
// part is drawn where the frame's offset puts it. Each visit emits one quad (two triangles)
// into the draw list at the sprite's place in the draw order, tinted by its displayed colour
// and opacity. A sprite without a picture is valid and draws nothing. The sprite holds its
// texture and frame.
#pragma once

#include <string>

#include "render/DrawList.h"
#include "scene/Node.h"
#include "scene/SpriteFrame.h"

namespace keel {

class Sprite : public Node {
public:
    // No picture yet.
    static Ref<Sprite> create();
    // A picture file through the texture cache; null when it cannot be loaded.
    static Ref<Sprite> create(const std::string& file);
    static Ref<Sprite> createWithTexture(const Ref<Texture>& texture);
    static Ref<Sprite> createWithTexture(const Ref<Texture>& texture, const Rect& rect, bool rotated = false);
    static Ref<Sprite> createWithFrame(const Ref<SpriteFrame>& frame);
    // From the sprite-frame cache; null when it has no such frame.
    static Ref<Sprite> createWithFrameName(const std::string& name);

    bool init() override;
    // Each returns false when the picture is unusable, leaving the sprite a valid empty node.
    bool initWithFile(const std::string& file);
    bool initWithTexture(const Ref<Texture>& texture);
    bool initWithTexture(const Ref<Texture>& texture, const Rect& rect, bool rotated);
    bool initWithFrame(const Ref<SpriteFrame>& frame);
    bool initWithFrameName(const std::string& name);

    // --- the picture -----------------------------------------------------------------
    // Shows the whole texture (null: nothing).
    void setTexture(const Ref<Texture>& texture);
    Texture* getTexture() const { return texture_.get(); }
    // A rectangle of the current texture (pixels, y down), untrimmed.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    // Offset of the trimmed picture's centre from the content's centre (design units, y up).
    const Vec2& getOffsetPosition() const { return offset_; }

    void setFrame(const Ref<SpriteFrame>& frame);
    // From the sprite-frame cache; logs and keeps the current picture when it has none.
    void setFrame(const std::string& name);
    // The picture shown now, as a frame.
    Ref<SpriteFrame> getFrame() const;
    bool showsFrame(const SpriteFrame* frame) const;

    // Mirrors the picture about the content's vertical (horizontal) centre line.
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // Premultiplied alpha by default (textures are premultiplied on load).
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The quad in the node's own space: positions and texture coordinates of the bottom-left,
    // bottom-right, top-left and top-right corners (colours left white). Other nodes that
    // draw a sprite's picture (progress timers) build on it.
    void getLocalQuad(Vertex (&quad)[4]) const;

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;
    // The picture is centred in the content: a new size moves the quad.
    void setContentSize(const Size& size) override;

private:
    void showPicture(const Ref<Texture>& texture, const Rect& rect, bool rotated, const Vec2& offset,
                     const Size& untrimmed);

    Ref<Texture> texture_;
    Ref<SpriteFrame> frame_;  // the last frame set, if the picture still is that frame
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    // getLocalQuad's answer, kept for the visits to come while the picture, the flips and the
    // content size stay the same: the corners' extent (bl, br, tl, tr span x0..x1 and y0..y1)
    // and each corner's texture coordinates, in as few bytes as a visit can read.
    float localX0_ = 0.0F;
    float localY0_ = 0.0F;
    float localX1_ = 0.0F;
    float localY1_ = 0.0F;
    float localU_[4] = {};
    float localV_[4] = {};
    bool localQuadStale_ = true;
};

}  // namespace keel
