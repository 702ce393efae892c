// The contact sheet: every picture of the manifest as the resources hold it (decoded from its
// sheet or its file, so it shows what the game will load), each with its name and size, on a
// checkerboard that shows transparency.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <cairo.h>

#include "ArtBuild.h"
#include "Canvas.h"
#include "io/Files.h"
#include "render/ImageCodec.h"
#include "render/PvrCcz.h"

namespace halyard::tools {

namespace {

constexpr int HEADER = 36;
constexpr int LABEL_H = 34;  // below each picture: its name and size

// A premultiplied copy as a cairo surface (the caller destroys it).
cairo_surface_t* toSurface(const keel::Image& image)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4U;
            uint32_t r = image.rgba[at];
            uint32_t g = image.rgba[at + 1];
            uint32_t b = image.rgba[at + 2];
            const uint32_t a = image.rgba[at + 3];
            if (!image.premultiplied) {
                // Integer division rounds down, so a channel stays at or below its alpha, as
                // premultiplied pixels require: r 200 with a 128 gives 100.
                r = r * a / 255U;
                g = g * a / 255U;
                b = b * a / 255U;
            }
            // Packs the word in the order Canvas::toImage unpacks it.
            row[x] = (a << 24U) | (r << 16U) | (g << 8U) | b;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// "{{x,y},{w,h}}" → four numbers.
bool readFrame(const std::string& text, int out[4])
{
    int found = 0;
    for (size_t i = 0; i < text.size() && found < 4;) {
        if ((text[i] >= '0' && text[i] <= '9') || text[i] == '-') {
            size_t used = 0;
            // stoi reports in used how many characters the number took, so the scan goes on right
            // behind it: {{2,3},{64,48}} gives 2, 3, 64, 48. Fewer than four numbers make the
            // function return false.
            out[found++] = std::stoi(text.substr(i), &used);
            i += used;
        } else {
            ++i;
        }
    }
    return found == 4;
}

}  // namespace

// Works in four steps: decode the sheets, group the wanted entries into sections, measure the
// page, then paint and save it. A missing picture gets a mark and an entry in errors_ while the
// rest go on. Errors recorded in errors_ before the call also make the result false.
bool ArtBuild::contactSheet(const std::string& outFile, const std::string& only, double zoom)
{
    keel::Files* files = keel::Files::getInstance();
    files->setSearchPaths({resourcesDir_});
    // Sheets decoded once: texture and frame rectangles.
    struct Sheet {
        keel::Image texture;
        // The frame in the texture, then where it lies in the whole picture and its size.
        std::map<std::string, std::array<int, 8>> frames;
    };
    std::map<std::string, Sheet> sheets;
    for (const std::string& name : manifest_.sheets()) {
        Sheet& s = sheets[name];
        const keel::Files::Bytes bytes = files->readBytes(name + ".pvr.ccz");
        s.texture = keel::PvrCcz::read(bytes.data(), bytes.size(), name, key_);
        const keel::ValueMap plist = files->readValueMap(name + ".plist");
        const auto frames = plist.find("frames");
        if (frames == plist.end()) {
            errors_.push_back(resourcesDir_ + "/" + name + ".plist: no frames");
            // The sheet stays in the map without frames, so its pictures show up below as missing.
            continue;
        }
        for (const auto& [frameName, entry] : frames->second.asValueMap()) {
            int r[4];
            int placed[4];
            const keel::ValueMap& fields = entry.asValueMap();
            const auto f = fields.find("frame");
            const auto part = fields.find("sourceColorRect");
            const auto whole = fields.find("sourceSize");
            // sourceSize holds two numbers, so readFrame, which wants four, cannot read it. An
            // entry lacking one of the three fields is left out of frames and later counts as
            // missing.
            int size[2] = {0, 0};
            if (f != fields.end() && readFrame(f->second.asString(), r) && part != fields.end() &&
                readFrame(part->second.asString(), placed) && whole != fields.end() &&
                std::sscanf(whole->second.asString().c_str(), "{%d,%d}", &size[0], &size[1]) == 2) {
                // Indices 0 to 3 are the position and size in the texture, 4 and 5 the offset in
                // the whole picture, 6 and 7 the whole size.
                s.frames[frameName] = {r[0], r[1], r[2], r[3], placed[0], placed[1], size[0], size[1]};
            }
        }
    }
    // Sections: one per sheet, then the files. The whole sheet fits every picture into a
    // thumbnail of at most twice its size; a review of a few (`only`) shows them at `zoom`.
    int thumbW = 156;
    int thumbH = 116;
    double largest = 2.0;
    if (!only.empty()) {
        largest = zoom;
        thumbW = thumbH = 64;
        for (const ManifestEntry& e : manifest_.entries()) {
            if (e.name.find(only) != std::string::npos) {
                // The cells grow to the widest and highest matching picture at this zoom, kept
                // between 64 and 1024: at zoom 4 a width of 100 asks for 400, a width of 300 for
                // 1024.
                thumbW = std::max(thumbW, static_cast<int>(std::min(1024.0, e.width * zoom)));
                thumbH = std::max(thumbH, static_cast<int>(std::min(1024.0, e.height * zoom)));
            }
        }
    }
    const int cellW = thumbW + 12;
    const int cellH = thumbH + LABEL_H;
    std::vector<std::pair<std::string, std::vector<const ManifestEntry*>>> sections;
    for (const ManifestEntry& e : manifest_.entries()) {
        if (!only.empty() && e.name.find(only) == std::string::npos) {
            continue;
        }
        const std::string title = e.sheet.empty() ? "files" : e.sheet;
        // A new section starts when the title differs from the one before, so entries of one sheet
        // must be neighbours in the manifest or its title appears twice.
        if (sections.empty() || sections.back().first != title) {
            sections.emplace_back(title, std::vector<const ManifestEntry*>());
        }
        // Pointers, not copies: the manifest's entries must stay in place until the page is
        // painted.
        sections.back().second.push_back(&e);
    }
    size_t most = 0;
    for (const auto& section : sections) {
        most = std::max(most, section.second.size());
    }
    // At least one column, so the divisions below hold even when nothing matched.
    const size_t columns = std::clamp<size_t>(most, 1, 12);
    int height = 0;
    for (const auto& s : sections) {
        // Rounds the row count up: 13 pictures in 12 columns take (13 + 11) / 12 = 2 rows. The
        // painting loop must advance y by the same amounts, or the sections run off the page.
        height += HEADER + static_cast<int>((s.second.size() + columns - 1) / columns) * cellH;
    }
    Canvas sheet(columns * cellW, height);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.11, 0.13, 0.15);
    cairo_paint(cr);
    int y = 0;
    for (const auto& [title, entries] : sections) {
        Fonts::draw(cr, title, 12, y + HEADER / 2.0, 20, {0.95, 0.8, 0.35, 1}, Fonts::Align::LEFT);
        y += HEADER;
        for (size_t i = 0; i < entries.size(); ++i) {
            const ManifestEntry& e = *entries[i];
            // With 12 columns, picture 14 lands in column 2 of row 1.
            const int cx = static_cast<int>(i % columns) * cellW;
            const int cy = y + static_cast<int>(i / columns) * cellH;
            keel::Image image;
            if (!e.sheet.empty()) {
                const Sheet& s = sheets[e.sheet];
                const auto f = s.frames.find(e.name);
                if (f != s.frames.end() && s.texture.isValid()) {
                    // The trimmed part put back where it lies in the whole picture.
                    const auto& r = f->second;
                    image.width = r[6];
                    image.height = r[7];
                    image.premultiplied = s.texture.premultiplied;
                    // Starts fully transparent, so the border trimmed off in the sheet comes back
                    // as empty pixels.
                    image.rgba.assign(static_cast<size_t>(r[6]) * static_cast<size_t>(r[7]) * 4U, 0);
                    // Stops at the whole picture's lower edge; the copy width below is cut at its
                    // right edge.
                    for (int row = 0; row < r[3] && r[5] + row < r[7]; ++row) {
                        std::copy_n(
                            &s.texture.rgba[(static_cast<size_t>(r[1] + row) * static_cast<size_t>(s.texture.width) +
                                             static_cast<size_t>(r[0])) *
                                            4U],
                            static_cast<size_t>(std::min(r[2], r[6] - r[4])) * 4U,
                            &image.rgba[(static_cast<size_t>(r[5] + row) * static_cast<size_t>(r[6]) +
                                         static_cast<size_t>(r[4])) *
                                        4U]);
                    }
                }
            } else {
                std::string file = e.name;
                if (e.recipe == "font") {
                    // A font entry is shown by its page picture: the last four characters are
                    // replaced, so num.fnt becomes num.png.
                    file = e.name.substr(0, e.name.size() - 4) + ".png";
                }
                const keel::Files::Bytes bytes = files->readBytes(file);
                image = keel::ImageCodec::decode(bytes.data(), bytes.size(), file);
            }
            // Checkerboard, then the picture scaled to fit (never more than 2×).
            const double tx = cx + (cellW - thumbW) / 2.0;
            const double ty = cy + 6;
            for (int by = 0; by < thumbH; by += 8) {
                for (int bx = 0; bx < thumbW; bx += 8) {
                    // Squares of 8 alternate by the parity of column plus row. The last ones are
                    // cut to the thumbnail: at a width of 156 the square at 152 is 4 wide.
                    const double v = ((bx / 8 + by / 8) % 2 == 0) ? 0.36 : 0.28;
                    cairo_set_source_rgb(cr, v, v, v);
                    cairo_rectangle(cr, tx + bx, ty + by, std::min(8, thumbW - bx), std::min(8, thumbH - by));
                    cairo_fill(cr);
                }
            }
            if (image.isValid()) {
                cairo_surface_t* s = toSurface(image);
                // The tightest of three limits wins: 400 by 100 in a 156 by 116 thumbnail gives
                // min(2, 0.39, 1.16) = 0.39, while 32 by 32 is held at 2.
                const double scale = std::min(
                    {largest, static_cast<double>(thumbW) / image.width, static_cast<double>(thumbH) / image.height});
                cairo_save(cr);
                // Half of the unused space goes on either side. The shift comes before the
                // scaling, so it is in page pixels.
                cairo_translate(cr, tx + (thumbW - image.width * scale) / 2, ty + (thumbH - image.height * scale) / 2);
                cairo_scale(cr, scale, scale);
                cairo_set_source_surface(cr, s, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
                cairo_paint(cr);
                cairo_restore(cr);
                cairo_surface_destroy(s);
            } else {
                Fonts::draw(cr, "MISSING", tx + thumbW / 2.0, ty + thumbH / 2.0, 18, {1, 0.2, 0.2, 1});
                errors_.push_back(e.name + ": not in the resources");
            }
            std::string label = e.name;
            const size_t slash = label.rfind('/');
            if (slash != std::string::npos && label.size() > 24) {
                label = label.substr(slash + 1);
            }
            Fonts::draw(cr, label, cx + cellW / 2.0, cy + thumbH + 14, 10.5, {0.9, 0.93, 0.96, 1}, Fonts::Align::CENTRE,
                        0, {}, true);
            // The size the manifest states, not that of the decoded picture.
            Fonts::draw(cr, std::to_string(e.width) + " x " + std::to_string(e.height), cx + cellW / 2.0,
                        cy + thumbH + 26, 9, {0.6, 0.68, 0.75, 1}, Fonts::Align::CENTRE, 0, {}, true);
        }
        y += static_cast<int>((entries.size() + columns - 1) / columns) * cellH;
    }
    const keel::Image out = sheet.toImage();
    if (!keel::ImageCodec::savePng(out, outFile)) {
        errors_.push_back(outFile + ": cannot be written");
        return false;
    }
    // The page is written even when pictures were missing; the result still tells the caller about
    // them.
    return errors_.empty();
}

}  // namespace halyard::tools
