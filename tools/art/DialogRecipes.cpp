// Recipes of the dialogs, the result screens, the world map's overlay and the loading screens.
#include <cmath>

#include "Painting.h"

namespace halyard::tools {

namespace {

using E = ManifestEntry;
using C = ArtContext;

// Builds the palette key from the entry's tone field, so a tone of red reads tone.red; the
// fallback names the tone for entries that give none.
Colour tone(const C& c, const E& e, const std::string& fallback = "steel")
{
    return c.colour("tone." + e.text("tone", fallback));
}

// A big dialog board: gunmetal with a darker face, corner brackets and an optional title.
void board(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double w = e.width;
    const double h = e.height;
    // The shadow goes first, because what follows has to cover it. Its shape is 2 narrower than
    // the plate on either side, and blurring spreads it back out past the rim.
    k.shadow(
        [&](cairo_t* m) {
            chamferRect(m, 6, 8, w - 12, h - 12, 22);
            cairo_fill(m);
        },
        5, 0, 2, c.colour("ui.shadow"));
    chamferRect(cr, 4, 4, w - 8, h - 8, 22);
    // The final true keeps the path, so the stroke below can draw the rim along the same edge.
    // Many recipes here repeat this pair of fill and stroke.
    fillVertical(cr, 4, h - 4, c.colour("ui.plate.top"), c.colour("ui.plate.bottom"), true);
    setColour(cr, c.colour("ui.rim"));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    chamferRect(cr, 16, 16, w - 32, h - 32, 14);
    fillVertical(cr, 16, h - 16, c.colour("ui.window").shade(0.06), c.colour("ui.window"), true);
    setColour(cr, c.colour("ui.rim").withAlpha(0.35));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Faint grid in the face.
    cairo_save(cr);
    chamferRect(cr, 16, 16, w - 32, h - 32, 14);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 0.5, 0.7, 0.85, 0.05);
    cairo_set_line_width(cr, 1);
    // The half pixel centres a line of width 1 on a pixel column, which keeps it sharp. The whole
    // grid is stroked as one path, so crossings do not come out brighter than the lines.
    for (double x = 16; x < w; x += 24) {
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, h);
    }
    for (double y = 16; y < h; y += 24) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, w, y + 0.5);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // Amber corner brackets.
    setColour(cr, c.colour("tone.amber"));
    cairo_set_line_width(cr, 3);
    const double b = 26;
    const double in = 10;
    // Even corners are left and the first two are on top; sx and sy point inwards. Corner 0 runs
    // (10,48), (10,22), (22,10), (48,10): two arms of 26 joined by a 45 degree cut. The other
    // corners mirror it.
    for (int corner = 0; corner < 4; ++corner) {
        const double x = (corner % 2 == 0) ? in : w - in;
        const double y = (corner < 2) ? in + 12 : h - in - 12;
        const double sx = (corner % 2 == 0) ? 1 : -1;
        const double sy = (corner < 2) ? 1 : -1;
        cairo_move_to(cr, x, y + sy * b);
        cairo_line_to(cr, x, y);
        cairo_line_to(cr, x + sx * 12, y - sy * 12);
        cairo_line_to(cr, x + sx * b + sx * 12, y - sy * 12);
        cairo_stroke(cr);
    }
    const std::string title = e.label("title");
    if (!title.empty()) {
        // The tab sits in the middle of the top edge, or at its left end where the screen puts
        // its own title in the middle ("title_left=1").
        const double tw = Fonts::width(cr, title, 22) + 60;
        // tw leaves 30 on either side of the text. The size it was measured at must match the 22
        // in the draw call below, or the tab no longer fits its title.
        const double tx = e.integer("title_left") != 0 ? 40 : (w - tw) / 2;
        chamferRect(cr, tx, 0, tw, 40, 12);
        fillVertical(cr, 0, 40, c.colour("tone.amber").shade(0.2), c.colour("tone.amber").shade(-0.35), true);
        setColour(cr, c.colour("ui.rim.dark"));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        Fonts::draw(cr, title, tx + tw / 2, 20, 22, c.colour("ui.text"), Fonts::Align::CENTRE, 1.5, {0, 0, 0, 0.5});
    }
}

void dialog(Canvas& k, const E& e, const C& c)
{
    board(k, e, c);
    // Captions painted on the dialog: "TEXT@dx,dy;..." (offsets from the centre, y up).
    std::string list = e.label("captions");
    size_t start = 0;
    // Walks the list item by item. With WAVE@-40,30;GOLD@40,30 on a 400 by 300 dialog, WAVE is
    // centred at (160, 120), since dy is subtracted to turn y up into y down.
    while (start < list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        const std::string item = list.substr(start, end - start);
        const size_t at = item.find('@');
        // The comma is searched from the @ on, so a caption may contain commas itself. An item
        // without @ or comma is skipped, while an offset that does not begin with a number makes
        // std::stod throw.
        const size_t comma = item.find(',', at);
        if (at != std::string::npos && comma != std::string::npos) {
            const double dx = std::stod(item.substr(at + 1, comma - at - 1));
            const double dy = std::stod(item.substr(comma + 1));
            Fonts::draw(k.cr(), item.substr(0, at), e.width / 2.0 + dx, e.height / 2.0 - dy, 18,
                        c.colour("ui.caption"));
        }
        start = end + 1;
    }
}

