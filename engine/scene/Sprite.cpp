/*
 * Shows a rectangle of a texture as one quad, taking account of trimmed margins, rotated storage
 * and flips. The ways of choosing a picture all lead to showPicture(), which stores the region,
 * sets the content size and marks the cached quad stale. Changing the size or a flip marks it
 * stale too. draw() rebuilds the local corners and texture coordinates through getLocalQuad() only
 * when they are stale, then applies the world transform and tint on each call.
 */
#include "scene/Sprite.h"

#include <algorithm>
#include <utility>

#include "core/Log.h"
#include "render/TextureCache.h"
#include "scene/SpriteFrameCache.h"

namespace keel {

Ref<Sprite> Sprite::create()
{
    return makeObject<Sprite>();
}

Ref<Sprite> Sprite::create(const std::string& file)
{
    Ref<Sprite> sprite = create();
    // When initialising fails the new sprite is dropped and the caller gets null, not an empty
    // sprite; the other factories that take a picture do the same.
    return sprite->initWithFile(file) ? sprite : nullptr;
}

Ref<Sprite> Sprite::createWithTexture(const Ref<Texture>& texture)
{
    Ref<Sprite> sprite = create();
    return sprite->initWithTexture(texture) ? sprite : nullptr;
}

Ref<Sprite> Sprite::createWithTexture(const Ref<Texture>& texture, const Rect& rect, bool rotated)
{
    Ref<Sprite> sprite = create();
    return sprite->initWithTexture(texture, rect, rotated) ? sprite : nullptr;
}

Ref<Sprite> Sprite::createWithFrame(const Ref<SpriteFrame>& frame)
{
    Ref<Sprite> sprite = create();
    return sprite->initWithFrame(frame) ? sprite : nullptr;
}

Ref<Sprite> Sprite::createWithFrameName(const std::string& name)
{
    Ref<Sprite> sprite = create();
    return sprite->initWithFrameName(name) ? sprite : nullptr;
}

bool Sprite::init()
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5F, 0.5F));
    return true;
}

bool Sprite::initWithFile(const std::string& file)
{
    Texture* texture = TextureCache::getInstance()->addImage(file);
    if (texture == nullptr) {
        return false;  // the cache logged it
    }
    return initWithTexture(texture);
}

bool Sprite::initWithTexture(const Ref<Texture>& texture)
{
    if (texture == nullptr) {
        log("Sprite: no texture");
        return false;
    }
    const Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0.0F, 0.0F, size.width, size.height), false);
}

bool Sprite::initWithTexture(const Ref<Texture>& texture, const Rect& rect, bool rotated)
{
    // Made only to let SpriteFrame::create() accept or refuse the texture and rectangle. It is not
    // kept: frame_ stays null and getFrame() builds one on request.
    Ref<SpriteFrame> frame = SpriteFrame::create(texture, rect, rotated, Vec2(), rect.size);
    if (!frame) {
        return false;
    }
    showPicture(texture, rect, rotated, Vec2(), rect.size);
    return true;
}

bool Sprite::initWithFrame(const Ref<SpriteFrame>& frame)
{
    if (frame == nullptr) {
        log("Sprite: no sprite frame");
        return false;
    }
    setFrame(frame);
    return true;
}

bool Sprite::initWithFrameName(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->findFrame(name);
    if (frame == nullptr) {
        log("Sprite: no sprite frame \"%s\"", name.c_str());
        return false;
    }
    return initWithFrame(frame);
}

void Sprite::showPicture(const Ref<Texture>& texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& untrimmed)
{
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    localQuadStale_ = true;
    // The new picture need not come from a frame object; setFrame() stores its own again after
    // this call.
    frame_ = nullptr;
    setContentSize(untrimmed);
}

