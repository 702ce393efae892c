// halyard_fonts <font file> <size in pixels> <resources dir> <name>: renders the printable ASCII
// characters of a TrueType font with FreeType into one white page "<name>.png" (alpha is the
// glyph's coverage, so labels tint it) and its description "<name>.fnt" in the BMFont text
// format, both under fonts/. The same bytes on every run for the same font file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "render/Image.h"
#include "render/ImageCodec.h"

namespace {

constexpr int FIRST_CHAR = 32;
constexpr int LAST_CHAR = 126;
constexpr int PAGE_WIDTH = 512;
constexpr int PADDING = 2;  // between glyphs, so filtering never bleeds a neighbour in

struct Glyph {
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
    std::vector<uint8_t> coverage;  // width × height, rows top to bottom
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <font file> <size in pixels> <resources dir> <name>\n", argv[0]);
        return 2;
    }
    const std::string fontFile = argv[1];
    const int pixelSize = std::atoi(argv[2]);
    const std::string outDir = std::string(argv[3]) + "/fonts/";
    const std::string name = argv[4];
    if (pixelSize <= 0 || pixelSize > 256) {
        std::fprintf(stderr, "%s: size out of range\n", argv[2]);
        return 2;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "%s: cannot open the font\n", fontFile.c_str());
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    const int base = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);

    // Render every glyph, then shelve them left to right, row by row.
    std::vector<Glyph> glyphs;
    int penX = PADDING;
    int penY = PADDING;
    int rowHeight = 0;
    for (int c = FIRST_CHAR; c <= LAST_CHAR; ++c) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.id = c;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.xoffset = slot->bitmap_left;
        g.yoffset = base - slot->bitmap_top;
        g.xadvance = static_cast<int>(slot->advance.x >> 6);
        for (int row = 0; row < g.height; ++row) {
            const uint8_t* line = slot->bitmap.buffer + static_cast<ptrdiff_t>(row) * slot->bitmap.pitch;
            g.coverage.insert(g.coverage.end(), line, line + g.width);
        }
        if (penX + g.width + PADDING > PAGE_WIDTH) {
            penX = PADDING;
            penY += rowHeight + PADDING;
            rowHeight = 0;
        }
        g.x = penX;
        g.y = penY;
        penX += g.width + PADDING;
        rowHeight = std::max(rowHeight, g.height);
        glyphs.push_back(std::move(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    int pageHeight = 1;
    while (pageHeight < penY + rowHeight + PADDING) {
        pageHeight *= 2;
    }
    keel::Image page;
    page.width = PAGE_WIDTH;
    page.height = pageHeight;
    page.rgba.assign(static_cast<size_t>(PAGE_WIDTH) * static_cast<size_t>(pageHeight) * 4U, 0);
    for (size_t i = 0; i < page.rgba.size(); i += 4) {
        page.rgba[i] = page.rgba[i + 1] = page.rgba[i + 2] = 255;  // white; alpha is the coverage
    }
    for (const Glyph& g : glyphs) {
        for (int row = 0; row < g.height; ++row) {
            for (int col = 0; col < g.width; ++col) {
                const size_t at = (static_cast<size_t>(g.y + row) * PAGE_WIDTH + static_cast<size_t>(g.x + col)) * 4U;
                page.rgba[at + 3] =
                    g.coverage[static_cast<size_t>(row) * static_cast<size_t>(g.width) + static_cast<size_t>(col)];
            }
        }
    }
    if (!keel::ImageCodec::savePng(page, outDir + name + ".png")) {
        return 1;  // savePng logged the file
    }

    std::ofstream out(outDir + name + ".fnt", std::ios::binary | std::ios::trunc);
    out << "info face=\"" << name << "\" size=" << pixelSize << " bold=0 italic=0 unicode=1 padding=0,0,0,0\n";
    out << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << PAGE_WIDTH
        << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << name << ".png\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width << " height=" << g.height
            << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance
            << " page=0 chnl=15\n";
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s%s.fnt: cannot write\n", outDir.c_str(), name.c_str());
        return 1;
    }
    return 0;
}
