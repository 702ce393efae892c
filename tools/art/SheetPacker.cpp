/*
 * Trims each picture to what is visible, tries texture sizes from the smallest area up until
 * stb_rect_pack places them all, then copies the pixels and describes the result as a property
 * list. pack() replaces texture_ and frames_ together and only on success, so after a failure both
 * still hold the previous sheet. plist() reads just these two and therefore has to follow a
 * successful pack(). Throughout pack() a picture's index in the input ties its trimmed copy, its
 * trim and its rectangle together.
 */
#include "SheetPacker.h"

#include <algorithm>
#include <cstring>

#include <stb_rect_pack.h>

namespace halyard::tools {

namespace {

std::string pair(int a, int b)
{
    return "{" + std::to_string(a) + "," + std::to_string(b) + "}";
}

// n / 2 as the shortest decimal text ("3", "-1.5").
std::string half(int twice)
{
    std::string whole = std::to_string(twice / 2);
    if (twice % 2 == 0) {
        return whole;
    }
    // Integer division drops the sign when the whole part is 0, so it is put back by hand: -1
    // gives "-0.5", while -3 gives "-1.5" from its whole part -1.
    return (twice < 0 && twice / 2 == 0 ? "-" : "") + whole + ".5";
}

// True only if every picture found a place. The rectangles then hold the padded cells, counted
// from 0 in a target smaller than the texture by the padding; the caller adds the left and top
// margin.
bool tryPack(const std::vector<std::pair<std::string, keel::Image>>& pictures, int width, int height,
             std::vector<stbrp_rect>& rects)
{
    rects.assign(pictures.size(), stbrp_rect{});
    for (size_t i = 0; i < pictures.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = pictures[i].second.width + SheetPacker::PADDING;
        rects[i].h = pictures[i].second.height + SheetPacker::PADDING;
    }
    // One node per pixel of width is as many as the packer can need, so it does not run short. The
    // context points into this array, which must outlive the packing call.
    std::vector<stbrp_node> nodes(static_cast<size_t>(width));
    stbrp_context context;
    // The padding lies right of and below every picture; the texture keeps one more on the
    // left and top so every picture has it on all four sides.
    stbrp_init_target(&context, width - SheetPacker::PADDING, height - SheetPacker::PADDING, nodes.data(),
                      static_cast<int>(nodes.size()));
    stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BL_sortHeight);
    return stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1;
}

}  // namespace

