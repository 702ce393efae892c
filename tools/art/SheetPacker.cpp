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

bool tryPack(const std::vector<std::pair<std::string, keel::Image>>& pictures, int width, int height,
             std::vector<stbrp_rect>& rects)
{
    rects.assign(pictures.size(), stbrp_rect{});
    for (size_t i = 0; i < pictures.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = pictures[i].second.width + SheetPacker::PADDING;
        rects[i].h = pictures[i].second.height + SheetPacker::PADDING;
    }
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

bool SheetPacker::pack(const std::vector<std::pair<std::string, keel::Image>>& pictures)
{
    // Candidate sizes by area, wide before tall.
    std::vector<std::pair<int, int>> sizes;
    for (int w = 64; w <= MAX_SIDE; w *= 2) {
        for (int h = 64; h <= w; h *= 2) {
            sizes.emplace_back(w, h);
        }
    }
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        return static_cast<long>(a.first) * a.second < static_cast<long>(b.first) * b.second;
    });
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
        texture_.premultiplied = true;
        texture_.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4U, 0);
        frames_.clear();
        for (const stbrp_rect& r : rects) {
            const auto& [name, image] = pictures[static_cast<size_t>(r.id)];
            const int fx = r.x + PADDING / 2 + PADDING / 2;
            const int fy = r.y + PADDING / 2 + PADDING / 2;
            // The picture and a one-pixel rim of its own edge pixels around it.
            for (int y = -1; y <= image.height; ++y) {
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
            frames_.push_back({name, fx, fy, image.width, image.height});
        }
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
        entry["frame"] = keel::Value("{" + pair(f.x, f.y) + "," + pair(f.width, f.height) + "}");
        entry["offset"] = keel::Value(pair(0, 0));
        entry["rotated"] = keel::Value(false);
        entry["sourceColorRect"] = keel::Value("{" + pair(0, 0) + "," + pair(f.width, f.height) + "}");
        entry["sourceSize"] = keel::Value(pair(f.width, f.height));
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
