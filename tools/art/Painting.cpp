/*
 * Draws the interface pieces that recipes share, using cairo: raised plates, sunken windows and
 * small icon glyphs. A plate or window is painted in layers from the bottom up, each a chamfered
 * shape filled or stroked over the last, so the order of the calls decides what shows. Glyphs are
 * paths whose coordinates are fractions of the icon size around a centre, so one description
 * serves at different sizes. Rim colours come from the context's palette, while plate bodies and
 * glyphs take the caller's colour.
 */
#include "Painting.h"

#include <cmath>

namespace halyard::tools {

// The outline is inset by 1 and stroked 2 wide, so the rim covers the outermost 2 pixels of (x, y,
// w, h) and does not spill outside. The later layers are inset further, the bevel by 3 and the
// gloss by 4. These are plain pixels, not fractions, so w and h must be above 8 for the gloss to
// have any area.
void drawPlate(Canvas& canvas, const ArtContext& context, double x, double y, double w, double h, double cut,
               const Colour& tone, bool raised)
{
    cairo_t* cr = canvas.cr();
    if (raised) {
        // The callback supplies the plate's shape one pixel lower than the body. It has to come
        // before the body, which then covers most of it.
        canvas.shadow(
            [&](cairo_t* m) {
                chamferRect(m, x + 1, y + 2, w - 2, h - 2, cut);
                cairo_fill(m);
            },
            2, 0, 2, context.colour("ui.shadow"));
    }
    // Body: the tone, lighter at the top.
    chamferRect(cr, x + 1, y + 1, w - 2, h - 2, cut);
    // The rim stroke below uses this same path, so the fill has to leave it in place.
    fillVertical(cr, y, y + h, tone.shade(0.18), tone.shade(-0.35), true);
    cairo_set_line_width(cr, 2);
    setColour(cr, context.colour("ui.rim.dark"));
    cairo_stroke(cr);
    // Bevel: a bright line inside the top edge and a dark one inside the bottom.
    chamferRect(cr, x + 3, y + 3, w - 6, h - 6, std::max(0.0, cut - 1.5));
    cairo_set_line_width(cr, 1.5);
    // One stroke makes both bevel lines: the gradient spans the plate's height, so the top edge is
    // bright (0.9), the sides fade to 0.15 half way down and the bottom edge turns dark (0.6).
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    const Colour hi = tone.shade(0.55);
    const Colour lo = tone.shade(-0.5);
    cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0.5, hi.r, hi.g, hi.b, 0.15);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, 0.6);
    cairo_set_source(cr, p);
    cairo_stroke(cr);
    // cairo_set_source holds its own reference, so this gives up only the one from creation.
    // Without it each plate would leak a pattern.
    cairo_pattern_destroy(p);
    // Gloss on the upper half.
    chamferRect(cr, x + 4, y + 4, w - 8, (h - 8) * 0.45, std::max(0.0, cut - 2));
    // The gradient ends where the shape does: for h = 48 both cover 40 * 0.45 = 18 pixels from y +
    // 4.
    fillVertical(cr, y + 4, y + 4 + (h - 8) * 0.45, {1, 1, 1, 0.16}, {1, 1, 1, 0.02});
}

void drawWindow(cairo_t* cr, const ArtContext& context, double x, double y, double w, double h, double cut)
{
    chamferRect(cr, x, y, w, h, cut);
    fillVertical(cr, y, y + h, context.colour("ui.window"), context.colour("ui.window").shade(0.08), true);
    cairo_set_line_width(cr, 1.2);
    setColour(cr, context.colour("ui.rim").withAlpha(0.45));
    cairo_stroke(cr);
    // Inner shadow along the top.
    chamferRect(cr, x + 1, y + 1, w - 2, std::min(6.0, h / 3), std::max(0.0, cut - 1));
    fillVertical(cr, y + 1, y + 7, {0, 0, 0, 0.5}, {0, 0, 0, 0});
}

namespace {

// Sets the pen for later strokes and draws nothing itself. Round caps reach w / 2 past each end
// point. The settings stay on cr until a cairo_restore, which drawIcon does after each pass.
void roundLine(cairo_t* cr, double w)
{
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Adds a closed outline and leaves the filling to the caller. It starts at the bottom tip, climbs
// the left side in two curves to the notch at cy - 0.24 s, then comes down the right with the same
// numbers mirrored in x, so a change to one side must be made to the other.
void heart(cairo_t* cr, double cx, double cy, double s)
{
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.42);
    cairo_curve_to(cr, cx - s * 0.62, cy - s * 0.02, cx - s * 0.52, cy - s * 0.5, cx - s * 0.24, cy - s * 0.46);
    cairo_curve_to(cr, cx - s * 0.1, cy - s * 0.44, cx - s * 0.02, cy - s * 0.32, cx, cy - s * 0.24);
    cairo_curve_to(cr, cx + s * 0.02, cy - s * 0.32, cx + s * 0.1, cy - s * 0.44, cx + s * 0.24, cy - s * 0.46);
    cairo_curve_to(cr, cx + s * 0.52, cy - s * 0.5, cx + s * 0.62, cy - s * 0.02, cx, cy + s * 0.42);
    cairo_close_path(cr);
}

}  // namespace