namespace {

// The part of a picture that is not fully transparent, with one transparent pixel kept
// around it where the picture has one; a picture with nothing visible keeps one pixel.
struct Trim {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

Trim visiblePart(const keel::Image& image)
{
    // The bounds start inside out, so the first visible pixel sets all four, and x1 is still -1
    // afterwards if there was none.
    int x0 = image.width;
    int y0 = image.height;
    int x1 = -1;
    int y1 = -1;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = &image.rgba[static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4U];
        for (int x = 0; x < image.width; ++x) {
            // The fourth byte is alpha; even the faintest nonzero value counts as visible.
            if (row[static_cast<size_t>(x) * 4U + 3U] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {0, 0, std::min(1, image.width), std::min(1, image.height)};
    }
    // One pixel is added on each side but never beyond the picture: visible columns 5 to 9 of 12
    // become 4 to 10, 7 wide, while 0 to 11 stay as they are.
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(image.width - 1, x1 + 1);
    y1 = std::min(image.height - 1, y1 + 1);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

bool SheetPacker::pack(const std::vector<std::pair<std::string, keel::Image>>& whole)
{
    // Every picture trimmed to its visible part.
    std::vector<std::pair<std::string, keel::Image>> pictures;
    // Runs parallel to `pictures` and `whole`; the three must keep the same order, since a
    // rectangle's id indexes all of them.
    std::vector<Trim> trims;
    pictures.reserve(whole.size());
    for (const auto& [name, image] : whole) {
        const Trim t = visiblePart(image);
        keel::Image part;
        part.width = t.width;
        part.height = t.height;
        part.premultiplied = image.premultiplied;
        part.rgba.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4U);
        for (int y = 0; y < t.height; ++y) {
            // Copied row by row because the source rows have the whole picture's width and the
            // trimmed rows only their own.
            std::memcpy(&part.rgba[static_cast<size_t>(y) * static_cast<size_t>(t.width) * 4U],
                        &image.rgba[(static_cast<size_t>(t.top + y) * static_cast<size_t>(image.width) +
                                     static_cast<size_t>(t.left)) *
                                    4U],
                        static_cast<size_t>(t.width) * 4U);
        }
        pictures.emplace_back(name, std::move(part));
        trims.push_back(t);
    }
    // Candidate sizes by area, wide before tall.
    std::vector<std::pair<int, int>> sizes;
    for (int w = 64; w <= MAX_SIDE; w *= 2) {
        for (int h = 64; h <= w; h *= 2) {
            sizes.emplace_back(w, h);
        }
    }
    // A stable sort keeps the order made above among equal areas, the squarer first: 256 × 256,
    // then 512 × 128, then 1024 × 64.
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        return static_cast<long>(a.first) * a.second < static_cast<long>(b.first) * b.second;
    });
    // The padded cells' total is a lower bound that spares hopeless attempts; whether a size
    // really works is for tryPack to say. With no pictures it is 0, and the result is an empty 64
    // × 64 texture.
    long area = 0;
    for (const auto& p : pictures) {
        area += static_cast<long>(p.second.width + PADDING) * (p.second.height + PADDING);
    }
    std::vector<stbrp_rect> rects;
    for (const auto& [w, h] : sizes) {
        if (static_cast<long>(w) * h < area) {
            continue;
        }
        if (!tryPack(pictures, w, h, rects)) {
            continue;
        }
        texture_ = keel::Image();
        texture_.width = w;
        texture_.height = h;
        // The bytes are copied unchanged, so this holds only because the caller hands in
        // premultiplied pictures.
        texture_.premultiplied = true;
        texture_.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4U, 0);
        frames_.clear();
        for (const stbrp_rect& r : rects) {
            const auto& [name, image] = pictures[static_cast<size_t>(r.id)];
            // Shifts the picture by the whole padding: the cell at 0 puts it at 2, and for one 30
            // wide the next cell begins at 32 and its picture at 34, two pixels after the first
            // ends.
            const int fx = r.x + PADDING / 2 + PADDING / 2;
            const int fy = r.y + PADDING / 2 + PADDING / 2;
            // The picture and a one-pixel rim of its own edge pixels around it.
            for (int y = -1; y <= image.height; ++y) {
                // Clamping makes rows -1 and height repeat the first and last row, and the columns
                // likewise. Each rim is one pixel wide, so two neighbours fill the gap of 2
                // without overwriting each other.
                const int sy = std::clamp(y, 0, image.height - 1);
                for (int x = -1; x <= image.width; ++x) {
                    const int sx = std::clamp(x, 0, image.width - 1);
                    const int tx = fx + x;
                    const int ty = fy + y;
                    if (tx < 0 || ty < 0 || tx >= w || ty >= h) {
                        continue;
                    }
                    std::memcpy(
                        &texture_
                             .rgba[(static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)) * 4U],
                        &image.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(image.width) +
                                     static_cast<size_t>(sx)) *
                                    4U],
                        4);
                }
            }
            const Trim& t = trims[static_cast<size_t>(r.id)];
            const keel::Image& source = whole[static_cast<size_t>(r.id)].second;
            // The position and size leave out the rim. The source size has to come from `whole`,
            // as `pictures` holds only the trimmed copies.
            frames_.push_back({name, fx, fy, image.width, image.height, t.left, t.top, source.width, source.height});
        }
        // Makes the list independent of the input's order; from here on a frame's index no longer
        // matches its picture's.
        std::sort(frames_.begin(), frames_.end(), [](const Frame& a, const Frame& b) { return a.name < b.name; });
        return true;
    }
    return false;
}

keel::Value SheetPacker::plist(const std::string& textureFile) const
{
    keel::ValueMap frames;
    for (const Frame& f : frames_) {
        keel::ValueMap entry;
        // The offset runs from the whole picture's centre to the trimmed part's, y up; in
        // halves of a pixel where the trimmed margins differ by an odd number.
        const int twiceX = 2 * f.left + f.width - f.sourceWidth;
        // Twice the distance between the centres, which keeps it whole. With a source 10 wide,
        // left 2 and width 5, twiceX is 4 + 5 - 10 = -1, written "-0.5"; with a source 10 high,
        // top 1 and height 4, twiceY is 10 - 2 - 4 = 4, so "2" upwards.
        const int twiceY = f.sourceHeight - 2 * f.top - f.height;
        entry["frame"] = keel::Value("{" + pair(f.x, f.y) + "," + pair(f.width, f.height) + "}");
        entry["offset"] = keel::Value("{" + half(twiceX) + "," + half(twiceY) + "}");
        entry["rotated"] = keel::Value(false);
        entry["sourceColorRect"] = keel::Value("{" + pair(f.left, f.top) + "," + pair(f.width, f.height) + "}");
        entry["sourceSize"] = keel::Value(pair(f.sourceWidth, f.sourceHeight));
        // Keyed by name: pictures sharing a name would leave a single entry.
        frames[f.name] = keel::Value(std::move(entry));
    }
    keel::ValueMap metadata;
    metadata["format"] = keel::Value(2);
    metadata["textureFileName"] = keel::Value(textureFile);
    metadata["realTextureFileName"] = keel::Value(textureFile);
    metadata["size"] = keel::Value(pair(texture_.width, texture_.height));
    keel::ValueMap root;
    root["frames"] = keel::Value(std::move(frames));
    root["metadata"] = keel::Value(std::move(metadata));
    return keel::Value(std::move(root));
}

}  // namespace halyard::tools
