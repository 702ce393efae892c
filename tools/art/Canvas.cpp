/*
 * Draws pictures with cairo: a canvas that owns one pixel surface, free functions that build or
 * fill paths on a context, and text in two faces. Path helpers add to the current path and leave
 * the painting to their caller. A shadow is painted on a second canvas, blurred there and used as
 * a mask on the first. Direct pixel access needs cairo's flush before it, and its mark-dirty call
 * after a change. The font faces are shared by the whole process and must be loaded before text is
 * measured or drawn.
 */
#include "Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace halyard::tools {

namespace {

FT_Library library = nullptr;
FT_Face boldFace = nullptr;
FT_Face regularFace = nullptr;
cairo_font_face_t* boldCairo = nullptr;
cairo_font_face_t* regularCairo = nullptr;

// One box-blur pass along rows (horizontal) or columns of 4-channel premultiplied pixels.
void boxPass(uint8_t* data, int width, int height, int stride, int radius, bool rows)
{
    const int length = rows ? width : height;
    const int lines = rows ? height : width;
    const int step = rows ? 4 : stride;
    // A copy of the line as it was before this pass. The results overwrite the pixels in place,
    // while the running sum still needs the old values behind it.
    std::vector<uint8_t> line(static_cast<size_t>(length) * 4U);
    const int window = radius * 2 + 1;
    for (int l = 0; l < lines; ++l) {
        uint8_t* base = rows ? data + static_cast<ptrdiff_t>(l) * stride : data + static_cast<ptrdiff_t>(l) * 4;
        for (int i = 0; i < length; ++i) {
            for (int c = 0; c < 4; ++c) {
                line[static_cast<size_t>(i) * 4U + static_cast<size_t>(c)] = base[static_cast<ptrdiff_t>(i) * step + c];
            }
        }
        for (int c = 0; c < 4; ++c) {
            // The sum starts with the window centred on pixel 0. Pixels beyond the ends count as 0
            // but the divisor stays the full window, so edges fade: with radius 1 and a line of
            // 255s the first result is (510 + 1) / 3 = 170.
            int acc = 0;
            for (int i = -radius; i <= radius; ++i) {
                if (i >= 0 && i < length) {
                    acc += line[static_cast<size_t>(i) * 4U + static_cast<size_t>(c)];
                }
            }
            for (int i = 0; i < length; ++i) {
                base[static_cast<ptrdiff_t>(i) * step + c] = static_cast<uint8_t>((acc + window / 2) / window);
                // Moves the window on for pixel i + 1 by dropping the value that leaves and adding
                // the one that enters, so the cost per pixel does not grow with the radius.
                const int out = i - radius;
                const int in = i + radius + 1;
                if (out >= 0) {
                    acc -= line[static_cast<size_t>(out) * 4U + static_cast<size_t>(c)];
                }
                if (in < length) {
                    acc += line[static_cast<size_t>(in) * 4U + static_cast<size_t>(c)];
                }
            }
        }
    }
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_))
{
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas()
{
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

keel::Image Canvas::toImage() const
{
    cairo_surface_flush(surface_);
    keel::Image image;
    image.width = width_;
    image.height = height_;
    image.premultiplied = true;
    image.rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4U);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        uint8_t* out = image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) * 4U;
        for (int x = 0; x < width_; ++x) {
            const uint32_t p = row[x];  // 0xAARRGGBB, premultiplied
            // Shifting the whole word gives the same RGBA bytes on either byte order: 0x80402010
            // becomes 40, 20, 10, 80 in hex.
            out[x * 4 + 0] = static_cast<uint8_t>(p >> 16U);
            out[x * 4 + 1] = static_cast<uint8_t>(p >> 8U);
            out[x * 4 + 2] = static_cast<uint8_t>(p);
            out[x * 4 + 3] = static_cast<uint8_t>(p >> 24U);
        }
    }
    return image;
}

void Canvas::blur(int radius)
{
    if (radius < 1) {
        return;
    }
    cairo_surface_flush(surface_);
    uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(data, width_, height_, stride, radius, true);
        boxPass(data, width_, height_, stride, radius, false);
    }
    cairo_surface_mark_dirty(surface_);
}