void Sprite::setTexture(const Ref<Texture>& texture)
{
    // Null removes the picture and shrinks the content size to zero; a sprite without a texture is
    // left as it is.
    if (texture == nullptr) {
        if (texture_) {
            showPicture(nullptr, Rect(), false, Vec2(), Size());
        }
        return;
    }
    const Size size = texture->getContentSize();
    const Rect whole(0.0F, 0.0F, size.width, size.height);
    // The content size is compared as well, so a sprite resized by setContentSize() goes on to get
    // the texture's size back.
    if (texture == texture_.get() && rect_ == whole && !rotated_ && offset_ == Vec2() && getContentSize() == size) {
        return;  // already showing all of it
    }
    showPicture(texture, whole, false, Vec2(), size);
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    // Keeps the texture but resets the trim offset, so the region sits centred: one 20 wide in an
    // untrimmed width of 30 leaves 5 on each side.
    showPicture(texture_.get(), rect, rotated, Vec2(), untrimmedSize);
}

void Sprite::setFrame(const Ref<SpriteFrame>& frame)
{
    if (frame == nullptr || frame == frame_.get()) {
        return;
    }
    // showPicture() clears frame_, so the new frame is held here and stored only afterwards;
    // stored earlier, it would be lost.
    Ref<SpriteFrame> keep(frame);
    showPicture(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(),
                frame->getOriginalSize());
    frame_ = std::move(keep);
}

void Sprite::setFrame(const std::string& name)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->findFrame(name);
    // An unknown name leaves the present picture in place.
    if (frame == nullptr) {
        log("Sprite: no sprite frame \"%s\"", name.c_str());
        return;
    }
    setFrame(frame);
}

Ref<SpriteFrame> Sprite::getFrame() const
{
    if (frame_) {
        return frame_;
    }
    if (!texture_) {
        return nullptr;
    }
    // Built anew on each call and not stored, so two calls give different objects. The present
    // content size serves as the original size, including any change made by setContentSize().
    return SpriteFrame::create(texture_.get(), rect_, rotated_, offset_, getContentSize());
}

// Two frame objects with the same texture, rectangle, rotation and offset count as the same
// picture, which also covers sprites that hold no frame object. The original size is not compared.
bool Sprite::showsFrame(const SpriteFrame* frame) const
{
    if (frame == nullptr) {
        return false;
    }
    return frame == frame_.get() || (frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
                                     frame->isRotated() == rotated_ && frame->getOffset() == offset_);
}

void Sprite::setFlippedX(bool flipped)
{
    flippedX_ = flipped;
    localQuadStale_ = true;
}

void Sprite::setFlippedY(bool flipped)
{
    flippedY_ = flipped;
    localQuadStale_ = true;
}

// The quad is centred in the content size, so a new size moves its corners although the region
// keeps its own dimensions; the picture is not stretched.
void Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    localQuadStale_ = true;
}