// Runs the same drawing twice, first as the shadow and then in `colour`, comparing `name` with
// each branch in turn. A branch must build its path afresh on each pass and keep fixed-colour
// details for the second, or they would show in the shadow too. Offsets are fractions of s, with y
// growing downwards: at s = 40 the play triangle runs from cx - 11.2 to cx + 16. The caller's
// graphics state is restored, but its current path is lost.
void drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, const Colour& colour)
{
    cairo_save(cr);
    // Soft drop shadow: the glyph once in black, slightly lower.
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass has its own save, so the shadow's shift and the pens and colours a glyph sets
        // do not carry over to the next.
        cairo_save(cr);
        if (pass == 0) {
            cairo_translate(cr, 0, s * 0.05);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        } else {
            setColour(cr, colour);
        }
        // cairo_save does not cover the path, so one left by the caller has to be dropped here or
        // the first fill or stroke would include it.
        cairo_new_path(cr);
        if (name == "play") {
            cairo_move_to(cr, cx - s * 0.28, cy - s * 0.38);
            cairo_line_to(cr, cx + s * 0.4, cy);
            cairo_line_to(cr, cx - s * 0.28, cy + s * 0.38);
            cairo_close_path(cr);
            cairo_fill(cr);
        } else if (name == "pause") {
            // The bars run from -0.32 to -0.1 and from 0.1 to 0.32, which leaves a gap of 0.2 s
            // centred on cx.
            roundRect(cr, cx - s * 0.32, cy - s * 0.36, s * 0.22, s * 0.72, s * 0.05);
            roundRect(cr, cx + s * 0.1, cy - s * 0.36, s * 0.22, s * 0.72, s * 0.05);
            cairo_fill(cr);
        } else if (name == "gear") {
            const int teeth = 8;
            cairo_new_sub_path(cr);
            // Each tooth takes four points, 11.25 degrees apart: 0 and 1 on the outer radius make
            // its top, 2 and 3 on the inner one the valley after it. The lines between the radii
            // form the slanted sides.
            for (int i = 0; i < teeth * 4; ++i) {
                const double a = 2 * M_PI * i / (teeth * 4);
                const double r = (i % 4 == 0 || i % 4 == 1) ? s * 0.44 : s * 0.33;
                cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            }
            cairo_close_path(cr);
            cairo_new_sub_path(cr);
            // The hole is traced against the direction of the outline, so under cairo's default
            // winding rule the two cancel and the centre stays empty.
            cairo_arc_negative(cr, cx, cy, s * 0.15, 0, -2 * M_PI);
            cairo_fill(cr);
        } else if (name == "close") {
            roundLine(cr, s * 0.16);
            cairo_move_to(cr, cx - s * 0.26, cy - s * 0.26);
            cairo_line_to(cr, cx + s * 0.26, cy + s * 0.26);
            cairo_move_to(cr, cx + s * 0.26, cy - s * 0.26);
            cairo_line_to(cr, cx - s * 0.26, cy + s * 0.26);
            cairo_stroke(cr);
        } else if (name == "replay") {
            roundLine(cr, s * 0.13);
            // Runs from -63 to 243 degrees, leaving a 54 degree gap centred on the top.
            cairo_arc(cr, cx, cy, s * 0.3, -M_PI * 0.35, M_PI * 1.35);
            cairo_stroke(cr);
            // Has to equal the arc's start angle, since the arrowhead is placed around that end of
            // the arc.
            const double a = -M_PI * 0.35;
            const double ex = cx + s * 0.3 * std::cos(a);
            const double ey = cy + s * 0.3 * std::sin(a);
            cairo_move_to(cr, ex + s * 0.18, ey - s * 0.02);
            cairo_line_to(cr, ex - s * 0.04, ey - s * 0.2);
            cairo_line_to(cr, ex - s * 0.06, ey + s * 0.12);
            cairo_close_path(cr);
            cairo_fill(cr);
        } else if (name == "coin") {
            cairo_arc(cr, cx, cy, s * 0.4, 0, 2 * M_PI);
            cairo_fill(cr);
            if (pass == 1) {
                cairo_set_source_rgba(cr, 0.55, 0.38, 0.05, 0.9);
                cairo_arc(cr, cx, cy, s * 0.3, 0, 2 * M_PI);
                cairo_set_line_width(cr, s * 0.05);
                cairo_stroke(cr);
                Fonts::draw(cr, "$", cx, cy, s * 0.5, {0.55, 0.38, 0.05, 1});
            }
        } else if (name == "heart") {
            heart(cr, cx, cy + s * 0.04, s);
            cairo_fill(cr);
        } else if (name == "home") {
            // A single outline from the roof's peak; the notch between -0.08 and 0.08 is the
            // doorway.
            cairo_move_to(cr, cx, cy - s * 0.4);
            cairo_line_to(cr, cx + s * 0.42, cy - s * 0.02);
            cairo_line_to(cr, cx + s * 0.3, cy - s * 0.02);
            cairo_line_to(cr, cx + s * 0.3, cy + s * 0.36);
            cairo_line_to(cr, cx + s * 0.08, cy + s * 0.36);
            cairo_line_to(cr, cx + s * 0.08, cy + s * 0.12);
            cairo_line_to(cr, cx - s * 0.08, cy + s * 0.12);
            cairo_line_to(cr, cx - s * 0.08, cy + s * 0.36);
            cairo_line_to(cr, cx - s * 0.3, cy + s * 0.36);
            cairo_line_to(cr, cx - s * 0.3, cy - s * 0.02);
            cairo_line_to(cr, cx - s * 0.42, cy - s * 0.02);
            cairo_close_path(cr);
            cairo_fill(cr);
        } else if (name == "mail") {
            roundRect(cr, cx - s * 0.4, cy - s * 0.27, s * 0.8, s * 0.54, s * 0.06);
            cairo_fill(cr);
            if (pass == 1) {
                cairo_set_source_rgba(cr, 0.2, 0.26, 0.32, 1);
                roundLine(cr, s * 0.06);
                cairo_move_to(cr, cx - s * 0.36, cy - s * 0.22);
                cairo_line_to(cr, cx, cy + s * 0.06);
                cairo_line_to(cr, cx + s * 0.36, cy - s * 0.22);
                cairo_stroke(cr);
            }
        } else if (name == "people") {
            cairo_arc(cr, cx - s * 0.16, cy - s * 0.16, s * 0.14, 0, 2 * M_PI);
            // cairo joins this circle to the previous one with a line, but both circles end where
            // they start, so the closing edge runs back along that line and no extra area is
            // filled.
            cairo_arc(cr, cx + s * 0.18, cy - s * 0.12, s * 0.12, 0, 2 * M_PI);
            cairo_fill(cr);
            // With y downwards, the angles from pi to 2 pi are the upper half; the fill closes it
            // with a flat base at cy + 0.34 s.
            cairo_arc(cr, cx - s * 0.16, cy + s * 0.34, s * 0.28, M_PI, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, cx + s * 0.2, cy + s * 0.34, s * 0.22, M_PI, 2 * M_PI);
            cairo_fill(cr);
        } else if (name == "next") {
            cairo_move_to(cr, cx - s * 0.36, cy - s * 0.1);
            cairo_line_to(cr, cx + s * 0.02, cy - s * 0.1);
            cairo_line_to(cr, cx + s * 0.02, cy - s * 0.34);
            cairo_line_to(cr, cx + s * 0.42, cy);
            cairo_line_to(cr, cx + s * 0.02, cy + s * 0.34);
            cairo_line_to(cr, cx + s * 0.02, cy + s * 0.1);
            cairo_line_to(cr, cx - s * 0.36, cy + s * 0.1);
            cairo_close_path(cr);
            cairo_fill(cr);
        } else if (name == "share") {
            const double r = s * 0.11;
            const double ax = cx + s * 0.24, ay = cy - s * 0.26;
            const double bx = cx - s * 0.24, by = cy;
            const double qx = cx + s * 0.24, qy = cy + s * 0.26;
            // The links go first so that the discs, 0.143 s in radius, cover their ends.
            roundLine(cr, s * 0.08);
            cairo_move_to(cr, ax, ay);
            cairo_line_to(cr, bx, by);
            cairo_line_to(cr, qx, qy);
            cairo_stroke(cr);
            cairo_arc(cr, ax, ay, r * 1.3, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, bx, by, r * 1.3, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, qx, qy, r * 1.3, 0, 2 * M_PI);
            cairo_fill(cr);
        } else if (name == "star") {
            star(cr, cx, cy + s * 0.03, s * 0.46, s * 0.2, 5);
            cairo_fill(cr);
        } else if (name == "clock") {
            cairo_arc(cr, cx, cy, s * 0.4, 0, 2 * M_PI);
            cairo_fill(cr);
            if (pass == 1) {
                cairo_set_source_rgba(cr, 0.15, 0.2, 0.25, 1);
                roundLine(cr, s * 0.08);
                cairo_move_to(cr, cx, cy - s * 0.26);
                cairo_line_to(cr, cx, cy);
                cairo_line_to(cr, cx + s * 0.18, cy + s * 0.1);
                cairo_stroke(cr);
            }
        } else if (name == "upgrade") {
            for (int i = 0; i < 2; ++i) {
                // The lower chevron is centred on cy + 0.18 s, the upper on cy - 0.12 s. At s =
                // 100 the upper one's notch is 6 above cy and the lower one's tip 2 above, so a
                // gap of 4 keeps them apart.
                const double oy = cy + s * (0.18 - 0.3 * i);
                cairo_move_to(cr, cx - s * 0.36, oy + s * 0.14);
                cairo_line_to(cr, cx, oy - s * 0.2);
                cairo_line_to(cr, cx + s * 0.36, oy + s * 0.14);
                cairo_line_to(cr, cx + s * 0.22, oy + s * 0.26);
                cairo_line_to(cr, cx, oy + s * 0.06);
                cairo_line_to(cr, cx - s * 0.22, oy + s * 0.26);
                cairo_close_path(cr);
            }
            cairo_fill(cr);
        } else if (name == "sell") {
            cairo_arc(cr, cx, cy, s * 0.42, 0, 2 * M_PI);
            cairo_fill(cr);
            if (pass == 1) {
                Fonts::draw(cr, "$", cx, cy, s * 0.62, {0.45, 0.3, 0.04, 1});
            }
        } else if (name == "video") {
            roundRect(cr, cx - s * 0.42, cy - s * 0.26, s * 0.6, s * 0.52, s * 0.08);
            cairo_fill(cr);
            cairo_move_to(cr, cx + s * 0.2, cy - s * 0.04);
            cairo_line_to(cr, cx + s * 0.44, cy - s * 0.22);
            cairo_line_to(cr, cx + s * 0.44, cy + s * 0.22);
            cairo_line_to(cr, cx + s * 0.2, cy + s * 0.04);
            cairo_close_path(cr);
            cairo_fill(cr);
        } else if (name == "gamepad") {
            roundRect(cr, cx - s * 0.44, cy - s * 0.22, s * 0.88, s * 0.44, s * 0.2);
            cairo_fill(cr);
            if (pass == 1) {
                cairo_set_source_rgba(cr, 0.16, 0.22, 0.28, 1);
                // Two crossing bars centred on cx - 0.2 s; both run the same way round, so their
                // overlap stays filled.
                cairo_rectangle(cr, cx - s * 0.3, cy - s * 0.04, s * 0.2, s * 0.08);
                cairo_rectangle(cr, cx - s * 0.24, cy - s * 0.1, s * 0.08, s * 0.2);
                cairo_fill(cr);
                cairo_arc(cr, cx + s * 0.18, cy - s * 0.04, s * 0.05, 0, 2 * M_PI);
                cairo_arc(cr, cx + s * 0.28, cy + s * 0.06, s * 0.05, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        } else if (name == "lock") {
            roundLine(cr, s * 0.1);
            // The arc ends on the right and continues down that leg; the left leg is a separate
            // line back up to the arc's start. Both legs end 0.04 s below the body's top edge, so
            // the body hides their round caps.
            cairo_arc(cr, cx, cy - s * 0.08, s * 0.18, M_PI, 2 * M_PI);
            cairo_line_to(cr, cx + s * 0.18, cy + s * 0.02);
            cairo_move_to(cr, cx - s * 0.18, cy + s * 0.02);
            cairo_line_to(cr, cx - s * 0.18, cy - s * 0.08);
            cairo_stroke(cr);
            roundRect(cr, cx - s * 0.3, cy - s * 0.02, s * 0.6, s * 0.42, s * 0.06);
            cairo_fill(cr);
        } else if (name == "info") {
            cairo_arc(cr, cx, cy - s * 0.28, s * 0.08, 0, 2 * M_PI);
            cairo_fill(cr);
            roundRect(cr, cx - s * 0.07, cy - s * 0.12, s * 0.14, s * 0.48, s * 0.04);
            cairo_fill(cr);
        } else if (name == "skull") {
            cairo_arc(cr, cx, cy - s * 0.06, s * 0.36, 0, 2 * M_PI);
            cairo_fill(cr);
            // The jaw starts at 0.14 s, above the bottom of the round part at 0.3 s, so the two
            // join without a gap.
            roundRect(cr, cx - s * 0.2, cy + s * 0.14, s * 0.4, s * 0.24, s * 0.05);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// Builds the key with a dot, so a theme that lacks the part gets the palette's magenta and the
// full key is recorded as missing.
Colour themeColour(const ArtContext& context, const std::string& theme, const std::string& part)
{
    return context.colour(theme + "." + part);
}

}  // namespace halyard::tools
