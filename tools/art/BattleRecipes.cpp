// Recipes of the battlefield's objects: towers (floor plates and turrets), bullets, the
// tower circles and radar, the enemy health bar, the bridge and the scenery.
#include <cmath>

#include "Painting.h"

namespace halyard::tools {

namespace {

using E = ManifestEntry;
using C = ArtContext;

// The kind is held to 0 … 5 before it becomes part of a colour name, so a kind of 9 asks for
// "tower.5" and a kind of -1 for "tower.0". Both the floor plate and the turret take their accent
// from here, which keeps a tower's two pictures in one colour.
Colour accentOf(const C& c, int kind)
{
    return c.colour("tower." + std::to_string(std::clamp(kind, 0, 5)));
}

// A metal part filled with a soft top light (centred, so it can turn).
void metal(cairo_t* cr, const C& c, double cx, double cy, double r, const Colour& base)
{
    // The caller lays the path first; this fills it, outlines it and leaves the context with no
    // path. The numbers cx, cy and r place only the light, not the shape: the bright spot ends at
    // a tenth of r and the darkest shade is reached at 1.1 r, beyond which cairo carries on the
    // last colour.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.1, cx, cy, r * 1.1);
    const Colour hi = base.shade(0.35);
    const Colour lo = base.shade(-0.45);
    cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the source, so the pattern can be released here
    // although it is still set. The path survived the fill and is what the outline below follows.
    cairo_pattern_destroy(p);
    setColour(cr, c.colour("metal.black"));
    // The width is in the units of the current scale: inside a body enlarged 1.22 times this
    // outline comes out about 1.46 units wide.
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// A barrel lies along x from x0 to its muzzle at x1, with y as its centre line and not its edge.
// The parts that belong over its rear end have to be drawn after it.
void barrel(cairo_t* cr, const C& c, double x0, double x1, double y, double thick)
{
    roundRect(cr, x0, y - thick / 2, x1 - x0, thick, thick * 0.3);
    fillVertical(cr, y - thick / 2, y + thick / 2, c.colour("metal.dark"), c.colour("metal.light"), true);
    // Vertical gradient across a barrel reads as a cylinder; a dark rim keeps it crisp.
    setColour(cr, c.colour("metal.black"));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The muzzle band takes up the last 3 units of the length and stands out half a unit on either
    // side, so it does not lengthen the barrel. A barrel to 17.5 with thickness 4 gets a band from
    // 14.5 to 17.5, 5 units high.
    cairo_rectangle(cr, x1 - 3, y - thick / 2 - 0.5, 3, thick + 1);
    setColour(cr, c.colour("metal.black"));
    cairo_fill(cr);
}

}  // namespace

// The plate is drawn around the origin in its own units, about 21 from centre to edge, then moved
// to (cx, cy) and scaled by s. The kind changes only the accent colour; the level widens the ring
// and adds studs. The layers go from the largest octagon to the smallest, because each covers the
// middle of the one before.
void drawFloor(cairo_t* cr, const C& c, int kind, int level, double cx, double cy, double s)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    // Shadow, concrete octagon, accent ring, studs (one per level).
    polygon(cr, 0, 2, 21, 8, M_PI / 8);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    polygon(cr, 0, 0, 20.5, 8, M_PI / 8);
    fillRadial(cr, -3, -3, 26, c.colour("concrete").shade(0.15), c.colour("concrete.dark"), true);
    setColour(cr, c.colour("metal.black").withAlpha(0.8));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    polygon(cr, 0, 0, 16.5, 8, M_PI / 8);
    setColour(cr, accentOf(c, kind).shade(-0.1));
    // The ring is stroked on its octagon, so its width spreads to both sides of it: 2.5 units at
    // level 0 and 3.7 at level 4. The inner plate is drawn afterwards and smaller, which leaves a
    // strip of concrete between the two.
    cairo_set_line_width(cr, 2.5 + level * 0.3);
    cairo_stroke(cr);
    polygon(cr, 0, 0, 13.5, 8, M_PI / 8);
    setColour(cr, c.colour("metal.dark"));
    cairo_fill(cr);
    // The loop includes `level` itself, so level 0 shows one stud and level 4 shows five.
    // Subtracting half the level centres the fan on the top of the plate (y points down, so that
    // is -π/2): level 1 puts its studs 0.21 radians to either side, level 2 puts them at -0.42, 0
    // and 0.42.
    for (int i = 0; i <= level; ++i) {
        const double a = -M_PI / 2 + (i - level / 2.0) * 0.42;
        cairo_arc(cr, 18.6 * std::cos(a), 18.6 * std::sin(a), 1.5, 0, 2 * M_PI);
        setColour(cr, c.colour("ui.glow"));
        cairo_fill(cr);
    }
    // Corner bolts.
    for (int i = 0; i < 4; ++i) {
        const double a = M_PI / 4 + i * M_PI / 2;
        cairo_arc(cr, 17 * std::cos(a), 17 * std::sin(a), 1.3, 0, 2 * M_PI);
        setColour(cr, c.colour("metal.black"));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// At angle 0 the turret points along +x, and its turning point is the origin that is moved to (cx,
// cy). Within a kind the painting order is the stacking order: barrels first, then the body that
// hides their rear ends, then the fittings on top. The canvas gets its transform back at the end.
void drawTurret(Canvas& canvas, const C& c, int kind, int level, double cx, double cy, double s, double angle)
{
    cairo_t* cr = canvas.cr();
    const Colour accent = accentOf(c, kind);
    const Colour steel = c.colour("metal.mid");
    cairo_save(cr);
    // Cairo applies the latest transform to the points first, so a part is turned about the
    // turret's own centre, then scaled, then moved into place. Rotating before the move would
    // swing the whole turret around the picture's corner.
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_rotate(cr, angle);
    const double grow = level * 0.6;  // armour grows a little per level
    // The body fills most of the floor plate and grows with the level; barrels that end where
    // the game shows muzzle flashes and smoke keep their ends (16 and 26 units out).
    // The rocket's pods already reach wide, so it grows less.
    const double body = kind == 1 ? 1.1 + level * 0.02 : 1.22 + level * 0.05;
    // Runs a piece of drawing with the body's enlargement and takes it back afterwards. What must
    // keep its reach is drawn outside: at level 4 the machine gun's body is scaled by 1.42, while
    // its outer barrels still end at 17.5.
    const auto scaled = [cr, body](auto draw) {
        cairo_save(cr);
        cairo_scale(cr, body, body);
        draw();
        cairo_restore(cr);
    };
    // Contact shadow of the turret.
    cairo_arc(cr, 1, 2, (14 + grow) * body, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    switch (kind) {
    case 0: {  // machine gun: barrels where the muzzle flashes appear
        // The extra barrel in the middle comes before the pair and the body, so it lies under
        // both.
        if (level >= 4) {
            barrel(cr, c, 0, 12, 0, 4.5);
        }
        // One barrel on the centre line below level 2, and from then on two at 10 units to either
        // side. They are laid out unscaled, so the enlarged body does not push them apart.
        const std::vector<double> ys = level >= 2 ? std::vector<double>{-10, 10} : std::vector<double>{0};
        for (double y : ys) {
            barrel(cr, c, 2, 17.5, y, 4 + (level >= 3 ? 1 : 0));
            // A cooling sleeve halfway along.
            roundRect(cr, 9, y - 3 - (level >= 3 ? 0.5 : 0), 4, 6 + (level >= 3 ? 1 : 0), 1);
            metal(cr, c, 11, y, 4, c.colour("metal.dark"));
        }
        scaled([&]() {
            // The left edge moves back by `grow` and the width gains the same amount, so the front
            // edge stays at x = 8 on every level and the armour gets longer only towards the rear.
            // Sideways it grows evenly, half on each side.
            roundRect(cr, -13 - grow, -11 - grow * 0.5, 21 + grow, 22 + grow, 6);
            metal(cr, c, -3, 0, 16, accent);
            if (level >= 1) {  // side armour
                for (int side = -1; side <= 1; side += 2) {
                    roundRect(cr, -11 - grow, side * (9 + grow * 0.5) - 2.5, 16, 5, 2);
                    metal(cr, c, -3, side * 10, 8, accent.shade(-0.25));
                }
            }
            roundRect(cr, -8, -5, 10, 10, 2);
            metal(cr, c, -3, 0, 7, steel);
            if (level >= 3) {  // ammunition drum
                cairo_arc(cr, -10, 0, 3.2, 0, 2 * M_PI);
                metal(cr, c, -10, 0, 3.5, c.colour("metal.dark"));
            }
        });
        break;
    }
    case 1: {  // rocket launcher: pods left and right of the barrel line, more with level
        // The halving is in whole numbers: levels 0 and 1 give one pod, 2 and 3 give two, and
        // level 4 gives 6 / 2 + 1 = 4. The upper limit holds it at four for higher levels.
        const int pods = std::min(4, std::max(1, level == 0 ? 1 : (level + 2) / 2 + (level >= 4 ? 1 : 0)));
        scaled([&]() {
            roundRect(cr, -12 - grow, -9, 20 + grow, 18, 5);
            metal(cr, c, -3, 0, 14, steel);
            for (int p = 0; p < pods; ++p) {
                // Even pods go to +y and odd ones to -y, and p / 2 in whole numbers is the row:
                // pods 0 and 1 sit at x = -6, pods 2 and 3 at x = -12. The rear row is painted
                // later and overlaps the front one, but ends at x = 4, short of the front row's
                // tubes at x = 8.
                const double side = (p % 2 == 0) ? 1 : -1;
                const double y = side * (level == 0 ? 11 : 13.5);
                const double x = -6 - (p / 2) * 6;
                roundRect(cr, x - 7, y - 5.5, 23, 11, 3);
                metal(cr, c, x + 4, y, 12, accent);
                // Two tubes per pod, 2.7 units either side of its centre line: a black mouth, then
                // a smaller red tip moved slightly forward.
                for (int tube = 0; tube < 2; ++tube) {
                    cairo_arc(cr, x + 14, y - 2.7 + tube * 5.4, 2, 0, 2 * M_PI);
                    setColour(cr, c.colour("metal.black"));
                    cairo_fill(cr);
                    cairo_arc(cr, x + 14.4, y - 2.7 + tube * 5.4, 1, 0, 2 * M_PI);
                    setColour(cr, c.colour("tone.red").shade(0.4));
                    cairo_fill(cr);
                }
            }
            cairo_arc(cr, -3, 0, 5, 0, 2 * M_PI);
            metal(cr, c, -3, 0, 5, c.colour("metal.light"));
            if (level >= 2) {  // a targeting sensor on the mount
                roundRect(cr, 2, -2, 6, 4, 1.5);
                metal(cr, c, 5, 0, 3, c.colour("metal.dark"));
            }
        });
        break;
    }
    case 2: {  // frost cannon: a wide nozzle and a frost dish
        scaled([&]() {
            // The nozzle is widened by 0.4 units on each side per level, and the flared mouth by
            // the same, so the mouth stays 2 units wider than the nozzle on either side. The
            // hexagon drawn next covers their rear.
            roundRect(cr, 4, -5 - level * 0.4, 15, 10 + level * 0.8, 3);
            metal(cr, c, 12, 0, 10, steel);
            roundRect(cr, 16, -7 - level * 0.4, 5, 14 + level * 0.8, 2);
            metal(cr, c, 18, 0, 7, accent.shade(0.3));
            polygon(cr, -3, 0, 13 + grow, 6, 0);
            metal(cr, c, -3, 0, 14, accent);
            cairo_arc(cr, -3, 0, 6, 0, 2 * M_PI);
            fillRadial(cr, -4, -1, 7, {1, 1, 1, 1}, accent.shade(-0.1));
            // One frost stud per level. The step is a fixed quarter turn rather than a share of
            // the level, so studs already shown keep their places as the tower is upgraded; level
            // 4 completes the four diagonals.
            for (int i = 0; i < level; ++i) {
                const double a = M_PI * 2 * i / 4 + M_PI / 4;
                cairo_arc(cr, -3 + 10 * std::cos(a), 10 * std::sin(a), 2, 0, 2 * M_PI);
                setColour(cr, {0.9, 0.98, 1, 0.9});
                cairo_fill(cr);
            }
        });
        break;
    }
    case 3: {  // tesla coil: a glowing orb on stacked coils, two prongs forward
        scaled([&]() {
            // The prongs come closer together towards the front, from 6 units off the centre line
            // to 4. They are drawn before the coil so that its discs cover their roots.
            for (int side = -1; side <= 1; side += 2) {
                cairo_move_to(cr, 4, side * 6);
                cairo_line_to(cr, 17, side * 4);
                setColour(cr, c.colour("metal.light"));
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
                cairo_arc(cr, 17, side * 4, 1.8, 0, 2 * M_PI);
                setColour(cr, accent.shade(0.4));
                cairo_fill(cr);
            }
            // Full discs from large to small, each leaving a ring of the last one visible 3 units
            // wide, in alternating colours. Levels 0 and 1 have two discs and level 4 has four,
            // with radii 16.4, 13.4, 10.4 and 7.4.
            for (int ring = 0; ring < 2 + level / 2; ++ring) {
                cairo_arc(cr, 0, 0, 14 + grow - ring * 3, 0, 2 * M_PI);
                setColour(cr, ring % 2 == 0 ? c.colour("metal.dark") : accent.shade(-0.3));
                cairo_fill(cr);
            }
            // Insulator studs around the coil, one more per level.
            for (int i = 0; i < 3 + level; ++i) {
                // Dividing by the number of studs keeps them evenly spaced at any level, unlike
                // the frost cannon's fixed quarters. Their radius follows `grow`, one unit inside
                // the edge of the largest disc.
                const double a = M_PI * 2 * i / (3 + level) + M_PI / 2;
                cairo_arc(cr, (13 + grow) * std::cos(a), (13 + grow) * std::sin(a), 1.5, 0, 2 * M_PI);
                setColour(cr, c.colour("metal.light"));
                cairo_fill(cr);
            }
            // The orb is nearly white at the centre, reaches the full accent at 5.4 units and
            // fades to nothing at 12, so the coil beneath shows through its edge. The last stop
            // repeats the accent with no opacity, which keeps the hue during the fade.
            cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 12);
            cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 1, 1);
            cairo_pattern_add_color_stop_rgba(glow, 0.45, accent.r, accent.g, accent.b, 1);
            cairo_pattern_add_color_stop_rgba(glow, 1, accent.r, accent.g, accent.b, 0);
            cairo_arc(cr, 0, 0, 12, 0, 2 * M_PI);
            cairo_set_source(cr, glow);
            cairo_fill(cr);
            cairo_pattern_destroy(glow);
        });
        break;
    }
    case 4: {  // flamethrower: fuel tanks behind, a flared nozzle in front
        scaled([&]() {
            // The tanks are painted before the body, which begins at x = -8 and covers their front
            // ends. With `grow` they slide backwards and keep their length.
            for (int side = -1; side <= 1; side += 2) {
                roundRect(cr, -16 - grow, side * 7 - 4.5, 14, 9, 4.5);
                metal(cr, c, -9, side * 7, 8, c.colour("tone.red"));
            }
            if (level >= 2) {  // a third tank on top
                roundRect(cr, -15 - grow, -3.5, 10, 7, 3.5);
                metal(cr, c, -10, 0, 6, c.colour("tone.red").shade(-0.2));
            }
            roundRect(cr, -8, -9 - grow * 0.5, 18, 18 + grow, 5);
            metal(cr, c, 0, 0, 12, accent);
            // The nozzle is a trapezoid: 4 units to either side at the back, and 6 at the mouth
            // plus 0.4 per level, so 7.6 at level 4. The small flame is then set on the mouth's
            // centre.
            cairo_move_to(cr, 8, -4);
            cairo_line_to(cr, 20, -6 - level * 0.4);
            cairo_line_to(cr, 20, 6 + level * 0.4);
            cairo_line_to(cr, 8, 4);
            cairo_close_path(cr);
            metal(cr, c, 14, 0, 8, steel);
            cairo_arc(cr, 20, 0, 2.2, 0, 2 * M_PI);
            setColour(cr, {1, 0.75, 0.2, 1});
            cairo_fill(cr);
        });
        break;
    }
    default: {  // tank: a broad turret and a long cannon reaching the smoke point
        // Any kind outside 0 … 4 is drawn here. The cannon and its muzzle piece stay outside
        // `scaled`, so their length is the same on every level and only their thickness grows.
        barrel(cr, c, 4, 26, 0, 5 + level * 0.4);
        roundRect(cr, 21, -4 - level * 0.2, 6, 8 + level * 0.4, 1.5);
        metal(cr, c, 24, 0, 5, c.colour("metal.dark"));
        if (level >= 2) {  // twin guns from level 2, where the second smoke shows
            for (int side = -1; side <= 1; side += 2) {
                barrel(cr, c, 6, 24, side * 10, 3 + level * 0.2);
            }
        }
        scaled([&]() {
            polygon(cr, -3, 0, 14 + grow, 6, M_PI / 6);
            metal(cr, c, -5, 0, 16, accent);
            cairo_arc(cr, -6, -4, 4, 0, 2 * M_PI);
            metal(cr, c, -6, -4, 4, c.colour("metal.dark"));
            if (level >= 1) {
                cairo_rectangle(cr, -16 - grow, -8, 5, 16);
                metal(cr, c, -14, 0, 6, c.colour("metal.dark"));
            }
            if (level >= 3) {  // reactive armour blocks
                for (int side = -1; side <= 1; side += 2) {
                    roundRect(cr, -8, side * (10 + grow * 0.4) - 2, 9, 4, 1);
                    metal(cr, c, -3, side * 10, 5, accent.shade(-0.3));
                }
            }
        });
        break;
    }
    }
    cairo_restore(cr);
}

namespace {

void turret(Canvas& k, const E& e, const C& c)
{
    // Scale 1 makes the turret's units pixels, and angle 0 leaves it pointing right. Centring it
    // in the picture keeps the turning point in the middle; moving it would make a rotated sprite
    // wobble over its floor plate.
    drawTurret(k, c, e.integer("kind"), e.integer("level"), e.width / 2.0, e.height / 2.0, 1.0, 0);
}

void floorPlate(Canvas& k, const E& e, const C& c)
{
    // The plate is designed for a picture 44 units wide: a width of 88 gives a scale of 2. Only
    // the width sets the size; the height just moves the centre.
    drawFloor(k.cr(), c, e.integer("kind"), e.integer("level"), e.width / 2.0, e.height / 2.0, e.width / 44.0);
}

void bullet(Canvas& k, const E& e, const C& c)
{
    // Projectiles fly along +x, so the tail lies at the left edge of the picture and the head at
    // the right. Kind 1 has a shape of its own, kind 5 adds a shell to the tracer, and any other
    // kind is a plain tracer.
    cairo_t* cr = k.cr();
    const int kind = e.integer("kind");
    const double w = e.width;
    const double h = e.height;
    if (kind == 1) {  // rocket: body, fins, warhead
        roundRect(cr, 3, h / 2 - 2.5, w - 8, 5, 2.5);
        fillVertical(cr, h / 2 - 2.5, h / 2 + 2.5, c.colour("metal.light"), c.colour("metal.mid"), true);
        setColour(cr, c.colour("metal.black"));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        // The warhead starts at w - 6, one unit before the body's end at w - 5, so that it covers
        // the rounded end without a gap.
        cairo_move_to(cr, w - 6, h / 2 - 2.5);
        cairo_line_to(cr, w - 1, h / 2);
        cairo_line_to(cr, w - 6, h / 2 + 2.5);
        cairo_close_path(cr);
        setColour(cr, c.colour("tower.1"));
        cairo_fill(cr);
        cairo_move_to(cr, 2, 1);
        cairo_line_to(cr, 7, h / 2 - 2);
        cairo_line_to(cr, 7, h / 2 + 2);
        cairo_line_to(cr, 2, h - 1);
        cairo_close_path(cr);
        setColour(cr, c.colour("tower.1").shade(-0.2));
        cairo_fill(cr);
    } else {  // tracer round or shell: a bright head and a fading tail
        // The opacity rises from 0 at the tail to 1 at the head, with 0.7 at 60 percent of the
        // width. Since the gradient spans the whole picture, a longer picture gets a longer tail
        // and not an empty margin.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
        const Colour head = kind == 5 ? c.colour("tower.5").shade(0.4) : Colour{1, 0.95, 0.6, 1};
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.7, 0.2, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.8, 0.3, 0.7);
        cairo_pattern_add_color_stop_rgba(p, 1, head.r, head.g, head.b, 1);
        // The corner radius is half the height, which makes the ends full half circles: in a
        // picture 10 high the round runs from y = 2 to y = 8 with radius 3.
        roundRect(cr, 0, h / 2 - h * 0.3, w, h * 0.6, h * 0.3);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        if (kind == 5) {
            // The shell's centre is half the height in from the right edge and its radius is half
            // a unit less than that, so it ends at w - 0.5 and its smoothed edge is not cut off.
            cairo_arc(cr, w - h / 2, h / 2, h / 2 - 0.5, 0, 2 * M_PI);
            fillRadial(cr, w - h / 2 - 1, h / 2 - 1, h / 2, c.colour("metal.light"), c.colour("metal.dark"));
        }
    }
}

void muzzleFlash(Canvas& k, const E& e, const C&)
{
    cairo_t* cr = k.cr();
    const double h = e.height;
    // The light starts near the left edge, where the muzzle is, and fades over the picture's
    // width. The tip is at a distance of width - 3, so it is almost transparent when the outline
    // ends there. The outline has a long middle spike and two short ones reaching to within a unit
    // of the top and bottom.
    cairo_pattern_t* p = cairo_pattern_create_radial(3, h / 2, 0, 3, h / 2, e.width);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.85, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 0.8, 0.25, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.4, 0.05, 0);
    cairo_move_to(cr, 0, h / 2 - 3);
    cairo_line_to(cr, e.width * 0.45, 1);
    cairo_line_to(cr, e.width * 0.55, h / 2 - 2);
    cairo_line_to(cr, e.width, h / 2);
    cairo_line_to(cr, e.width * 0.55, h / 2 + 2);
    cairo_line_to(cr, e.width * 0.45, h - 1);
    cairo_line_to(cr, 0, h / 2 + 3);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void circleFloor(Canvas& k, const E& e, const C&)
{
    cairo_t* cr = k.cr();
    const double r = e.width / 2.0;
    // The radius leaves room for the line: half of its 3 units lies outside the circle, so it ends
    // 0.5 inside the picture's edge. The width gives both coordinates of the centre, so the
    // picture is expected to be square.
    cairo_arc(cr, r, r, r - 2, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void circleRange(Canvas& k, const E& e, const C&)
{
    cairo_t* cr = k.cr();
    const double r = e.width / 2.0;
    // The gradient ends at the same radius as the disc, so the last stop falls exactly on the rim.
    // At a width of 200 the disc has radius 98: it brightens slowly up to about 83 and faster from
    // there to the edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(r, r, 0, r, r, r - 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.06);
    cairo_pattern_add_color_stop_rgba(p, 0.85, 1, 1, 1, 0.16);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.3);
    cairo_arc(cr, r, r, r - 2, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void radar(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double r = e.width / 2.0 - 2;
    const Colour g = c.colour("tone.cyan");
    // A sweep: a wedge fading behind its leading edge (the leading edge along +x).
    const int steps = 48;
    for (int i = 0; i < steps; ++i) {
        // Slice i covers the i-th of 48 equal parts of a quarter turn, counted back from +x
        // towards -π/2, which is upwards as y points down. The tail therefore lies anticlockwise
        // of the leading edge, as it should behind a clockwise sweep.
        const double a0 = -M_PI / 2 * (i + 1) / steps;
        const double a1 = -M_PI / 2 * i / steps;
        cairo_move_to(cr, r + 2, r + 2);
        // Each slice reaches 0.01 radians into the one before it. Without the overlap the smoothed
        // edges of neighbouring slices would leave fine gaps that show as spokes.
        cairo_arc(cr, r + 2, r + 2, r, a0, a1 + 0.01);
        cairo_close_path(cr);
        // The power makes the sweep fade quickly at first: 0.42 at the leading edge, about 0.14
        // halfway, and next to nothing in the last slice.
        setColour(cr, g.withAlpha(0.42 * std::pow(1.0 - static_cast<double>(i) / steps, 1.6)));
        cairo_fill(cr);
    }
    cairo_move_to(cr, r + 2, r + 2);
    cairo_line_to(cr, 2 * r + 2, r + 2);
    setColour(cr, g.shade(0.5).withAlpha(0.9));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void healthBg(Canvas& k, const E& e, const C& c)
{
    // The half-unit inset puts the 1-unit line on whole pixels: it covers 0 to 1 at the edge and
    // stays sharp. At 0 half of it would be cut off and the rest blurred.
    roundRect(k.cr(), 0.5, 0.5, e.width - 1, e.height - 1, 2);
    setColour(k.cr(), c.colour("metal.black").withAlpha(0.85));
    cairo_fill_preserve(k.cr());
    setColour(k.cr(), {1, 1, 1, 0.5});
    cairo_set_line_width(k.cr(), 1);
    cairo_stroke(k.cr());
}

void healthFill(Canvas& k, const E& e, const C&)
{
    // The filling goes right to the picture's edges, with no inset or rounded corners, and holds
    // only white to light grey.
    cairo_rectangle(k.cr(), 0, 0, e.width, e.height);
    fillVertical(k.cr(), 0, e.height, {1, 1, 1, 1}, {0.78, 0.78, 0.78, 1});
}

// A crossing deck: an octagonal steel platform with a hazard rim, the same from every side so
// it fits the crossing whatever the roads' angles.
void bridge(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double cx = e.width / 2.0;
    const double cy = e.height / 2.0;
    const double r = e.width / 2.0 - 3;
    // The callback draws on the context it is handed, not on `cr`, and moves the octagon 3 units
    // down itself. It must come before the deck, which then covers all but the lower edge.
    k.shadow(
        [&](cairo_t* m) {
            polygon(m, cx, cy + 3, r, 8, M_PI / 8);
            cairo_fill(m);
        },
        3, 0, 0, c.colour("ui.shadow"));
    // A dark steel rim with short hazard marks at the four corners where the roads run off,
    // so the deck reads as part of the road and not as a landing pad.
    polygon(cr, cx, cy, r, 8, M_PI / 8);
    fillRadial(cr, cx, cy, r, c.colour("metal.dark"), c.colour("metal.black"), true);
    setColour(cr, c.colour("metal.black"));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        const double a = M_PI / 4 + i * M_PI / 2;
        cairo_save(cr);
        // The origin moves to a diagonal of the deck and x is turned to run along the rim, so the
        // three marks can be laid out as a simple row at -5, 0 and 5. The diagonals fall midway
        // between two corners of the octagon, since those lie at 22.5 degrees and every 45 from
        // there.
        cairo_translate(cr, cx + (r - 3.5) * std::cos(a), cy + (r - 3.5) * std::sin(a));
        cairo_rotate(cr, a + M_PI / 2);
        for (int tick = -1; tick <= 1; ++tick) {
            cairo_rectangle(cr, tick * 5 - 1.5, -2.5, 3, 5);
        }
        setColour(cr, c.colour("hazard").withAlpha(0.85));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    polygon(cr, cx, cy, r - 7, 8, M_PI / 8);
    fillRadial(cr, cx, cy, r, c.colour("metal.mid"), c.colour("metal.dark"), true);
    setColour(cr, c.colour("metal.black"));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Tread plate: a diamond pattern.
    cairo_save(cr);
    polygon(cr, cx, cy, r - 9, 8, M_PI / 8);
    // A clip can only be made smaller, not lifted, so it needs the surrounding save and restore;
    // otherwise the rivets further down would be cut off too.
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.16);
    // Rows are 7 units apart and each odd one starts 3.5 further right. As y starts at -r and
    // grows by 7, (y + r) / 7 is the row number: rows 0, 2, 4 begin at -r, rows 1, 3, 5 at -r +
    // 3.5. The diamonds gather in one path, filled once after the loops.
    for (double y = -r; y < r; y += 7) {
        for (double x = -r + (static_cast<int>((y + r) / 7) % 2) * 3.5; x < r; x += 7) {
            cairo_move_to(cr, cx + x, cy + y - 1.5);
            cairo_line_to(cr, cx + x + 1.5, cy + y);
            cairo_line_to(cr, cx + x, cy + y + 1.5);
            cairo_line_to(cr, cx + x - 1.5, cy + y);
            cairo_close_path(cr);
        }
    }
    cairo_fill(cr);
    cairo_restore(cr);
    for (int i = 0; i < 8; ++i) {
        // These angles are the corners of the octagon, so there is one rivet at each corner of the
        // rim.
        const double a = M_PI / 8 + i * M_PI / 4;
        cairo_arc(cr, cx + (r - 4) * std::cos(a), cy + (r - 4) * std::sin(a), 2.2, 0, 2 * M_PI);
        setColour(cr, c.colour("metal.dark"));
        cairo_fill(cr);
    }
}

// Scenery that fits every theme: boulders, supply crates, fuel drums, a wrecked hull, a
// concrete barrier, a radar mast.
void obstacle(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const int i = e.integer("index");
    const double cx = e.width / 2.0;
    const double cy = e.height / 2.0;
    // The seed depends on the index alone, so it does not change from run to run. Of the cases
    // below only the boulders draw numbers from it.
    Scatter rnd(static_cast<uint32_t>(100 + i));
    switch (i) {
    case 0: {  // boulders
        k.shadow(
            [&](cairo_t* m) {
                cairo_arc(m, cx + 2, cy + 4, 19, 0, 2 * M_PI);
                cairo_fill(m);
            },
            3, 0, 0, c.colour("shadow.land"));
        // Each row is an offset from the centre and a radius. The biggest boulder comes first and
        // lies under the others. One number is drawn per boulder for its turn, so reordering the
        // rows also changes how they are rotated.
        const double rocks[3][3] = {{-6, 2, 15}, {9, -6, 10}, {8, 10, 8}};
        for (const auto& r : rocks) {
            polygon(cr, cx + r[0], cy + r[1], r[2], 7, rnd.range(0, 1));
            fillRadial(cr, cx + r[0] - r[2] * 0.3, cy + r[1] - r[2] * 0.3, r[2] * 1.4, {0.72, 0.71, 0.66, 1},
                       {0.33, 0.32, 0.3, 1}, true);
            setColour(cr, {0.15, 0.15, 0.14, 0.8});
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
        break;
    }
    case 1: {  // supply crates
        const double boxes[3][3] = {{-8, -4, 18}, {8, 6, 16}, {9, -11, 11}};
        // All the shadows go down before the first crate. In a single loop the shadow of a later
        // crate would darken one already painted. Each row is the offset of the crate's centre and
        // its side: the first has its corner at (-17, -13) from the middle.
        for (const auto& b : boxes) {
            cairo_rectangle(cr, cx + b[0] - b[2] / 2 + 2, cy + b[1] - b[2] / 2 + 3, b[2], b[2]);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
            cairo_fill(cr);
        }
        for (const auto& b : boxes) {
            const double x = cx + b[0] - b[2] / 2;
            const double y = cy + b[1] - b[2] / 2;
            cairo_rectangle(cr, x, y, b[2], b[2]);
            fillRadial(cr, x + b[2] / 2, y + b[2] / 2, b[2], {0.62, 0.56, 0.34, 1}, {0.36, 0.32, 0.18, 1}, true);
            setColour(cr, {0.18, 0.15, 0.08, 1});
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            cairo_move_to(cr, x + 2, y + 2);
            cairo_line_to(cr, x + b[2] - 2, y + b[2] - 2);
            cairo_move_to(cr, x + b[2] - 2, y + 2);
            cairo_line_to(cr, x + 2, y + b[2] - 2);
            cairo_stroke(cr);
        }
        break;
    }
    case 2: {  // fuel drums
        const double drums[4][2] = {{-8, -7}, {6, -8}, {-6, 8}, {9, 6}};
        for (const auto& d : drums) {
            cairo_arc(cr, cx + d[0] + 2, cy + d[1] + 3, 8, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
            cairo_fill(cr);
        }
        int n = 0;
        for (const auto& d : drums) {
            cairo_arc(cr, cx + d[0], cy + d[1], 7.5, 0, 2 * M_PI);
            // The counter alternates the colours in the order of the table, so the first and third
            // drums, both on the left, are red and the two on the right are steel.
            const Colour base = (n++ % 2 == 0) ? c.colour("tone.red") : c.colour("tone.steel");
            fillRadial(cr, cx + d[0] - 2, cy + d[1] - 2, 9, base.shade(0.3), base.shade(-0.4), true);
            setColour(cr, c.colour("metal.black"));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            cairo_arc(cr, cx + d[0], cy + d[1], 4.5, 0, 2 * M_PI);
            setColour(cr, {0, 0, 0, 0.35});
            cairo_stroke(cr);
            cairo_arc(cr, cx + d[0] + 3, cy + d[1] - 2, 1.4, 0, 2 * M_PI);
            setColour(cr, c.colour("metal.dark"));
            cairo_fill(cr);
        }
        break;
    }
    case 3: {  // a burnt-out tank: scorched ground, one track thrown, the turret blown off
        const Colour ink = c.colour("metal.black");
        const Colour steel{0.42, 0.44, 0.36, 1};  // weathered olive plate
        const Colour rust = c.colour("enemy.0").shade(-0.25);
        cairo_pattern_t* scorch = cairo_pattern_create_radial(cx, cy, 2, cx, cy, 27);
        cairo_pattern_add_color_stop_rgba(scorch, 0, 0.05, 0.04, 0.03, 0.7);
        cairo_pattern_add_color_stop_rgba(scorch, 0.6, 0.08, 0.06, 0.04, 0.35);
        cairo_pattern_add_color_stop_rgba(scorch, 1, 0.1, 0.08, 0.05, 0);
        cairo_set_source(cr, scorch);
        // Painting the whole picture is enough here: the gradient is fully transparent at radius
        // 27, and cairo continues that last stop outwards.
        cairo_paint(cr);
        cairo_pattern_destroy(scorch);
        cairo_save(cr);
        // From here to the matching restore the coordinates are the hull's own, with its front
        // along +x and tilted by 0.45 radians (about 26 degrees) anticlockwise.
        cairo_translate(cr, cx - 2, cy + 2);
        cairo_rotate(cr, -0.45);
        // Fills the current path, then outlines it and uses it up, so a new path is needed before
        // each call.
        const auto outlined = [&](const Colour& fill) {
            setColour(cr, fill);
            cairo_fill_preserve(cr);
            setColour(cr, ink);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        };
        // The tracks: the near one in place, the far one thrown off and skewed; their links.
        for (int side = -1; side <= 1; side += 2) {
            cairo_save(cr);
            // Only the track at -y is moved and skewed, inside its own save, so the other one
            // stays in line with the hull. It is also shorter, 32 units against 38, and its links
            // stop earlier to stay on it: the last starts at 11 instead of 15.
            if (side < 0) {
                cairo_translate(cr, -3, -4);
                cairo_rotate(cr, -0.12);
            }
            roundRect(cr, -19, side * 10 - 3.5, side < 0 ? 32 : 38, 7, 2);
            outlined(c.colour("metal.dark"));
            for (double t = -17; t < (side < 0 ? 12 : 18); t += 4) {
                cairo_rectangle(cr, t, side * 10 - 3, 1.6, 6);
            }
            setColour(cr, c.colour("metal.mid").withAlpha(0.8));
            cairo_fill(cr);
            cairo_restore(cr);
        }
        // The hull: a chamfered plate with its engine deck at the back, rust and soot on it.
        cairo_move_to(cr, -17, -8);
        cairo_line_to(cr, 12, -8);
        cairo_line_to(cr, 18, -4);
        cairo_line_to(cr, 18, 4);
        cairo_line_to(cr, 12, 8);
        cairo_line_to(cr, -17, 8);
        cairo_close_path(cr);
        fillRadial(cr, 0, 0, 20, steel.shade(0.15), steel.shade(-0.3), true);
        setColour(cr, ink);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        for (int g = 0; g < 3; ++g) {
            cairo_rectangle(cr, -15 + g * 3.2, -5.5, 1.6, 11);
        }
        setColour(cr, steel.shade(-0.45));
        cairo_fill(cr);
        const double spots[3][3] = {{6, 4, 3.2}, {-8, -4, 2.4}, {13, -2, 1.8}};
        for (const auto& r : spots) {
            cairo_arc(cr, r[0], r[1], r[2], 0, 2 * M_PI);
            setColour(cr, rust.withAlpha(0.85));
            cairo_fill(cr);
        }
        // The empty turret ring, black with soot, where the turret sat.
        cairo_arc(cr, 2, 0, 5.5, 0, 2 * M_PI);
        setColour(cr, {0.06, 0.05, 0.04, 1});
        cairo_fill_preserve(cr);
        setColour(cr, steel.shade(-0.5));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_arc(cr, 2, 0, 2.2, 0, 2 * M_PI);
        setColour(cr, c.colour("tone.amber").shade(-0.1).withAlpha(0.8));
        cairo_fill(cr);
        cairo_restore(cr);
        // The turret, lying upside-down beside the hull, its barrel bent.
        cairo_save(cr);
        // The hull's transform has been restored, so this position is relative to the picture's
        // centre and does not follow the hull's tilt.
        cairo_translate(cr, cx + 13, cy - 14);
        cairo_rotate(cr, 0.9);
        cairo_move_to(cr, 5, 0);
        cairo_line_to(cr, 13, 1.5);
        cairo_line_to(cr, 19, 6);
        setColour(cr, ink);
        cairo_set_line_width(cr, 4.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The same bent line is stroked twice: 4.2 wide in black, then 2 wide in steel, which
        // leaves an outline of 1.1 on each side. The path has to be kept for the second pass. The
        // turret drawn next hides the inner end.
        cairo_stroke_preserve(cr);
        setColour(cr, steel.shade(-0.1));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        polygon(cr, 0, 0, 7.5, 6, 0.3);
        fillRadial(cr, -1.5, -1.5, 9, steel.shade(0.2), steel.shade(-0.35), true);
        setColour(cr, ink);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_arc(cr, 0.5, 0.5, 2.2, 0, 2 * M_PI);
        setColour(cr, rust);
        cairo_fill(cr);
        cairo_restore(cr);
        // Loose plates and a thin wisp of smoke still rising from the ring.
        const double bits[3][3] = {{-18, -12, 0.5}, {-12, 17, 1.2}, {17, 12, 2.1}};
        // Unlike the rust spots, these offsets are from the picture's centre, and the third number
        // is the plate's turn and not a radius.
        for (const auto& d : bits) {
            polygon(cr, cx + d[0], cy + d[1], 2.6, 4, d[2]);
            setColour(cr, steel.shade(-0.2));
            cairo_fill_preserve(cr);
            setColour(cr, ink);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        // Each puff is further up and to the right, larger and thinner: radii 3.5, 5.1 and 6.7
        // with opacities 0.45, 0.35 and 0.25 at the centre. They come last so they drift over the
        // wreck.
        for (int puff = 0; puff < 3; ++puff) {
            const double px = cx + 1 + puff * 3.5;
            const double py = cy - 1 - puff * 4.5;
            const double pr = 3.5 + puff * 1.6;
            cairo_pattern_t* smoke = cairo_pattern_create_radial(px, py, 0, px, py, pr);
            cairo_pattern_add_color_stop_rgba(smoke, 0, 0.55, 0.55, 0.55, 0.45 - puff * 0.1);
            cairo_pattern_add_color_stop_rgba(smoke, 1, 0.55, 0.55, 0.55, 0);
            cairo_arc(cr, px, py, pr, 0, 2 * M_PI);
            cairo_set_source(cr, smoke);
            cairo_fill(cr);
            cairo_pattern_destroy(smoke);
        }
        break;
    }
    case 4: {  // concrete barrier blocks
        // Here one loop can draw both shadow and block: the next block's shadow starts 16 units
        // from this one's left edge, past its width of 12. The middle block stands 7 units higher
        // than its neighbours.
        for (int b = 0; b < 3; ++b) {
            const double x = cx - 20 + b * 14;
            const double y = cy - 6 + (b == 1 ? -4 : 3);
            roundRect(cr, x + 2, y + 3, 12, 16, 2);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
            cairo_fill(cr);
            roundRect(cr, x, y, 12, 16, 2);
            fillRadial(cr, x + 4, y + 4, 14, c.colour("concrete").shade(0.2), c.colour("concrete.dark"), true);
            setColour(cr, {0.2, 0.2, 0.18, 1});
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            cairo_rectangle(cr, x + 1, y + 6, 10, 3);
            setColour(cr, c.colour("hazard").withAlpha(0.85));
            cairo_fill(cr);
        }
        break;
    }
    default: {  // radar mast on a pad
        polygon(cr, cx + 2, cy + 3, 16, 6, 0);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
        cairo_fill(cr);
        polygon(cr, cx, cy, 15, 6, 0);
        fillRadial(cr, cx - 3, cy - 3, 18, c.colour("concrete").shade(0.1), c.colour("concrete.dark"), true);
        setColour(cr, c.colour("metal.black"));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.7);
        // The squash turns the half circle into a flat dish. The path keeps its shape after the
        // restore, while the fill and outline then work in normal units; stroking before it would
        // flatten the line along with the dish.
        cairo_scale(cr, 1, 0.45);
        cairo_arc(cr, 0, -4, 17, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        cairo_restore(cr);
        fillVertical(cr, cy - 16, cy + 4, c.colour("metal.light"), c.colour("metal.mid"), true);
        setColour(cr, c.colour("metal.black"));
        // The line width of 1.2 is still the one set for the pad, as it was set before the save.
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, 3, 0, 2 * M_PI);
        setColour(cr, c.colour("tone.red"));
        cairo_fill(cr);
        break;
    }
    }
}

}  // namespace

void addBattleRecipes(std::map<std::string, Recipe>& t)
{
    // The keys are the recipe names the manifest is checked against, so renaming one here means
    // changing the manifest too. An entry already in the table under the same name is replaced.
    // The functions are local to this source, which makes the table their way out.
    t["turret"] = turret;
    t["floor"] = floorPlate;
    t["bullet"] = bullet;
    t["muzzle_flash"] = muzzleFlash;
    t["circle_floor"] = circleFloor;
    t["circle_range"] = circleRange;
    t["radar"] = radar;
    t["health_bg"] = healthBg;
    t["health_fill"] = healthFill;
    t["bridge"] = bridge;
    t["obstacle"] = obstacle;
}

}  // namespace halyard::tools