// Corners are in the order bottom left, bottom right, top left, top right, in node space. draw()
// and its cache rely on this order.
void Sprite::getLocalQuad(Vertex (&quad)[4]) const
{
    const Size& content = getContentSize();
    // The offset shifts the trimmed region from the centre of the untrimmed size. With content 100
    // wide, a region of 60 and offset 5, x0 is 20 + 5 = 25 and x1 is 85.
    float x0 = (content.width - rect_.size.width) / 2.0F + offset_.x;
    float y0 = (content.height - rect_.size.height) / 2.0F + offset_.y;
    float x1 = x0 + rect_.size.width;
    float y1 = y0 + rect_.size.height;
    if (flippedX_) {
        // Mirrors about the middle of the content, so uneven margins change sides: 25 to 85 in a
        // width of 100 becomes 15 to 75. x0 remains the left edge, which is why the texture
        // coordinates are swapped separately below.
        const float mirroredLeft = content.width - x1;
        x1 = content.width - x0;
        x0 = mirroredLeft;
    }
    if (flippedY_) {
        const float mirroredBottom = content.height - y1;
        y1 = content.height - y0;
        y0 = mirroredBottom;
    }
    quad[0].position = Vec2(x0, y0);
    quad[1].position = Vec2(x1, y0);
    quad[2].position = Vec2(x0, y1);
    quad[3].position = Vec2(x1, y1);

    // Texture coordinates: v = 0 is the texture's top row.
    float u[4] = {0.0F, 1.0F, 0.0F, 1.0F};
    float v[4] = {1.0F, 1.0F, 0.0F, 0.0F};
    if (texture_) {
        const Size size = texture_->getContentSize();
        // rect_.size is the upright size of the picture. Stored rotated, a picture of 60 by 20
        // occupies 20 across and 60 down in the texture.
        const float wide = rotated_ ? rect_.size.height : rect_.size.width;
        const float high = rotated_ ? rect_.size.width : rect_.size.height;
        // Pixels become fractions of the texture: an origin of 32 in a width of 256 gives 0.125.
        const float left = rect_.origin.x / size.width;
        const float right = (rect_.origin.x + wide) / size.width;
        const float top = rect_.origin.y / size.height;
        const float bottom = (rect_.origin.y + high) / size.height;
        if (rotated_) {
            // Stored turned 90° clockwise: the picture's bottom edge runs down the region's left side.
            const float ru[4] = {left, left, right, right};
            const float rv[4] = {top, bottom, top, bottom};
            std::copy(ru, ru + 4, u);
            std::copy(rv, rv + 4, v);
        } else {
            const float pu[4] = {left, right, left, right};
            const float pv[4] = {bottom, bottom, top, top};
            std::copy(pu, pu + 4, u);
            std::copy(pv, pv + 4, v);
        }
    }
    // Flipping swaps what the mirrored corners show.
    if (flippedX_) {
        std::swap(u[0], u[1]);
        std::swap(v[0], v[1]);
        std::swap(u[2], u[3]);
        std::swap(v[2], v[3]);
    }
    if (flippedY_) {
        // Applied after the horizontal swap; with both flips set, each corner ends up with the
        // coordinates of the one diagonally opposite.
        std::swap(u[0], u[2]);
        std::swap(v[0], v[2]);
        std::swap(u[1], u[3]);
        std::swap(v[1], v[3]);
    }
    for (int i = 0; i < 4; ++i) {
        quad[i].u = u[i];
        quad[i].v = v[i];
        quad[i].color = Rgba(255, 255, 255, 255);
    }
}

void Sprite::draw(DrawList& list, const AffineTransform& nodeToWorld)
{
    const uint8_t alpha = getVisitOpacity();
    // Skips the quad when nothing would show, leaving the cache stale for a later call;
    // Node::draw() runs in either case.
    if (texture_ && alpha > 0 && rect_.size.width > 0.0F && rect_.size.height > 0.0F) {
        if (localQuadStale_) {
            Vertex local[4];
            getLocalQuad(local);
            // Corners 0 and 3 are diagonally opposite, so these two positions describe the whole
            // rectangle.
            localX0_ = local[0].position.x;
            localY0_ = local[0].position.y;
            localX1_ = local[3].position.x;
            localY1_ = local[3].position.y;
            for (int i = 0; i < 4; ++i) {
                localU_[i] = local[i].u;
                localV_[i] = local[i].v;
            }
            localQuadStale_ = false;
        }
        // Worked out on each call and not cached, because the inherited colour and opacity can
        // change without marking the quad stale.
        const Rgba color = vertexColor(getVisitColor(), alpha, blend_);
        // Each corner is transformed on its own, so the quad also follows a node that is turned or
        // skewed.
        const auto corner = [&](float x, float y, int i) {
            return Vertex{nodeToWorld.apply(Vec2(x, y)), color, localU_[i], localV_[i]};
        };
        const Vertex quad[4] = {corner(localX0_, localY0_, 0), corner(localX1_, localY0_, 1),
                                corner(localX0_, localY1_, 2), corner(localX1_, localY1_, 3)};
        list.addQuad(texture_.get(), blend_, quad);
    }
    Node::draw(list, nodeToWorld);
}

}  // namespace keel
