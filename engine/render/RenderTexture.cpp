/*
 * Keeps a picture in main memory and rebuilds it on every render: the old pixels go into a draw
 * list as one quad, the node adds its own drawing on top, and the software renderer's result
 * replaces the picture. Saving and makeTexture read those same pixels. init has to succeed first,
 * because it sets the size that clear and render rely on.
 */
#include "render/RenderTexture.h"

#include <algorithm>

#include "core/Log.h"
#include "io/Files.h"
#include "render/ImageCodec.h"
#include "render/Texture.h"
#include "render/sdl/OffscreenCapture.h"
#include "scene/Node.h"

namespace keel {

Ref<RenderTexture> RenderTexture::create(int width, int height)
{
    return makeObject<RenderTexture>(width, height);
}

bool RenderTexture::init(int width, int height)
{
    if (!ImageLimits().allows(width, height)) {
        log("RenderTexture: a target of %d x %d is out of range", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    clear();
    return true;
}

void RenderTexture::clear()
{
    image_.width = width_;
    image_.height = height_;
    image_.premultiplied = true;
    // Four bytes a pixel, widened to size_t before multiplying so that int cannot overflow: a 2 x
    // 3 target takes 24 bytes.
    image_.rgba.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4U, 0);
}

void RenderTexture::renderInNodeSpace(Node* node)
{
    if (node == nullptr) {
        return;
    }
    // The parent transform that cancels the node's own placement: node space = target space.
    render(node, node->getParentToNodeTransform());
}

void RenderTexture::render(Node* node, const AffineTransform& parentToTarget)
{
    if (node == nullptr) {
        return;
    }
    DrawList list;
    // What the target already holds goes first, as one quad of its own picture.
    const bool empty = std::all_of(image_.rgba.begin(), image_.rgba.end(), [](uint8_t b) { return b == 0; });
    Ref<Texture> held = empty ? nullptr : Texture::create(image_, "");
    if (held) {
        Vertex quad[4];
        const float w = static_cast<float>(width_);
        const float h = static_cast<float>(height_);
        // Positions run y up but rows run top to bottom, so the bottom edge (y = 0) takes v = 1
        // and the top edge v = 0; swapped, the held picture would turn over with each render.
        quad[0] = {Vec2(0, 0), Rgba(), 0.0F, 1.0F};
        quad[1] = {Vec2(w, 0), Rgba(), 1.0F, 1.0F};
        quad[2] = {Vec2(0, h), Rgba(), 0.0F, 0.0F};
        quad[3] = {Vec2(w, h), Rgba(), 1.0F, 0.0F};
        list.addQuad(held, BlendFunc::alphaPremultiplied(), quad);
    }
    node->visit(list, parentToTarget, 255, Rgb::white());
    // The clear is transparent because the earlier content is already in the list.
    image_ = OffscreenCapture::render(list, width_, height_, 1.0F, Rgba(0, 0, 0, 0));
}

Ref<Texture> RenderTexture::makeTexture() const
{
    return Texture::create(image_, "");
}

std::string RenderTexture::pathFor(const std::string& fileName)
{
    return Files::getInstance()->getWritableDir() + fileName;
}

bool RenderTexture::saveToFile(const std::string& fileName) const
{
    if (!Files::isSafeRelativeName(fileName)) {
        log("RenderTexture: \"%s\" is not a plain name under the writable directory; not saved", fileName.c_str());
        return false;
    }
    const std::vector<uint8_t> png = ImageCodec::encodePng(image_);
    // When encoding yields no bytes the write is skipped, so a file already there is left alone.
    if (png.empty() || !Files::getInstance()->writeAtomically(pathFor(fileName), png.data(), png.size())) {
        log("RenderTexture: could not save \"%s\"", fileName.c_str());
        return false;
    }
    return true;
}

}  // namespace keel
