// The display font of titles and results: printable ASCII in DejaVu Sans Bold, a gold face
// with a dark rim and a soft shadow, laid out on one page with its BMFont text description.
#include <cmath>
#include <sstream>

#include "Painting.h"

namespace halyard::tools {

// Walks the characters once, filling rows from left to right; each glyph is painted and its
// description line written in the same step, so the two share one position. The header follows
// after the loop.
void drawFont(const ManifestEntry& entry, const ArtContext& context, keel::Image& page, std::string& description)
{
    const double size = entry.integer("size", 38);
    const int rim = 3;
    const int pad = 2;
    Canvas canvas(entry.width, entry.height);
    cairo_t* cr = canvas.cr();
    Fonts::select(cr, size);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    // The rim is added so that a glyph's dark edge still fits above the baseline.
    const int base = static_cast<int>(std::lround(font.ascent)) + rim;
    const int lineHeight = static_cast<int>(std::lround(font.height)) + rim;
    // Kept apart from the header because the count line has to stand before the character lines.
    std::ostringstream chars;
    int x = pad;
    int y = pad;
    int rowHeight = 0;
    int count = 0;
    const Colour light = context.colour("gold.light");
    const Colour mid = context.colour("gold.mid");
    const Colour dark = context.colour("gold.dark");
    for (int code = 32; code <= 126; ++code) {
        const char text[2] = {static_cast<char>(code), 0};
        cairo_text_extents_t ext;
        cairo_text_extents(cr, text, &ext);
        // Ink 20.3 wide gives 21 + 6 + 2 = 29. The space has no ink, so it gets an empty cell and
        // matters only through its advance.
        const int w = code == 32 ? 0 : static_cast<int>(std::ceil(ext.width)) + 2 * rim + 2;
        const int h = code == 32 ? 0 : static_cast<int>(std::ceil(ext.height)) + 2 * rim + 3;
        if (x + w + pad > entry.width) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        if (w > 0 && y + h + pad <= entry.height) {
            // Subtracting the bearing puts the left edge of the ink, not the pen position, 4
            // pixels inside the cell.
            const double ox = x + rim + 1 - ext.x_bearing;
            const double oy = y + rim + 1 - ext.y_bearing;
            // Shadow, rim, gradient face.
            cairo_move_to(cr, ox, oy + 1.5);
            cairo_text_path(cr, text);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
            // A stroke lies half on each side of the outline, so a width of 6 reaches 3 pixels
            // outwards, the size of the rim.
            cairo_set_line_width(cr, rim * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
            cairo_move_to(cr, ox, oy);
            cairo_text_path(cr, text);
            setColour(cr, dark.shade(-0.55));
            cairo_set_line_width(cr, rim * 1.6);
            // Keeps the path for the gradient fill, which covers the inner half of this stroke and
            // leaves the outer 2.4 pixels as the rim.
            cairo_stroke_preserve(cr);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, oy - font.ascent * 0.75, 0, oy);
            cairo_pattern_add_color_stop_rgba(g, 0, light.r, light.g, light.b, 1);
            cairo_pattern_add_color_stop_rgba(g, 0.55, mid.r, mid.g, mid.b, 1);
            cairo_pattern_add_color_stop_rgba(g, 1, dark.r, dark.g, dark.b, 1);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
        // Undoes the margin used in painting, so the text renderer puts the ink where the font
        // wants it: a bearing of 1.4 gives 1 - 3 - 1 = -3.
        const int xoffset = static_cast<int>(std::floor(ext.x_bearing)) - rim - 1;
        const int yoffset = base + static_cast<int>(std::floor(ext.y_bearing)) - rim - 1;
        chars << "char id=" << code << " x=" << x << " y=" << y << " width=" << w << " height=" << h
              << " xoffset=" << (w == 0 ? 0 : xoffset) << " yoffset=" << (w == 0 ? 0 : yoffset)
              << " xadvance=" << static_cast<int>(std::lround(ext.x_advance)) + 1 << " page=0 chnl=15\n";
        ++count;
        x += w + pad;
        rowHeight = std::max(rowHeight, h);
    }
    page = canvas.toImage();
    // Without a slash rfind returns npos, and adding 1 wraps to 0, so the whole name is kept.
    const std::string name = entry.name.substr(entry.name.rfind('/') + 1);
    // Cuts four characters, so the entry's name has to end in a dot and three letters.
    const std::string pageName = name.substr(0, name.size() - 4) + ".png";
    std::ostringstream out;
    out << "info face=\"" << name.substr(0, name.size() - 4) << "\" size=" << static_cast<int>(size)
        << " bold=1 italic=0 unicode=1 padding=0,0,0,0\n";
    out << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << entry.width
        << " scaleH=" << entry.height << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << pageName << "\"\n";
    out << "chars count=" << count << "\n";
    out << chars.str();
    description = out.str();
}

}  // namespace halyard::tools