void Canvas::shadow(const std::function<void(cairo_t*)>& shape, int radius, double dx, double dy, const Colour& colour)
{
    // The mask has the picture's size, so a shadow is cut off at the picture's edges. The shape is
    // drawn in plain picture coordinates: a transform set on cr_ does not reach it.
    Canvas mask(width_, height_);
    cairo_set_source_rgba(mask.cr(), 0, 0, 0, 1);
    cairo_translate(mask.cr(), dx, dy);
    shape(mask.cr());
    mask.blur(radius);
    cairo_save(cr_);
    // The mask lies pixel on pixel over the picture, so the caller's transform is set aside. cairo
    // takes just the mask's alpha, which is why the shape's own colour does not matter.
    cairo_identity_matrix(cr_);
    setColour(cr_, colour);
    cairo_mask_surface(cr_, mask.surface(), 0, 0);
    cairo_restore(cr_);
}

void setColour(cairo_t* cr, const Colour& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void chamferRect(cairo_t* cr, double x, double y, double w, double h, double cut)
{
    // Keeps opposite cuts from crossing on thin plates: 10 by 5 with a cut of 4 gets 2.5.
    cut = std::min({cut, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + cut, y);
    cairo_line_to(cr, x + w - cut, y);
    cairo_line_to(cr, x + w, y + cut);
    cairo_line_to(cr, x + w, y + h - cut);
    cairo_line_to(cr, x + w - cut, y + h);
    cairo_line_to(cr, x + cut, y + h);
    cairo_line_to(cr, x, y + h - cut);
    cairo_line_to(cr, x, y + cut);
    cairo_close_path(cr);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    radius = std::min({radius, w / 2, h / 2});
    // Without a new sub-path the first arc would be joined by a line to the point where the path
    // last ended. cairo adds the straight sides between the arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, double cx, double cy, double radius, int n, double angle)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < n; ++i) {
        const double a = angle + 2 * M_PI * i / n;
        cairo_line_to(cr, cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and alternates outer and inner corners: 5 points give 10 corners, 36
        // degrees apart.
        const double a = -M_PI / 2 + M_PI * i / points;
        const double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom, bool preserve)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    // With preserve the path survives for a following stroke. The gradient stays the context's
    // source, so set a colour before stroking.
    preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, const Colour& inner, const Colour& outer, bool preserve)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
    cairo_pattern_destroy(p);
}

bool Fonts::init(const std::string& boldFile, const std::string& regularFile)
{
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, boldFile.c_str(), 0, &boldFace) != 0 ||
        FT_New_Face(library, regularFile.c_str(), 0, &regularFace) != 0) {
        return false;
    }
    boldCairo = cairo_ft_font_face_create_for_ft_face(boldFace, 0);
    regularCairo = cairo_ft_font_face_create_for_ft_face(regularFace, 0);
    return true;
}

void Fonts::shutdown()
{
    // Testing one face is enough since init sets both together; the null check makes a repeated
    // call do nothing.
    if (boldCairo != nullptr) {
        cairo_font_face_destroy(boldCairo);
        cairo_font_face_destroy(regularCairo);
        boldCairo = regularCairo = nullptr;
    }
    // The faces stay with the library until the process ends (cairo may still hold them).
}

void Fonts::select(cairo_t* cr, double size, bool regular)
{
    cairo_set_font_face(cr, regular ? regularCairo : boldCairo);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    // Without hinting, glyph shapes and advances scale evenly with the size, which titleText
    // relies on when it shrinks a title to fit.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double Fonts::width(cairo_t* cr, const std::string& text, double size, bool regular)
{
    cairo_save(cr);
    select(cr, size, regular);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    // The advance, not the inked width, so it matches what draw uses to align; the saved state
    // gives the caller its own font back.
    return ext.x_advance;
}

void Fonts::draw(cairo_t* cr, const std::string& text, double x, double y, double size, const Colour& colour,
                 Align align, double outline, const Colour& outlineColour, bool regular)
{
    cairo_save(cr);
    select(cr, size, regular);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    double left = x;
    if (align == Align::CENTRE) {
        left = x - ext.x_advance / 2;
    } else if (align == Align::RIGHT) {
        left = x - ext.x_advance;
    }
    const double capital = size * 0.72;  // DejaVu's capital height
    // The baseline goes half a capital height below y: at size 50 the capitals are 36 high and the
    // baseline is at y + 18. The path must be empty on entry, as cairo_save does not set it aside.
    cairo_move_to(cr, left, y + capital / 2);
    cairo_text_path(cr, text.c_str());
    if (outline > 0) {
        setColour(cr, outlineColour);
        // Half of a stroke falls inside the glyph and the fill below covers it, so twice the width
        // leaves a rim of outline.
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColour(cr, colour);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace halyard::tools
