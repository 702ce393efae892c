// Stand-ins for the game's pictures while the generated content lacks them: plain, one-coloured
// pictures at the sizes of the picture manifest (content/art/pictures.txt), written as files
// into a folder that is searched before the content. A picture the content already has (as a
// file, or in its generated sprite sheet) gets no stand-in, so tests run on the real pictures
// as soon as they are built.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestPictures.h"
#include "core/Color.h"
#include "core/Size.h"
#include "render/ImageCodec.h"

namespace halyard_test {

struct ManifestPicture {
    keel::Size size;
    std::string sheet;  // empty for a file of its own
};

namespace detail {

// Every name a manifest line stands for: each "{k=a..b}" repeats it for a to b.
inline std::vector<std::string> expandNames(const std::string& pattern)
{
    const size_t open = pattern.find('{');
    const size_t close = pattern.find('}', open);
    const size_t range = pattern.find("..", open);
    const size_t equals = pattern.find('=', open);
    if (open == std::string::npos || close == std::string::npos || range > close || equals > close) {
        return {pattern};
    }
    const int from = std::stoi(pattern.substr(equals + 1, range - equals - 1));
    const int to = std::stoi(pattern.substr(range + 2, close - range - 2));
    const std::string key = pattern.substr(open + 1, equals - open - 1);
    std::vector<std::string> names;
    for (int i = from; i <= to; ++i) {
        std::string name = pattern.substr(0, open) + std::to_string(i) + pattern.substr(close + 1);
        // Later uses of the key ("{k}") take the same value.
        for (size_t at = name.find("{" + key + "}"); at != std::string::npos; at = name.find("{" + key + "}")) {
            name.replace(at, key.size() + 2, std::to_string(i));
        }
        for (std::string& expanded : expandNames(name)) {
            names.push_back(std::move(expanded));
        }
    }
    return names;
}

}  // namespace detail

// Name → size and sheet of every picture of the manifest.
inline std::map<std::string, ManifestPicture> readPictureManifest()
{
    std::map<std::string, ManifestPicture> pictures;
    std::ifstream in(std::string(HALYARD_TEST_FIXTURES) + "/../../content/art/pictures.txt");
    std::string line;
    std::string sheet;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        std::string size;
        if (!(words >> name) || name[0] == '#') {
            continue;
        }
        if (name == "sheet") {
            words >> sheet;
            continue;
        }
        if (name == "file") {
            sheet.clear();
            continue;
        }
        words >> size;
        const size_t x = size.find('x');
        if (x == std::string::npos) {
            continue;
        }
        const keel::Size pixels(std::stof(size.substr(0, x)), std::stof(size.substr(x + 1)));
        for (const std::string& expanded : detail::expandNames(name)) {
            pictures[expanded] = ManifestPicture{pixels, sheet};
        }
    }
    return pictures;
}

// Whether the generated content has the picture (its file, or the sheet it is packed into).
inline bool contentHasPicture(const std::string& name, const ManifestPicture& picture)
{
    const std::string resources = std::string(HALYARD_RESOURCES) + "/";
    if (!picture.sheet.empty()) {
        return std::filesystem::exists(resources + picture.sheet + ".plist");
    }
    return std::filesystem::exists(resources + name);
}

// A colour of its own for each name, so pictures can be told apart in a capture.
inline keel::Rgba standInColor(const std::string& name)
{
    const size_t hash = std::hash<std::string>{}(name);
    return keel::Rgba(static_cast<uint8_t>(64 + hash % 160), static_cast<uint8_t>(64 + (hash >> 8) % 160),
                      static_cast<uint8_t>(64 + (hash >> 16) % 160), 255);
}

// Writes a stand-in into `folder` for each of `names` (manifest names) that the content lacks,
// in its own colour unless `colors` gives one. A name the manifest lacks fails the test.
inline void writeStandInPictures(const keel::test::TempDir& folder, const std::vector<std::string>& names,
                                 const std::map<std::string, keel::Rgba>& colors = {})
{
    static const std::map<std::string, ManifestPicture> manifest = readPictureManifest();
    ASSERT_FALSE(manifest.empty()) << "the picture manifest could not be read";
    for (const std::string& name : names) {
        const auto found = manifest.find(name);
        ASSERT_NE(found, manifest.end()) << name << " is not in the picture manifest";
        if (contentHasPicture(name, found->second)) {
            continue;
        }
        const auto color = colors.find(name);
        const keel::Image image = keel::test::solidImage(static_cast<int>(found->second.size.width),
                                                         static_cast<int>(found->second.size.height),
                                                         color != colors.end() ? color->second : standInColor(name));
        folder.write(name, "");  // makes the sub-folders
        ASSERT_TRUE(keel::ImageCodec::savePng(image, folder.file(name))) << name;
    }
}

}  // namespace halyard_test
