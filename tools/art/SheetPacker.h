// Packs pictures into one sprite sheet with stb_rect_pack: the smallest texture (sides powers
// of two, at most 4096) that holds them all, each picture 2 pixels from its neighbours with
// its edge pixels repeated into that gap, so filtering a scaled frame never pulls in a
// neighbour. A picture's transparent border is trimmed away (all but one transparent pixel,
// so its edge still fades to nothing when filtered); its frame keeps the picture's size and
// where the trimmed part lies in it, so a sprite draws it exactly where the whole would be.
// The frame list is the property list the engine's sprite-frame cache reads.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/Value.h"
#include "render/Image.h"

namespace halyard::tools {

class SheetPacker {
public:
    static constexpr int MAX_SIDE = 4096;
    static constexpr int PADDING = 2;

    struct Frame {
        std::string name;
        int x = 0;  // the trimmed picture in the texture
        int y = 0;
        int width = 0;
        int height = 0;
        int left = 0;  // where it lies in the whole picture (rows from the top)
        int top = 0;
        int sourceWidth = 0;  // the whole picture
        int sourceHeight = 0;
    };

    // Packs the pictures (name, premultiplied image); false when they do not fit 4096 × 4096.
    bool pack(const std::vector<std::pair<std::string, keel::Image>>& pictures);

    const keel::Image& texture() const { return texture_; }
    const std::vector<Frame>& frames() const { return frames_; }
    // The sheet's property list, naming `textureFile` (beside the sheet) as its texture.
    keel::Value plist(const std::string& textureFile) const;

private:
    keel::Image texture_;
    std::vector<Frame> frames_;
};

}  // namespace halyard::tools