void towerButton(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    // No kind, or a negative one, means the locked look: grey accent, the plate's bottom colour
    // and a padlock in place of the tower.
    const int kind = e.integer("kind", -1);
    const Colour accent = kind >= 0 ? c.colour("tower." + std::to_string(kind)) : c.colour("metal.mid");
    drawPlate(k, c, 0, 0, e.width, e.height, 14, kind >= 0 ? c.colour("ui.plate") : c.colour("ui.plate.bottom"));
    chamferRect(cr, 7, 7, e.width - 14, e.height - 14, 10);
    // The face is darkened accent in the middle and fades to the window colour at 0.55 of the
    // width. The fill consumes the path here, as no rim follows.
    fillRadial(cr, e.width / 2.0, e.height / 2.0, e.width * 0.55, accent.shade(-0.25).withAlpha(0.9),
               c.colour("ui.window"));
    // The accent stripe along the bottom edge.
    chamferRect(cr, 12, e.height - 13, e.width - 24, 5, 2);
    setColour(cr, accent);
    cairo_fill(cr);
    if (kind >= 0) {
        drawFloor(cr, c, kind, 1, e.width / 2.0, e.height / 2.0 - 3, 1.22);
        drawTurret(k, c, kind, 1, e.width / 2.0, e.height / 2.0 - 3, 1.22, -M_PI / 4);
    } else {
        drawIcon(cr, "lock", e.width / 2.0, e.height / 2.0 - 3, e.width * 0.46, c.colour("metal.mid"));
    }
}

