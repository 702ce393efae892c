// A cairo drawing surface of one picture (premultiplied ARGB, as cairo keeps it) with the few
// helpers every recipe shares: colours, chamfered and rounded plates, soft shadows by blurring,
// and text in the build's fonts. Deterministic: no clock, no threads, no global random state.
#pragma once

#include <functional>
#include <string>

#include <cairo.h>

#include "Palette.h"
#include "render/Image.h"

namespace halyard::tools {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The pixels, premultiplied RGBA, rows top to bottom.
    keel::Image toImage() const;
    // Box blur of every channel, three passes (close to a Gaussian of sigma ≈ radius / 1.7).
    void blur(int radius);
    // Draws `shape` (which fills paths in any colour) as a soft shadow: blurred, in `colour`,
    // moved by (dx, dy), under whatever is drawn next.
    void shadow(const std::function<void(cairo_t*)>& shape, int radius, double dx, double dy, const Colour& colour);

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Small helpers over a cairo context.
void setColour(cairo_t* cr, const Colour& c);
// Plate outline with corners cut at 45° (`cut` pixels), or rounded with radius `cut`.
void chamferRect(cairo_t* cr, double x, double y, double w, double h, double cut);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A regular polygon of n corners around (cx, cy), the first corner at `angle` radians.
void polygon(cairo_t* cr, double cx, double cy, double radius, int n, double angle);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points);
// Fills the current path with a vertical gradient from `top` to `bottom` between y0 and y1.
void fillVertical(cairo_t* cr, double y0, double y1, const Colour& top, const Colour& bottom, bool preserve = false);
// Fills the current path with a radial gradient: `inner` at (cx, cy), `outer` at radius r.
void fillRadial(cairo_t* cr, double cx, double cy, double r, const Colour& inner, const Colour& outer,
                bool preserve = false);

// Text in the build's fonts (DejaVu Sans Bold unless `regular`). Set once by the tool.
class Fonts {
public:
    static bool init(const std::string& boldFile, const std::string& regularFile);
    static void shutdown();
    enum class Align { LEFT, CENTRE, RIGHT };
    // Draws a line of text with its baseline centre (or left/right end) at (x, y) shifted so
    // that the capital height is centred on y. `outline` > 0 draws a dark rim first.
    static void draw(cairo_t* cr, const std::string& text, double x, double y, double size, const Colour& colour,
                     Align align = Align::CENTRE, double outline = 0, const Colour& outlineColour = {0, 0, 0, 0.8},
                     bool regular = false);
    static double width(cairo_t* cr, const std::string& text, double size, bool regular = false);
    // Selects the face and size on the context (for recipes that lay text out themselves).
    static void select(cairo_t* cr, double size, bool regular = false);
};

}  // namespace halyard::tools
