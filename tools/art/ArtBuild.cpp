/*
 * Turns the picture manifest and the palette into the game's image files: single PNG or JPEG
 * pictures, fonts, and packed sheets with their plists. load() must succeed first, since the later
 * steps rely on the names and recipes it has checked. The work is divided into parts by a split
 * that depends only on the manifest and the number of parts, so each part can be drawn by a run of
 * its own. runIfChanged() skips a part whose recorded digest and files are still there, and
 * otherwise calls run(), which holds its results in memory and writes them only once nothing has
 * failed. Messages from all these steps gather in errors_.
 */
#include "ArtBuild.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <jpeglib.h>

#include "Canvas.h"
#include "Recipes.h"
#include "SheetPacker.h"
#include "core/Sha256.h"
#include "io/Files.h"
#include "io/PlistWriter.h"
#include "render/ImageCodec.h"

namespace halyard::tools {

namespace {

constexpr int JPEG_QUALITY = 90;

bool endsWith(const std::string& s, const std::string& tail)
{
    // The length is compared first because the subtraction would wrap round for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One written file, in memory until the run is sure of everything.
struct Output {
    std::string name;  // relative to the resources
    std::vector<uint8_t> bytes;
};

}  // namespace

// Reads the key as comma-separated 32-bit words, exactly as many as the key holds. Base 0 lets
// each word be decimal, hexadecimal with 0x or octal with a leading 0, so 16, 0x10 and 020 are the
// same word.
std::optional<keel::PvrCcz::Key> parseKey(const std::string& text)
{
    keel::PvrCcz::Key key{};
    std::istringstream in(text);
    std::string part;
    size_t i = 0;
    while (std::getline(in, part, ',')) {
        char* end = nullptr;
        const unsigned long long v = std::strtoull(part.c_str(), &end, 0);
        // The index is tested before key[i] is written. An empty part needs its own test, as
        // strtoull stops where it began and the end pointer would match; text after the number, as
        // in "12x", leaves the pointer short. A number too large for strtoull comes back as its
        // maximum and fails the last test.
        if (i >= key.size() || part.empty() || end != part.c_str() + part.size() || v > 0xffffffffULL) {
            return std::nullopt;
        }
        key[i++] = static_cast<uint32_t>(v);
    }
    if (i != key.size()) {
        return std::nullopt;
    }
    return key;
}

std::string inputDigest(const std::vector<std::string>& files, const std::string& extra)
{
    // Files "ab" and "c" give "2:ab" and "1:c" on lines of their own, while "a" and "bc" give
    // "1:a" and "2:bc". The order of the files counts, so callers must keep it the same between
    // runs.
    std::string all;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes = in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
        // Each file as its length and bytes (or its name when it cannot be read), so no two
        // different inputs run together into the same text.
        all += in ? std::to_string(bytes.size()) + ":" + bytes : "missing:" + file;
        all += '\n';
    }
    return keel::sha256Hex(all + extra);
}

std::vector<uint8_t> encodeJpeg(const keel::Image& image, int quality)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3U);
    for (size_t p = 0, q = 0; p < image.rgba.size(); p += 4, q += 3) {
        // JPEG has no alpha, so straight colour is laid over black: 200 at alpha 128 becomes 200 *
        // 128 / 255 = 100.
        const uint8_t a = image.rgba[p + 3];
        for (size_t c = 0; c < 3; ++c) {
            // Opaque pictures: premultiplied colour over black is the colour itself.
            rgb[q + c] = image.premultiplied ? image.rgba[p + c] : static_cast<uint8_t>(image.rgba[p + c] * a / 255);
        }
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before the compressor is created, which may already
    // report through it. The standard handler ends the process on a fatal error, so no failure
    // comes back to this function.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and replaces it as it grows. The pointer and size are final
    // only after jpeg_finish_compress, and the buffer is then ours to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are derived from the input colour space, so that is set before this call.
    // Quality and optimised coding come after it, because it would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * static_cast<size_t>(image.width) * 3U];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

ArtBuild::ArtBuild(std::string contentDir, std::string resourcesDir, std::optional<keel::PvrCcz::Key> key)
    : contentDir_(std::move(contentDir)), resourcesDir_(std::move(resourcesDir)), key_(key)
{}

bool ArtBuild::load()
{
    errors_.clear();
    const bool manifestOk = manifest_.load(contentDir_ + "/art/pictures.txt");
    // The palette is loaded even when the manifest failed, so one run shows the messages of both
    // files.
    const bool paletteOk = palette_.load(contentDir_ + "/art/palette.txt");
    errors_.insert(errors_.end(), manifest_.errors().begin(), manifest_.errors().end());
    errors_.insert(errors_.end(), palette_.errors().begin(), palette_.errors().end());
    if (!manifestOk) {
        return false;
    }
    const auto& table = recipes();
    for (const ManifestEntry& e : manifest_.entries()) {
        // Fonts are drawn by drawFont and not looked up in the recipe table, so they are tested
        // first. The checks in this chain are what later lets run() look up a recipe without a
        // test and cut four characters off a font's name.
        if (e.recipe == "font") {
            if (!e.sheet.empty() || !endsWith(e.name, ".txt")) {
                errors_.push_back(contentDir_ + "/art/pictures.txt:" + std::to_string(e.line) +
                                  ": a font is a file of its own named .txt");
            }
        } else if (table.count(e.recipe) == 0) {
            errors_.push_back(contentDir_ + "/art/pictures.txt:" + std::to_string(e.line) + ": unknown recipe \"" +
                              e.recipe + "\"");
        } else if (e.sheet.empty() && !endsWith(e.name, ".png") && !endsWith(e.name, ".jpg")) {
            errors_.push_back(contentDir_ + "/art/pictures.txt:" + std::to_string(e.line) + ": \"" + e.name +
                              "\" must end in .png or .jpg");
        } else if (!e.sheet.empty() && !endsWith(e.name, ".png")) {
            errors_.push_back(contentDir_ + "/art/pictures.txt:" + std::to_string(e.line) +
                              ": a sheet frame's name ends in .png");
        }
        // Kept out of the chain above so that it covers every kind of entry: the name is later
        // joined to the resources folder to make the path that is written.
        if (!keel::Files::isSafeRelativeName(e.name)) {
            errors_.push_back(contentDir_ + "/art/pictures.txt:" + std::to_string(e.line) + ": \"" + e.name +
                              "\" is not a plain relative name");
        }
    }
    return errors_.empty() && paletteOk;
}

std::vector<std::vector<std::string>> ArtBuild::units(int parts) const
{
    // A unit is a sheet or a file; its weight the pixels it draws (a ground costs more).
    std::vector<std::pair<std::string, long>> work;
    // Maps a unit to its place in work, so the frames of a sheet add up in one item even when
    // other entries stand between them, and work keeps the manifest's order.
    std::map<std::string, size_t> at;
    for (const ManifestEntry& e : manifest_.entries()) {
        const std::string unit = e.sheet.empty() ? e.name : e.sheet;
        long weight = static_cast<long>(e.width) * e.height;
        if (e.recipe == "ground" || e.recipe == "world_map" || e.recipe == "splash") {
            weight *= 3;
        }
        if (at.count(unit) == 0) {
            at[unit] = work.size();
            work.emplace_back(unit, 0);
        }
        work[at[unit]].second += weight;
    }
    // Heaviest first, each to the part with the least so far: weights 90, 60, 50 and 40 over two
    // parts give 90 + 40 and 60 + 50. The stable sort keeps equal weights in manifest order, and
    // min_element takes the first of equal loads, so every call splits alike. outputNames() and
    // run() depend on that to mean the same files by the same index.
    std::stable_sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // There is at least one part, even for a count of zero or less. With more parts than units,
    // some stay empty.
    std::vector<std::vector<std::string>> out(static_cast<size_t>(std::max(1, parts)));
    std::vector<long> load(out.size(), 0);
    for (const auto& [unit, weight] : work) {
        const size_t least = static_cast<size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        out[least].push_back(unit);
        load[least] += weight;
    }
    return out;
}

std::vector<std::string> ArtBuild::outputNames(int index, int parts) const
{
    std::vector<std::string> names;
    const auto shares = units(parts);
    if (index < 0 || index >= static_cast<int>(shares.size())) {
        return names;
    }
    for (const std::string& unit : shares[static_cast<size_t>(index)]) {
        // The first matching entry is enough, since all frames of a sheet end up in the same two
        // files. The names listed here must match those run() writes, or runIfChanged() would look
        // for the wrong files.
        const auto entry = std::find_if(manifest_.entries().begin(), manifest_.entries().end(),
                                        [&](const ManifestEntry& e) { return e.name == unit || e.sheet == unit; });
        if (entry == manifest_.entries().end()) {
            continue;
        }
        if (!entry->sheet.empty()) {
            names.push_back(unit + ".plist");
            names.push_back(unit + ".pvr.ccz");
        } else {
            names.push_back(unit);
            if (entry->recipe == "font") {
                // Drops the four characters of ".txt", which load() has required: "a.txt" has its
                // page in "a.png".
                names.push_back(unit.substr(0, unit.size() - 4) + ".png");
            }
        }
    }
    return names;
}

bool ArtBuild::runIfChanged(int index, int parts, const std::string& digest, const std::string& digestFile, bool& drawn)
{
    drawn = false;
    std::string recorded;
    // A digest file that is missing or cannot be read leaves recorded empty.
    std::getline(std::ifstream(digestFile) >> std::ws, recorded);
    const auto outputs = outputNames(index, parts);
    const bool present = std::all_of(outputs.begin(), outputs.end(), [this](const std::string& name) {
        return std::filesystem::exists(resourcesDir_ + "/" + name);
    });
    // all_of is true for an empty list, so emptiness is tested on its own: a part that does not
    // exist goes on to run(), which reports it, instead of passing as up to date.
    if (!outputs.empty() && present && recorded == digest) {
        return true;
    }
    std::error_code ignored;
    // The old digest goes before anything is drawn and the new one is written last. A run that
    // fails or is cut short in between leaves no record, so the next one draws again instead of
    // accepting a mix of old and new files.
    std::filesystem::remove(digestFile, ignored);
    drawn = true;
    if (!run(index, parts)) {
        return false;
    }
    const std::string line = digest + "\n";
    if (!keel::Files::getInstance()->writeAtomically(digestFile, line.data(), line.size())) {
        errors_.push_back(digestFile + ": cannot be written");
        return false;
    }
    return true;
}

bool ArtBuild::run(int index, int parts)
{
    const auto shares = units(parts);
    if (index < 0 || index >= static_cast<int>(shares.size())) {
        errors_.push_back("part " + std::to_string(index) + " of " + std::to_string(parts) + " does not exist");
        return false;
    }
    ArtContext context(palette_, resourcesDir_);
    const auto& table = recipes();
    std::vector<Output> outputs;
    for (const std::string& unit : shares[static_cast<size_t>(index)]) {
        std::vector<std::pair<std::string, keel::Image>> frames;
        bool isSheet = false;
        // Goes through the manifest in order, so a sheet's frames reach the packer in the order
        // they are listed.
        for (const ManifestEntry& e : manifest_.entries()) {
            const bool mine = e.sheet.empty() ? e.name == unit : e.sheet == unit;
            if (!mine) {
                continue;
            }
            isSheet = !e.sheet.empty();
            if (e.recipe == "font") {
                keel::Image page;
                std::string description;
                drawFont(e, context, page, description);
                const std::string pageName = e.name.substr(0, e.name.size() - 4) + ".png";
                outputs.push_back({e.name, std::vector<uint8_t>(description.begin(), description.end())});
                outputs.push_back({pageName, keel::ImageCodec::encodePng(page)});
                continue;
            }
            Canvas canvas(e.width, e.height);
            // load() has refused unknown recipes, so at() finds this one.
            table.at(e.recipe)(canvas, e, context);
            keel::Image image = canvas.toImage();
            if (isSheet) {
                frames.emplace_back(e.name, std::move(image));
            } else if (endsWith(e.name, ".jpg")) {
                outputs.push_back({e.name, encodeJpeg(image, JPEG_QUALITY)});
            } else {
                outputs.push_back({e.name, keel::ImageCodec::encodePng(image)});
            }
        }
        if (isSheet) {
            SheetPacker packer;
            if (!packer.pack(frames)) {
                errors_.push_back("sheet " + unit + ": its pictures do not fit one texture of " +
                                  std::to_string(SheetPacker::MAX_SIDE) + " x " +
                                  std::to_string(SheetPacker::MAX_SIDE));
                // Goes on with the other units, so that one run reports every sheet that does not
                // fit.
                continue;
            }
            // The plist names its texture without the folder: "ui/menu" gives "menu". Without a
            // slash, rfind returns npos, and adding 1 wraps to 0, which keeps the whole name.
            const std::string base = unit.substr(unit.rfind('/') + 1);
            outputs.push_back({unit + ".pvr.ccz", keel::PvrCcz::write(packer.texture(), key_)});
            const std::string plist = keel::PlistWriter::write(packer.plist(base + ".pvr.ccz"));
            outputs.push_back({unit + ".plist", std::vector<uint8_t>(plist.begin(), plist.end())});
        }
    }
    // Colours and drawing problems are collected once all units are drawn, so they are reported
    // together.
    for (const std::string& name : palette_.missing()) {
        errors_.push_back(contentDir_ + "/art/palette.txt: no colour \"" + name + "\"");
    }
    errors_.insert(errors_.end(), context.problems().begin(), context.problems().end());
    // This also sees messages left by earlier calls. Only load() clears them, so after a failure
    // run() keeps refusing to write until the manifest is loaded again.
    if (!errors_.empty()) {
        return false;
    }
    // A pass of its own before the first write, so one empty result keeps every file of the part
    // from being replaced.
    for (const Output& o : outputs) {
        if (o.bytes.empty()) {
            errors_.push_back(o.name + ": nothing to write");
            return false;
        }
    }
    keel::Files* files = keel::Files::getInstance();
    // Each file is replaced as a whole, but the set is not: a failure here leaves the files
    // already written in place.
    for (const Output& o : outputs) {
        const std::string path = resourcesDir_ + "/" + o.name;
        if (!keel::Files::createDirectories(path.substr(0, path.rfind('/'))) ||
            !files->writeAtomically(path, o.bytes.data(), o.bytes.size())) {
            errors_.push_back(path + ": cannot be written");
            return false;
        }
    }
    return true;
}

}  // namespace halyard::tools
