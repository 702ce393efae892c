// An off-screen target of a fixed size in pixels: a node drawn into it (with its children)
// through SDL's software renderer, kept as an Image, and saved as a PNG with alpha into the
// writable directory. The target starts fully transparent; one pixel is one design unit.
// Drawing in node space puts the node's own bottom-left corner at the target's bottom-left,
// so the node's point (x, y) is pixel column x, row height − 1 − y of the picture.
#pragma once

#include <string>

#include "core/AffineTransform.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "render/DrawList.h"
#include "render/Image.h"
#include "render/Texture.h"

namespace keel {

class Node;

class RenderTexture : public Object {
public:
    // Null (with a log line) for a size outside 1 … the image limits.
    static Ref<RenderTexture> create(int width, int height);
    bool init(int width, int height);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }

    // Clears the target to transparent black.
    void clear();
    // Draws the node over what the target holds, in the node's own space (see above).
    // Does not take ownership of the node.
    void renderInNodeSpace(Node* node);
    // Draws the node over what the target holds, mapped by the given transform (node's parent
    // space → target pixels, y up).
    void render(Node* node, const AffineTransform& parentToTarget);

    // The picture: premultiplied RGBA, rows top to bottom.
    const Image& getImage() const { return image_; }
    // The picture as a texture, to be drawn by a sprite.
    Ref<Texture> makeTexture() const;
    // Saves a PNG with alpha under the writable directory (a plain relative name such as
    // "Node.png"); false with a log line for an unsafe name or a failed write.
    bool saveToFile(const std::string& fileName) const;
    // The path saveToFile writes for the name.
    static std::string pathFor(const std::string& fileName);

private:
    int width_ = 0;
    int height_ = 0;
    Image image_;
};

}  // namespace keel