// The tutorial hand, pointing up and right; the fingertip is the top-right corner. A white
// glove: the parts are outlined together (each stroked wide, then all filled), so only the
// outer edge shows, with thin creases between the curled fingers and an amber cuff.
void hand(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    // The drawing is laid out for a picture 96 wide and scaled from there, so the numbers below
    // are not pixels at other sizes.
    const double s = e.width / 96.0;
    cairo_save(cr);
    cairo_scale(cr, s, s);
    cairo_translate(cr, 93, 3);
    // Order matters: the origin moves to the fingertip, then the axes turn about it. A point 44
    // down the finger ends up about 31 left of and 31 below the tip, at (62, 34).
    cairo_rotate(cr, M_PI / 4);  // the finger along the diagonal to the corner
    // In this frame the finger points along -y from the origin, the palm below it.
    const auto finger = [](cairo_t* m) { roundRect(m, -7.5, 0, 15, 44, 7.5); };
    // These lambdas add closed sub-paths and paint nothing. roundRect starts its own sub-path, so
    // several parts can share one path without connecting lines.
    const auto palm = [](cairo_t* m) { roundRect(m, -20, 32, 42, 42, 13); };
    const auto curled = [](cairo_t* m, int i) { roundRect(m, 7, 33 + i * 12.5, 19, 13, 6.5); };
    const auto thumb = [](cairo_t* m) {
        // The turn applies while the points are added; cairo_restore undoes the transform but
        // keeps the path.
        cairo_save(m);
        cairo_translate(m, -18, 54);
        cairo_rotate(m, 0.35);
        roundRect(m, -7, -15, 14, 28, 7);
        cairo_restore(m);
    };
    const auto cuff = [](cairo_t* m) { roundRect(m, -23, 70, 48, 17, 5); };
    const auto all = [&](cairo_t* m) {
        finger(m);
        palm(m);
        for (int i = 0; i < 3; ++i) {
            curled(m, i);
        }
        thumb(m);
        cuff(m);
    };
    // Shadow, then the outline as wide strokes of every part, then the glove over it.
    cairo_save(cr);
    // The offset is in the turned frame: (2, 4) becomes about 1.4 left and 4.2 down in a picture
    // 96 wide, so the shadow falls below the hand.
    cairo_translate(cr, 2, 4);
    all(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    // The fill used up the path, so it is built again. The stroke widens the shadow by 2.5, as
    // much as the outline adds to the hand.
    all(cr);
    cairo_set_line_width(cr, 5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_stroke(cr);
    cairo_restore(cr);
    all(cr);
    // Half of the 5 lies outside the parts and stays visible; the glove's fill covers the half
    // inside, along with the edges where parts overlap.
    cairo_set_line_width(cr, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, c.colour("ui.rim.dark"));
    cairo_stroke(cr);
    cairo_pattern_t* light = cairo_pattern_create_linear(-24, 0, 26, 0);
    cairo_pattern_add_color_stop_rgb(light, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(light, 1, 0.8, 0.84, 0.88);
    finger(cr);
    palm(cr);
    for (int i = 0; i < 3; ++i) {
        curled(cr, i);
    }
    thumb(cr);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    // Creases between the curled fingers and at the finger's knuckle.
    cairo_set_line_width(cr, 1.5);
    cairo_set_source_rgba(cr, 0.45, 0.5, 0.56, 0.8);
    for (int i = 1; i < 3; ++i) {
        cairo_move_to(cr, 9, 33 + i * 12.5);
        cairo_line_to(cr, 24, 33 + i * 12.5);
    }
    cairo_move_to(cr, -5, 22);
    cairo_line_to(cr, 5, 22);
    cairo_move_to(cr, -12, 44);
    cairo_curve_to(cr, -14, 50, -14, 56, -11, 62);  // where the thumb lies along the palm
    cairo_stroke(cr);
    // The cuff.
    cuff(cr);
    // The gradient spans the cuff exactly, from 70 to 70 + 17. The cuff comes after the glove and
    // hides the palm's lower edge at 74.
    fillVertical(cr, 70, 87, c.colour("tone.amber").shade(0.25), c.colour("tone.amber").shade(-0.25), false);
    cairo_rectangle(cr, -20, 74, 42, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

void infoBox(Canvas& k, const E& e, const C& c)
{
    drawPlate(k, c, 0, 0, e.width, e.height, 12, c.colour("ui.plate"));
    drawWindow(k.cr(), c, 8, 20, e.width - 16, e.height - 28, 6);
    // Star sockets along the top (the game's stars land on them).
    for (int i = 0; i < 5; ++i) {
        const double x = e.width / 2.0 + i * 18.2 - 36;
        star(k.cr(), x, e.height / 2.0 - 32, 8, 3.6, 5);
        cairo_set_source_rgba(k.cr(), 0, 0, 0, 0.45);
        cairo_fill(k.cr());
    }
}

void starPicture(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double r = std::min(e.width, e.height) / 2.0;
    // A star reaches its full radius at the top but about 0.81 of it at the lower points, so
    // moving the centre down by 5% of r evens out the space above and below.
    star(cr, e.width / 2.0, e.height / 2.0 + r * 0.05, r * 0.98, r * 0.45, 5);
    fillVertical(cr, 0, e.height, c.colour("gold.light"), c.colour("gold.dark"), true);
    setColour(cr, c.colour("gold.dark").shade(-0.4));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void bigStar(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double cx = e.width / 2.0;
    const double cy = e.height / 2.0 + 4;
    // The upper point ends 10 below the picture's top whatever the height: h / 2 + 4 - (h / 2 -
    // 6). That leaves room for the rim and the shadow.
    const double r = e.height / 2.0 - 6;
    const bool filled = e.integer("filled") != 0;
    k.shadow(
        [&](cairo_t* m) {
            star(m, cx, cy + 3, r, r * 0.48, 5);
            cairo_fill(m);
        },
        3, 0, 1, c.colour("ui.shadow"));
    star(cr, cx, cy, r, r * 0.48, 5);
    if (filled) {
        fillVertical(cr, cy - r, cy + r, c.colour("gold.light"), c.colour("gold.dark"), true);
        setColour(cr, c.colour("gold.dark").shade(-0.5));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        star(cr, cx, cy - r * 0.08, r * 0.55, r * 0.26, 5);
        cairo_set_source_rgba(cr, 1, 1, 0.9, 0.35);
        cairo_fill(cr);
    } else {
        fillVertical(cr, cy - r, cy + r, c.colour("metal.dark"), c.colour("metal.black"), true);
        setColour(cr, c.colour("ui.rim").withAlpha(0.7));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void pointer(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    cairo_move_to(cr, 4, 2);
    cairo_line_to(cr, e.width - 4, 2);
    cairo_line_to(cr, e.width / 2.0, e.height - 3);
    cairo_close_path(cr);
    fillVertical(cr, 0, e.height, c.colour("tone.amber").shade(0.2), c.colour("tone.amber").shade(-0.3), true);
    setColour(cr, c.colour("ui.rim.dark"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void glowRing(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const Colour t = tone(c, e, "amber");
    const double cx = e.width / 2.0;
    const double cy = e.height / 2.0;
    const double r = e.width / 2.0;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.3, cx, cy, r);
    // The alpha is 0 at both ends, so the middle stays clear and the glow dies out towards the
    // border. For a width of 100 the gradient runs from radius 15 to 50, with its bright stops at
    // about 34 and 39.5.
    cairo_pattern_add_color_stop_rgba(p, 0, t.r, t.g, t.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.55, t.r, t.g, t.b, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 1, 0.95, 0.7, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, t.r, t.g, t.b, 0);
    cairo_set_source(cr, p);
    // Paints the whole canvas: beyond the outer circle cairo repeats the last stop, which is
    // transparent, so the corners stay empty.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void switchPicture(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const bool on = e.integer("on") != 0;
    const Colour t = on ? c.colour("tone.green") : c.colour("tone.steel").shade(-0.3);
    const double h = e.height;
    const double w = e.width;
    k.shadow(
        [&](cairo_t* m) {
            roundRect(m, 2, 3, w - 4, h - 4, h / 2 - 2);
            cairo_fill(m);
        },
        2, 0, 1, c.colour("ui.shadow"));
    // The body is h - 4 high and the radius is half of that, so the ends become full half circles.
    roundRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
    fillVertical(cr, 0, h, t.shade(-0.35), t.shade(0.1), true);
    setColour(cr, c.colour("ui.rim.dark"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The knob sits half a height from its end: on a 100 by 40 switch at x 80 when on, 20 when
    // off. The caption takes the free side, at 34 and 66.
    const double kx = on ? w - h / 2 : h / 2;
    cairo_arc(cr, kx, h / 2, h / 2 - 6, 0, 2 * M_PI);
    fillVertical(cr, 6, h - 6, c.colour("metal.light"), c.colour("metal.mid"), true);
    setColour(cr, c.colour("ui.rim.dark"));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    Fonts::draw(cr, on ? "ON" : "OFF", on ? (w - h) / 2 + 4 : w - (w - h) / 2 - 4, h / 2, h * 0.36,
                on ? c.colour("ui.text") : c.colour("ui.caption"));
}

void callout(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double w = e.width;
    const double h = e.height;
    // Plate and tail are two sub-paths that overlap by 2 in height. Both run clockwise, so cairo's
    // default winding rule fills the overlap instead of cutting a hole in it.
    auto shape = [&](cairo_t* m) {
        chamferRect(m, 4, 18, w - 8, h - 24, 14);
        // A tail pointing up-left at the health plate.
        cairo_move_to(m, 40, 20);
        cairo_line_to(m, 26, 2);
        cairo_line_to(m, 70, 20);
        cairo_close_path(m);
    };
    k.shadow(
        [&](cairo_t* m) {
            shape(m);
            cairo_fill(m);
        },
        3, 0, 2, c.colour("ui.shadow"));
    shape(cr);
    fillVertical(cr, 0, h, c.colour("ui.plate.top"), c.colour("ui.plate.bottom"), true);
    setColour(cr, c.colour("tone.red"));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    drawIcon(cr, e.text("icon"), 36, 50, 30, c.colour("tone.red").shade(0.2));
    Fonts::draw(cr, e.label("text"), 62, 42, 18, c.colour("ui.text"), Fonts::Align::LEFT);
    Fonts::draw(cr, e.label("sub"), 62, 64, 13, c.colour("ui.caption"), Fonts::Align::LEFT);
}

void arrowUp(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double w = e.width;
    const double h = e.height;
    // One outline serves the shadow and the arrow, so the two cannot drift apart. The lambda just
    // builds the path; whoever calls it must fill or stroke.
    auto shape = [&](cairo_t* m) {
        cairo_move_to(m, w / 2, 3);
        cairo_line_to(m, w - 3, h * 0.45);
        cairo_line_to(m, w * 0.68, h * 0.45);
        cairo_line_to(m, w * 0.68, h - 3);
        cairo_line_to(m, w * 0.32, h - 3);
        cairo_line_to(m, w * 0.32, h * 0.45);
        cairo_line_to(m, 3, h * 0.45);
        cairo_close_path(m);
    };
    k.shadow(
        [&](cairo_t* m) {
            shape(m);
            cairo_fill(m);
        },
        2, 0, 2, c.colour("ui.shadow"));
    shape(cr);
    const Colour t = tone(c, e, "amber");
    fillVertical(cr, 0, h, t.shade(0.4), t.shade(-0.2), true);
    setColour(cr, c.colour("ui.rim.dark"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void backdrop(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    cairo_rectangle(cr, 0, 0, e.width, e.height);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(e.width / 2.0, e.height / 2.0, 0, e.width / 2.0, e.height / 2.0, e.width * 0.62);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.12, 0.2, 0.28, 0.92);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.02, 0.04, 0.06, 0.96);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Decorative rings of the result screens, each a different scale of a tactical display: white,
// for each screen tints them in its own tones (victory cyan and amber, defeat red and steel).
void ring(Canvas& k, const E& e, const C& /*c*/)
{
    cairo_t* cr = k.cr();
    const int i = e.integer("index");
    const double cx = e.width / 2.0;
    const double cy = e.height / 2.0;
    // Higher indices give smaller rings: at a width of 400, index 0 has radius 196 and index 2 has
    // 200 * 0.68 - 4 = 132.
    const double r = e.width / 2.0 * (1.0 - i * 0.16) - 4;
    const Colour a{1, 1, 1, 1};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Main ring with gaps.
    const int gaps = 3 + i;
    cairo_set_line_width(cr, 3 + (i % 3));
    setColour(cr, a.withAlpha(0.55));
    for (int g = 0; g < gaps; ++g) {
        // 0.12 radians are taken off at both ends of an arc, leaving gaps of 0.24. Index 2 has 5
        // arcs. Butt caps matter here, as round ones would eat into the gaps.
        const double a0 = 2 * M_PI * g / gaps + 0.12;
        const double a1 = 2 * M_PI * (g + 1) / gaps - 0.12;
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_stroke(cr);
    }
    // Tick marks inside.
    cairo_set_line_width(cr, 1.5);
    setColour(cr, a.withAlpha(0.35));
    const int ticks = 36 + i * 12;
    for (int t = 0; t < ticks; ++t) {
        const double ang = 2 * M_PI * t / ticks;
        // Each sixth tick is longer. The tick count is a multiple of 12 whatever the index, so the
        // pattern closes without a break at the full turn.
        const double len = (t % 6 == 0) ? 14 : 6;
        cairo_move_to(cr, cx + (r - 8) * std::cos(ang), cy + (r - 8) * std::sin(ang));
        cairo_line_to(cr, cx + (r - 8 - len) * std::cos(ang), cy + (r - 8 - len) * std::sin(ang));
        cairo_stroke(cr);
    }
    // A bright arc segment.
    cairo_set_line_width(cr, 6);
    setColour(cr, a.withAlpha(0.8));
    cairo_arc(cr, cx, cy, r - 26, 0.3 * i, 0.3 * i + 0.7);
    cairo_stroke(cr);
}

// One half of the result banner: a wide plate, bevelled towards the centre line where the
// two halves meet.
void banner(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const bool top = e.text("half") == "top";
    const Colour t = tone(c, e, "amber");
    const double w = e.width;
    // The top half's band is 150 high (an emblem may stand above it); the bottom half's fills
    // its picture, deep enough for the texts the screens put under the title.
    const double bandH = top ? 150 : e.height;
    // For a top picture 260 high the band begins at y 110. The bottom half has no offset, since
    // its band hangs from the centre line at the picture's top edge.
    const double y0 = top ? e.height - bandH : 0;  // the band's top edge in the picture
    // The bevels are on the outer side; the side towards the centre line is straight and reaches
    // the picture's edge, so the two halves join without a gap.
    auto shape = [&](cairo_t* m) {
        if (top) {
            cairo_move_to(m, 60, y0 + 10);
            cairo_line_to(m, w - 60, y0 + 10);
            cairo_line_to(m, w - 4, y0 + 60);
            cairo_line_to(m, w - 4, e.height);
            cairo_line_to(m, 4, e.height);
            cairo_line_to(m, 4, y0 + 60);
        } else {
            cairo_move_to(m, 4, 0);
            cairo_line_to(m, w - 4, 0);
            cairo_line_to(m, w - 4, bandH - 60);
            cairo_line_to(m, w - 60, bandH - 10);
            cairo_line_to(m, 60, bandH - 10);
            cairo_line_to(m, 4, bandH - 60);
        }
        cairo_close_path(m);
    };
    k.shadow(
        [&](cairo_t* m) {
            shape(m);
            cairo_fill(m);
        },
        5, 0, 3, c.colour("ui.shadow"));
    shape(cr);
    // The upper half ends in ui.plate and the lower half starts with it, so the shading runs on
    // across the join.
    fillVertical(cr, y0, y0 + bandH, top ? c.colour("ui.plate.top") : c.colour("ui.plate"),
                 top ? c.colour("ui.plate") : c.colour("ui.plate.bottom"), true);
    setColour(cr, t);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Inner accent line parallel to the outer edge.
    const double ly = top ? y0 + 24 : bandH - 24;
    cairo_move_to(cr, 80, ly);
    cairo_line_to(cr, w - 80, ly);
    setColour(cr, t.withAlpha(0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Hazard chevrons at the ends.
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? 24 : w - 24;
        const double dir = side == 0 ? 1 : -1;
        for (int n = 0; n < 3; ++n) {
            // Mirrored by dir, the chevrons point to the middle and fade on the way there: alpha
            // 0.9, 0.65, 0.4. They lie 40 from the centre line in either half.
            const double xx = x + dir * n * 16;
            const double yy = top ? e.height - 40 : 40;
            cairo_move_to(cr, xx, yy - 14);
            cairo_line_to(cr, xx + dir * 10, yy);
            cairo_line_to(cr, xx, yy + 14);
            setColour(cr, t.withAlpha(0.9 - n * 0.25));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    }
    if (e.text("emblem") == "skull") {
        // A robot skull above the band; its eye sockets lie 20 either side of the middle and
        // 120 above the centre line (where the game's eye flames burn).
        const double cx = w / 2;
        // Measured from the bottom edge, because that is the centre line for the top half. The jaw
        // ends 68 above it and the band starts 140 above it, so the skull, drawn later, overlaps
        // the band.
        const double eyeY = e.height - 120;
        auto skull = [&](cairo_t* m) {
            cairo_move_to(m, cx - 52, eyeY + 30);
            cairo_line_to(m, cx - 56, eyeY - 10);
            cairo_curve_to(m, cx - 56, eyeY - 52, cx + 56, eyeY - 52, cx + 56, eyeY - 10);
            cairo_line_to(m, cx + 52, eyeY + 30);
            cairo_line_to(m, cx + 30, eyeY + 52);
            cairo_line_to(m, cx - 30, eyeY + 52);
            cairo_close_path(m);
        };
        k.shadow(
            [&](cairo_t* m) {
                skull(m);
                cairo_fill(m);
            },
            4, 0, 3, c.colour("ui.shadow"));
        skull(cr);
        fillVertical(cr, eyeY - 50, eyeY + 52, c.colour("metal.light"), c.colour("metal.dark"), true);
        setColour(cr, c.colour("ui.rim.dark"));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        for (int s = -1; s <= 1; s += 2) {
            cairo_save(cr);
            // The circle is built under a stretched scale and filled after cairo_restore, which
            // gives an eye 25 wide and 20 high.
            cairo_translate(cr, cx + s * 20, eyeY);
            cairo_scale(cr, 1.25, 1);
            cairo_arc(cr, 0, 0, 10, 0, 2 * M_PI);
            cairo_restore(cr);
            setColour(cr, c.colour("metal.black"));
            cairo_fill(cr);
        }
        for (int tooth = -2; tooth <= 2; ++tooth) {
            cairo_rectangle(cr, cx + tooth * 11 - 3.5, eyeY + 32, 7, 14);
        }
        setColour(cr, c.colour("metal.black").withAlpha(0.8));
        cairo_fill(cr);
    }
}

void titleText(Canvas& k, const E& e, const C& c, double glow)
{
    cairo_t* cr = k.cr();
    const std::string text = e.label("text");
    const bool red = e.text("tone") == "red";
    const Colour light = red ? c.colour("red.light") : c.colour("gold.light");
    const Colour mid = red ? c.colour("red.mid") : c.colour("gold.mid");
    const Colour dark = red ? c.colour("red.dark") : c.colour("gold.dark");
    double size = e.height * 0.62;
    const double tw = Fonts::width(cr, text, size);
    if (tw > e.width - 24) {
        // Shrinks the text to the room left by a margin of 12 per side. Text 470 wide at size 50
        // in a picture 400 wide gives 50 * 376 / 470 = 40.
        size *= (e.width - 24) / tw;
    }
    const double y = e.height / 2.0;
    k.shadow(
        [&](cairo_t* m) {
            Fonts::draw(m, text, e.width / 2.0, y + 3, size, {0, 0, 0, 1}, Fonts::Align::CENTRE, 3);
        },
        3, 0, 0, {0, 0, 0, 0.7});
    // Dark rim, gradient face, then a moving highlight band (glow 0 … 1 across the text).
    Fonts::draw(cr, text, e.width / 2.0, y, size, dark.shade(-0.5), Fonts::Align::CENTRE, 3, dark.shade(-0.5));
    cairo_save(cr);
    Fonts::select(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Repeats the placement of Fonts::draw, because the face needs a gradient and draw takes one
    // colour. 0.36 is half of its capital height factor 0.72; if one changes, the face slips off
    // its rim.
    cairo_move_to(cr, e.width / 2.0 - ext.x_advance / 2, y + size * 0.36);
    cairo_text_path(cr, text.c_str());
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y - size * 0.4, 0, y + size * 0.4);
    cairo_pattern_add_color_stop_rgba(p, 0, light.r, light.g, light.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5, mid.r, mid.g, mid.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, dark.r, dark.g, dark.b, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (glow >= 0) {
        // glow 0 puts the band at -0.2 of the width and 1 at 1.2. In a picture 500 wide it travels
        // from -100 to 600, and as it reaches 60 either way it starts and ends out of sight.
        const double gx = -0.2 * e.width + glow * 1.4 * e.width;
        cairo_pattern_t* g = cairo_pattern_create_linear(gx - 60, 0, gx + 60, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 0.95, 0.85);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    } else {
        // cairo_restore does not drop the path, so the text kept by cairo_fill_preserve would leak
        // into the next drawing.
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

void title(Canvas& k, const E& e, const C& c)
{
    // A negative glow turns the highlight off.
    titleText(k, e, c, -1);
}

void titleSweep(Canvas& k, const E& e, const C& c)
{
    const int frames = std::max(1, e.integer("frames", 1));
    // Dividing by frames - 1 makes the last frame reach 1: of 9 frames, frame 4 gives 0.5 and
    // frame 8 gives 1. A single frame divides by 1 instead of 0.
    titleText(k, e, c, static_cast<double>(e.integer("frame")) / std::max(1, frames - 1));
}

void ruler(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    cairo_rectangle(cr, e.width - 14, 0, 14, e.height);
    fillVertical(cr, 0, e.height, c.colour("ui.plate").withAlpha(0.7), c.colour("ui.plate").withAlpha(0.7));
    setColour(cr, c.colour("tone.cyan").withAlpha(0.7));
    cairo_set_line_width(cr, 1.5);
    // Ticks every 10, longer every 50: sliding down by 50 and snapping back looks endless.
    for (int y = 0; y < e.height; y += 10) {
        const double len = (y % 50 == 0) ? 26 : 12;
        // Half of the line width of 1.5 is added, so a tick fills y to y + 1.5 and the first is
        // not cut at the top edge. Long ticks reach 12 past the 14 wide strip, short ones stay
        // inside it.
        cairo_move_to(cr, e.width, y + 0.75);
        cairo_line_to(cr, e.width - len, y + 0.75);
    }
    cairo_stroke(cr);
    cairo_move_to(cr, e.width - 0.75, 0);
    cairo_line_to(cr, e.width - 0.75, e.height);
    setColour(cr, c.colour("tone.cyan").withAlpha(0.9));
    cairo_stroke(cr);
}

void titleBar(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    auto shape = [&](cairo_t* m) {
        cairo_move_to(m, 0, 0);
        cairo_line_to(m, e.width - 4, 0);
        cairo_line_to(m, e.width - 44, e.height - 6);
        cairo_line_to(m, 0, e.height - 6);
        cairo_close_path(m);
    };
    k.shadow(
        [&](cairo_t* m) {
            shape(m);
            cairo_fill(m);
        },
        3, 0, 3, c.colour("ui.shadow"));
    shape(cr);
    fillVertical(cr, 0, e.height, c.colour("ui.plate.top"), c.colour("ui.plate.bottom"), true);
    setColour(cr, c.colour("tone.amber"));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    Fonts::draw(cr, e.label("text"), 26, e.height / 2.0 - 4, 34, c.colour("gold.mid"), Fonts::Align::LEFT, 2,
                {0, 0, 0, 0.6});
    // The sub title follows the title with a gap of 18, so the size 34 has to match the draw call
    // above: a title 200 wide puts it at 244.
    const double tw = Fonts::width(cr, e.label("text"), 34);
    Fonts::draw(cr, e.label("sub"), 26 + tw + 18, e.height / 2.0 - 4, 16, c.colour("ui.caption"), Fonts::Align::LEFT);
}

void sideTab(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    auto shape = [&](cairo_t* m) {
        cairo_move_to(m, 0, 0);
        cairo_line_to(m, e.width - 16, 10);
        cairo_line_to(m, e.width - 2, 26);
        cairo_line_to(m, e.width - 2, e.height - 26);
        cairo_line_to(m, e.width - 16, e.height - 10);
        cairo_line_to(m, 0, e.height);
        cairo_close_path(m);
    };
    k.shadow(
        [&](cairo_t* m) {
            shape(m);
            cairo_fill(m);
        },
        3, 2, 2, c.colour("ui.shadow"));
    shape(cr);
    fillVertical(cr, 0, e.height, c.colour("tone.amber").shade(0.1), c.colour("tone.amber").shade(-0.4), true);
    setColour(cr, c.colour("ui.rim.dark"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    drawIcon(cr, e.text("icon"), e.width / 2.0 - 4, 40, 40, c.colour("ui.text"));
    cairo_save(cr);
    cairo_translate(cr, e.width / 2.0 - 4, e.height / 2.0 + 26);
    // A quarter turn back makes the text read from bottom to top. Drawing at (0, 0) after the
    // translate turns it about its own centre, and restoring keeps the turn from later drawing.
    cairo_rotate(cr, -M_PI / 2);
    Fonts::draw(cr, e.label("text"), 0, 0, 15, c.colour("ui.text"));
    cairo_restore(cr);
}

void selectGlow(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    // Divides by frames, not frames - 1, so the cycle stops one step short of its start: 8 frames
    // run from 0 to 0.875, and the wrap to frame 0 is one more equal step.
    const double t = static_cast<double>(e.integer("frame")) / std::max(1, e.integer("frames", 1));
    const double cx = e.width / 2.0;
    const double cy = e.height / 2.0;
    const Colour a = c.colour("tone.gold");
    // A pulse widening outwards, and a slowly turning dashed ring.
    const double r = 30 + 30 * t;
    // As the pulse grows from 30 towards 60 it thins from 6 towards 1 and its alpha falls from 0.9
    // towards 0, so it has nearly vanished when it starts again.
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, a.withAlpha(0.9 * (1 - t)));
    cairo_set_line_width(cr, 5 * (1 - t) + 1);
    cairo_stroke(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 10, cx, cy, 48);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, a.r, a.g, a.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, 48, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    setColour(cr, a.withAlpha(0.8));
    cairo_set_line_width(cr, 2.5);
    for (int d = 0; d < 8; ++d) {
        // Over a cycle the ring turns by one dash spacing, an eighth of a turn. The dashes are
        // alike, so the last frame leads into the first without a jump.
        const double a0 = 2 * M_PI * (d + t) / 8;
        cairo_arc(cr, cx, cy, 44, a0, a0 + 0.45);
        cairo_stroke(cr);
    }
}

void marker(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double w = e.width;
    const double h = e.height;
    auto shape = [&](cairo_t* m) {
        cairo_move_to(m, w / 2, h - 3);
        cairo_line_to(m, 4, h * 0.45);
        cairo_line_to(m, w * 0.3, h * 0.45);
        cairo_line_to(m, w * 0.3, 3);
        cairo_line_to(m, w * 0.7, 3);
        cairo_line_to(m, w * 0.7, h * 0.45);
        cairo_line_to(m, w - 4, h * 0.45);
        cairo_close_path(m);
    };
    k.shadow(
        [&](cairo_t* m) {
            shape(m);
            cairo_fill(m);
        },
        2, 2, 2, c.colour("ui.shadow"));
    shape(cr);
    fillVertical(cr, 0, h, c.colour("gold.light"), c.colour("gold.dark"), true);
    setColour(cr, c.colour("ui.rim.dark"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A map's node on the world map: a shield with the map's number; grey and padlocked when
// the map is not open yet.
void mapNode(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const int map = e.integer("map");
    const bool open = e.integer("open") != 0;
    static const char* themes[] = {"meadow", "forest", "desert", "tundra"};
    // Five maps share a region: map 12 gives 12 / 5 = 2, desert. The clamp keeps the index inside
    // the table for numbers past 19 or far below 0.
    const Colour region = c.colour(std::string(themes[std::clamp(map / 5, 0, 3)]) + ".light");
    const double w = e.width;
    const double h = e.height;
    auto shield = [&](cairo_t* m) {
        cairo_move_to(m, w / 2, 3);
        cairo_line_to(m, w - 6, 12);
        cairo_line_to(m, w - 6, h * 0.52);
        cairo_curve_to(m, w - 6, h * 0.78, w * 0.7, h - 8, w / 2, h - 3);
        cairo_curve_to(m, w * 0.3, h - 8, 6, h * 0.78, 6, h * 0.52);
        cairo_line_to(m, 6, 12);
        cairo_close_path(m);
    };
    k.shadow(
        [&](cairo_t* m) {
            shield(m);
            cairo_fill(m);
        },
        2, 0, 2, c.colour("ui.shadow"));
    shield(cr);
    if (open) {
        fillVertical(cr, 0, h, c.colour("tone.amber").shade(0.3), c.colour("tone.amber").shade(-0.35), true);
    } else {
        fillVertical(cr, 0, h, c.colour("metal.mid"), c.colour("metal.dark"), true);
    }
    setColour(cr, c.colour("ui.rim.dark"));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Inner face in the region's colour, darkened.
    cairo_save(cr);
    // Shrinks the outline to 78% about the picture's middle: move the middle to the origin, scale,
    // move back. The transform is restored before the fill, so the gradient still spans the full
    // height.
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, 0.78, 0.78);
    cairo_translate(cr, -w / 2, -h / 2);
    shield(cr);
    cairo_restore(cr);
    fillVertical(cr, 0, h, (open ? region.shade(-0.45) : c.colour("metal.dark").shade(-0.3)),
                 (open ? region.shade(-0.7) : c.colour("metal.black")));
    const std::string number = std::to_string(map + 1);
    Fonts::draw(cr, number, w / 2, h * 0.46, 24, open ? c.colour("ui.text") : c.colour("ui.caption").shade(-0.3),
                Fonts::Align::CENTRE, 2, {0, 0, 0, 0.6});
    if (!open) {
        drawIcon(cr, "lock", w * 0.74, h * 0.74, 22, c.colour("metal.light"));
    }
}

void starRow(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const int stars = e.integer("stars");
    for (int i = 0; i < 3; ++i) {
        const double x = e.width / 2.0 + (i - 1) * 26;
        const double y = e.height / 2.0 + (i == 1 ? -2 : 2);
        star(cr, x, y + 1, 12.5, 5.6, 5);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_fill(cr);
        star(cr, x, y, 12, 5.4, 5);
        // Fills from the left: 2 stars give gold, gold, grey. Below 1 none is gold, and 3 or more
        // make all three gold.
        if (i < stars) {
            fillVertical(cr, y - 12, y + 12, c.colour("gold.light"), c.colour("gold.dark"), true);
        } else {
            fillVertical(cr, y - 12, y + 12, c.colour("metal.dark"), c.colour("metal.black"), true);
        }
        setColour(cr, c.colour("ui.rim.dark"));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

// The map information bar: the mini map frame at the left, the map number, the three
// figures with their icons, six tower slots, the difficulty and the play button's bay.
void mapInfoBar(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double w = e.width;
    const double h = e.height;
    k.shadow(
        [&](cairo_t* m) {
            chamferRect(m, 4, 8, w - 8, h - 8, 18);
            cairo_fill(m);
        },
        4, 0, -2, c.colour("ui.shadow"));
    chamferRect(cr, 2, 6, w - 4, h - 8, 18);
    fillVertical(cr, 6, h, c.colour("ui.plate.top"), c.colour("ui.plate.bottom"), true);
    setColour(cr, c.colour("ui.rim"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Positions below are the game's, in screen units with y up from the bar's bottom + 5.
    auto Y = [&](double screenY) { return h - (screenY - 5); };
    // With h = 160, Y(76) is 160 - 71 = 89. The mini map frame is centred on x 118 and ends at
    // Y(76) + 66, which is 5 above the picture's lower edge.
    drawWindow(cr, c, 118 - 90, Y(76) - 76, 180, 152 - 10, 8);
    drawWindow(cr, c, 303 - 48, Y(58) - 40, 96, 80, 8);
    Fonts::draw(cr, "MAP", 303, Y(58) - 28, 12, c.colour("ui.caption"));
    const char* icons[] = {"clock", "heart", "star"};
    const char* names[] = {"WAVES", "HEALTH", "BEST"};
    const double xs[] = {463, 608, 762};
    for (int i = 0; i < 3; ++i) {
        drawWindow(cr, c, xs[i] - 62, Y(17) - 16, 124, 30, 6);
        drawIcon(cr, icons[i], xs[i] - 46, Y(17), 18, c.colour("tone.amber").shade(0.2));
        Fonts::draw(cr, names[i], xs[i] - 34, Y(17) - 25, 10, c.colour("ui.caption"), Fonts::Align::LEFT);
    }
    (void)names;
    // Tower slots, right to left (the game puts 0.75-scaled buttons on them).
    for (int k2 = 0; k2 < 6; ++k2) {
        // Centres are 77 apart and the windows 70 wide, leaving gaps of 7. They are counted from
        // the right edge, so a wider bar moves the slots along with the play bay.
        const double x = w - 470 - 77 * k2;
        drawWindow(cr, c, x - 35, Y(113) - 35, 70, 70, 9);
    }
    // Play bay.
    chamferRect(cr, w - 135 - 136, Y(72) - 60, 272, 120, 16);
    setColour(cr, c.colour("ui.window"));
    cairo_fill(cr);
}

void playButton(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const int frame = e.integer("frame");
    // Frame 1 is the highlighted state: a lighter plate here and a glowing outline below. Other
    // frames look plain.
    const Colour t = c.colour("tone.green").shade(frame == 1 ? 0.12 : 0);
    drawPlate(k, c, 4, 4, e.width - 8, e.height - 8, 22, t);
    if (frame == 1) {
        chamferRect(cr, 2, 2, e.width - 4, e.height - 4, 24);
        setColour(cr, c.colour("ui.glow").withAlpha(0.85));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    drawIcon(cr, "play", 62, e.height / 2.0, 54, c.colour("ui.text"));
    Fonts::draw(cr, "PLAY", 160, e.height / 2.0, 40, c.colour("ui.text"), Fonts::Align::CENTRE, 2,
                t.shade(-0.7).withAlpha(0.8));
}

// A blast door: a heavy plate with bolts and hazard stripes; its inner edge (the one that
// meets the other door) carries interlocking teeth 27.5 units deep.
void door(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const bool left = e.text("side") == "left";
    const double w = e.width;
    const double h = e.height;
    const double lip = 27.5;
    cairo_save(cr);
    if (!left) {
        // Mirrors the right door: x becomes w - x, so the code below can treat x = 0 as the outer
        // edge for both sides.
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    // Body (the outer edge is at x = 0 for the left door).
    const double teeth = 8;
    cairo_move_to(cr, 0, 0);
    // Teeth reach from inner to w, twice the lip, which is 55.
    const double inner = w - lip * 2;
    for (int i = 0; i < teeth; ++i) {
        const double y0 = h * i / teeth;
        const double y1 = h * (i + 1) / teeth;
        // Left doors push out even teeth and right doors odd ones, so a tooth of one meets a gap
        // of the other. With h = 640 a tooth is 80 high.
        const bool out = (i % 2 == 0) == left;
        cairo_line_to(cr, out ? w : inner, y0);
        cairo_line_to(cr, out ? w : inner, y1);
    }
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    fillVertical(cr, 0, h, c.colour("metal.mid"), c.colour("metal.dark"), true);
    setColour(cr, c.colour("metal.black"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Panels with bevels.
    for (int row = 0; row < 3; ++row) {
        // Three panels share the height less 40 at either end: h = 680 gives tops at 40, 240 and
        // 440, each panel 180 high with 20 below it.
        const double py = 40 + row * (h - 80) / 3;
        const double ph = (h - 80) / 3 - 20;
        chamferRect(cr, 40, py, inner - 80, ph, 18);
        fillVertical(cr, py, py + ph, c.colour("metal.light").shade(-0.15), c.colour("metal.mid").shade(-0.2), true);
        setColour(cr, c.colour("metal.black").withAlpha(0.7));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (int b = 0; b < 6; ++b) {
            // Six bolts from 56 to inner - 56, which is 16 inside the panel at both ends; two
            // rows, 14 from its upper and lower edge.
            const double bx = 56 + b * (inner - 112) / 5;
            for (double by : {py + 14, py + ph - 14}) {
                cairo_arc(cr, bx, by, 5, 0, 2 * M_PI);
                fillRadial(cr, bx - 1.5, by - 1.5, 6, c.colour("metal.light"), c.colour("metal.dark"));
            }
        }
    }
    // Hazard band near the inner edge.
    cairo_save(cr);
    cairo_rectangle(cr, inner - 34, 0, 26, h);
    cairo_clip(cr);
    setColour(cr, c.colour("metal.black"));
    cairo_paint(cr);
    // The stripes slope, so they start above the door and run past its foot to fill the corners,
    // and the clip trims them to a band 26 wide. A stripe is 18 high in a step of 36, so both
    // colours get equal shares.
    for (double y = -40; y < h + 40; y += 36) {
        cairo_move_to(cr, inner - 40, y);
        cairo_line_to(cr, inner, y - 26);
        cairo_line_to(cr, inner, y - 8);
        cairo_line_to(cr, inner - 40, y + 18);
        cairo_close_path(cr);
    }
    setColour(cr, c.colour("hazard"));
    cairo_fill(cr);
    cairo_restore(cr);
    // The emblem half on the inner edge.
    cairo_arc(cr, inner, h / 2, 90, M_PI / 2, 3 * M_PI / 2);
    // The arc covers the half on the outer side of inner, and closing the path adds the straight
    // side. The band's clip had to be lifted first, or the emblem would be cut to it.
    cairo_close_path(cr);
    fillVertical(cr, h / 2 - 90, h / 2 + 90, c.colour("metal.light"), c.colour("metal.mid"), true);
    setColour(cr, c.colour("metal.black"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_arc(cr, inner, h / 2, 60, M_PI / 2, 3 * M_PI / 2);
    setColour(cr, c.colour("tone.amber"));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void spinner(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double cx = e.width / 2.0;
    const double cy = e.height / 2.0;
    const double r = e.width / 2.0 - 6;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * M_PI * i / 12;
        cairo_move_to(cr, cx + r * 0.55 * std::cos(a), cy + r * 0.55 * std::sin(a));
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        // From 0.15 on the first spoke to 0.15 + 0.85 = 1 on the twelfth, so the brightness seems
        // to run round. A stroke per spoke is needed because the colour changes.
        setColour(cr, c.colour("tone.amber").withAlpha(0.15 + 0.85 * i / 11.0));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
}

// Paints nothing and leaves the canvas as it was handed over; registered below so that an entry
// can ask for it by name.
void empty(Canvas&, const E&, const C&) {}

}  // namespace

// Adds the recipes above to the table under the names used to look them up. Assigning through []
// replaces a recipe that already has the name, so names must differ from whatever else fills t.
void addDialogRecipes(std::map<std::string, Recipe>& t)
{
    t["board"] = board;
    t["dialog"] = dialog;
    t["tower_button"] = towerButton;
    t["hand"] = hand;
    t["info_box"] = infoBox;
    t["star"] = starPicture;
    t["big_star"] = bigStar;
    t["pointer"] = pointer;
    t["glow_ring"] = glowRing;
    t["switch"] = switchPicture;
    t["callout"] = callout;
    t["arrow_up"] = arrowUp;
    t["backdrop"] = backdrop;
    t["ring"] = ring;
    t["banner"] = banner;
    t["title"] = title;
    t["title_sweep"] = titleSweep;
    t["ruler"] = ruler;
    t["title_bar"] = titleBar;
    t["side_tab"] = sideTab;
    t["select_glow"] = selectGlow;
    t["marker"] = marker;
    t["map_node"] = mapNode;
    t["star_row"] = starRow;
    t["map_info_bar"] = mapInfoBar;
    t["play_button"] = playButton;
    t["door"] = door;
    t["spinner"] = spinner;
    t["empty"] = empty;
}

}  // namespace halyard::tools
