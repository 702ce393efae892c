// Recipes of the enemies: one picture per animation frame, facing +x, light from above.
// Ground kinds are warm, on legs, wheels or tracks, with a small hard shadow; flying kinds are
// cool, carry rotors or jets and cast a wide faint shadow.
#include <algorithm>
#include <cmath>

#include "Painting.h"

namespace halyard::tools {

namespace {

using E = ManifestEntry;
using C = ArtContext;

// drawEnemy picks the drawing by this value in a switch without a default, so a new value needs
// its own case there, or the enemy shows up as a bare shadow.
enum class Body { WHEELS, BIPED, SPIDER, TRACKS, ROTORS, TWIN_ROTORS, JETS, WING };

// The body chooses the drawing, while air is handed on by enemy() as an argument of drawEnemy,
// which uses it for the shadow alone.
struct Kind {
    Body body;
    bool air;
};

const Kind KINDS[12] = {
    {Body::WHEELS, false}, {Body::BIPED, false},  {Body::WHEELS, false},     {Body::ROTORS, true},
    {Body::BIPED, false},  {Body::SPIDER, false}, {Body::TWIN_ROTORS, true}, {Body::BIPED, false},
    {Body::JETS, true},    {Body::TRACKS, false}, {Body::WING, true},        {Body::TRACKS, false},
};

// `n` device pixels in the current user units (outlines never thinner than 1.5 px).
double pixels(cairo_t* cr, double n)
{
    // The inverse of the current transform is applied to a vector n long, without the translation.
    // At a scale of 20, 1.5 pixels become 0.075 units. Taking the length of the result keeps the
    // answer right under a rotation too.
    double dx = n;
    double dy = 0;
    cairo_device_to_user_distance(cr, &dx, &dy);
    return std::hypot(dx, dy);
}

// A part in unit space (the body spans about -1 … 1), filled with a centred light.
void part(cairo_t* cr, const C& c, const Colour& base, double cx, double cy, double r)
{
    // The caller builds the path first, and this uses it up. The centre and radius given here
    // place the light, not the shape: beyond 1.2 times the radius the gradient stays at its dark
    // end.
    cairo_save(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 1.2);
    const Colour hi = base.shade(0.35);
    const Colour lo = base.shade(-0.45);
    cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, 1);
    cairo_set_source(cr, p);
    // The path has to survive the fill, because the stroke below outlines the same shape.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern while it is the source, so this gives
    // back ours without spoiling later drawing.
    cairo_pattern_destroy(p);
    setColour(cr, c.colour("metal.black"));
    // The two limits meet at a scale of 30, where 1.5 pixels are 0.05 units. At a scale of 15 the
    // line is 0.1 units wide, while at 60 the floor of 0.05 holds.
    cairo_set_line_width(cr, std::max(0.05, pixels(cr, 1.5)));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A glow in one radial gradient: white in the centre, the full eye colour at 0.3 of the way out,
// then the same colour fading to nothing. The glow reaches 2.2 times r, so r 0.1 gives a disc of
// 0.22 with its purest colour at 0.066. It expects no unfinished path, since the arc would be
// joined to it.
void eye(cairo_t* cr, const C& c, double x, double y, double r, bool air)
{
    const Colour e = c.colour(air ? "enemy.eye.air" : "enemy.eye");
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r * 2.2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.3, e.r, e.g, e.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, e.r, e.g, e.b, 0);
    cairo_arc(cr, x, y, r * 2.2, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Paints a faint disc, its rim, two opposite blades and a hub over whatever lies beneath. The
// phase is the angle of the first blade in radians. As the blades are half a turn apart, the
// picture repeats whenever the phase has moved by M_PI.
void rotor(cairo_t* cr, const C& c, double x, double y, double r, double phase)
{
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.85, 0.92, 1, 0.16);
    cairo_fill(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.1, 0.15, 0.2, 0.5);
    cairo_set_line_width(cr, 0.04);
    cairo_stroke(cr);
    for (int b = 0; b < 2; ++b) {
        const double a = phase + b * M_PI;
        cairo_move_to(cr, x, y);
        // With the centre as current point, cairo joins it to the start of the arc, and closing
        // the path makes a wedge 0.44 radians wide, about 25 degrees.
        cairo_arc(cr, x, y, r * 0.95, a - 0.22, a + 0.22);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.15, 0.18, 0.22, 0.75);
        cairo_fill(cr);
    }
    cairo_arc(cr, x, y, r * 0.18, 0, 2 * M_PI);
    setColour(cr, c.colour("metal.dark"));
    cairo_fill(cr);
}

// A walker seen from above, facing +x: boots that step well out ahead and behind, arms at the
// shoulders (a gun on the right), the kind's own torso and a helmet with a glowing visor. Every
// piece is flat-lit with a hard highlight and outlined in 1.5 px or more, so the figure keeps
// its shape at 40 px.
void biped(cairo_t* cr, const C& c, int kind, const Colour& base, double phase, int frames)
{
    // Scales the measures across the body (y) and leaves those along it alone, so a heavy kind
    // gets broader shoulders but no longer stride.
    const double heavy = kind == 4 ? 1.2 : (kind == 7 ? 1.1 : 1.0);
    // Worked out while the plain unit scale is in force. The ellipses below change the scale only
    // while their path is built, so this width stays valid for each outline.
    const double line = std::max(0.06, pixels(cr, 1.6));
    const Colour ink = c.colour("metal.black");
    // Fills and outlines the current path and clears it, so every call needs a freshly built
    // shape.
    const auto outline = [&](const Colour& fill) {
        setColour(cr, fill);
        cairo_fill_preserve(cr);
        setColour(cr, ink);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
    };
    // Half a step out of phase with the frame so that no frame hides both feet.
    const double stride = std::sin(phase + M_PI / std::max(1, frames));
    // Side 1 lies towards +y, down the picture, which is the right hand of a figure facing +x.
    for (int side = -1; side <= 1; side += 2) {
        const double step = side * stride * 0.6;
        const double y = side * 0.36 * heavy;
        cairo_move_to(cr, 0, side * 0.2 * heavy);
        cairo_line_to(cr, step, y);
        setColour(cr, ink);
        cairo_set_line_width(cr, 0.26);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        // The leg is drawn twice, 0.26 wide in ink and then 0.1 wide in steel, which leaves a dark
        // edge of 0.08 on both sides. The stroke above cleared the path, so it is built again.
        cairo_move_to(cr, 0, side * 0.2 * heavy);
        cairo_line_to(cr, step, y);
        setColour(cr, c.colour("metal.mid"));
        cairo_set_line_width(cr, 0.1);
        cairo_stroke(cr);
        // The boot: dark steel with a toe cap in the body colour at its front.
        roundRect(cr, step - 0.24, y - 0.16, 0.5, 0.32, 0.12);
        outline(c.colour("metal.mid"));
        roundRect(cr, step + 0.06, y - 0.12, 0.16, 0.24, 0.07);
        setColour(cr, base.shade(0.25));
        cairo_fill(cr);
    }
    // Arms swinging against the legs; the right one carries a gun reaching ahead of the body.
    for (int side = -1; side <= 1; side += 2) {
        // The sign is opposite to that of the step on the same side, and the swing is a fifth as
        // long. For side 1 and a stride of 0.71 the foot is at 0.43 and the arm at -0.09.
        const double swing = -side * stride * 0.12;
        const double y = side * 0.7 * heavy;
        if (side > 0) {
            roundRect(cr, swing, y - 0.09, 0.95, 0.18, 0.05);
            outline(c.colour("metal.light"));
            cairo_rectangle(cr, swing + 0.8, y - 0.05, 0.15, 0.1);
            setColour(cr, ink);
            cairo_fill(cr);
        } else {
            roundRect(cr, swing - 0.05, y - 0.12, 0.5, 0.24, 0.1);
            outline(c.colour("metal.mid"));
        }
        // The shoulder comes after the arm so that it covers the arm's rear end.
        cairo_arc(cr, -0.02, y, 0.2, 0, 2 * M_PI);
        outline(base.shade(-0.25));
    }
    // The torso: the trooper's an oval, the brute's a broad oval under round shoulder plates,
    // the walker's a squared cockpit with missile pods on its shoulders.
    if (kind == 7) {
        // Both branches only build the path; the single outline call after them paints it.
        roundRect(cr, -0.44, -0.62 * heavy, 0.88, 1.24 * heavy, 0.2);
    } else {
        // Points are transformed as they are added, so the circle becomes an ellipse and remains
        // one after the restore. Stroking under the uneven scale would make the outline thicker
        // one way than the other.
        cairo_save(cr);
        cairo_scale(cr, kind == 4 ? 0.52 : 0.42, 0.62 * heavy);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    }
    outline(base);
    // The light from above: a hard bright band along the middle of the torso.
    cairo_save(cr);
    // The circle's centre is scaled as well: -0.6 becomes -0.12, so the band runs from -0.32 to
    // 0.08 along the body.
    cairo_scale(cr, 0.2, 0.42 * heavy);
    cairo_arc(cr, -0.6, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, base.shade(0.3));
    cairo_fill(cr);
    if (kind == 4) {
        for (int side = -1; side <= 1; side += 2) {
            cairo_arc(cr, -0.08, side * 0.6 * heavy, 0.27, 0, 2 * M_PI);
            outline(base.shade(-0.25));
            cairo_arc(cr, -0.12, side * 0.6 * heavy, 0.1, 0, 2 * M_PI);
            setColour(cr, c.colour("metal.light"));
            cairo_fill(cr);
        }
        cairo_rectangle(cr, -0.4, -0.07, 0.32, 0.14);
        setColour(cr, c.colour("hazard"));
        cairo_fill(cr);
    } else if (kind == 7) {
        // The three stripes collect in one path and are filled together, starting at -0.38, -0.26
        // and -0.14.
        for (int stripe = 0; stripe < 3; ++stripe) {
            cairo_rectangle(cr, -0.38 + stripe * 0.12, -0.46 * heavy, 0.06, 0.92 * heavy);
        }
        setColour(cr, c.colour("hazard").withAlpha(0.9));
        cairo_fill(cr);
        for (int side = -1; side <= 1; side += 2) {
            roundRect(cr, -0.32, side * 0.74 * heavy - 0.17, 0.52, 0.34, 0.08);
            outline(c.colour("metal.dark"));
            for (int tube = -1; tube <= 1; ++tube) {
                cairo_arc(cr, 0.12, side * 0.74 * heavy + tube * 0.1, 0.045, 0, 2 * M_PI);
                setColour(cr, c.colour("tone.red").shade(0.3));
                cairo_fill(cr);
            }
        }
    }
    // The helmet, lighter than the torso, with its visor glowing towards the front.
    cairo_arc(cr, 0.1, 0, 0.27, 0, 2 * M_PI);
    outline(base.shade(0.2));
    cairo_arc(cr, 0.06, 0, 0.13, 0, 2 * M_PI);
    setColour(cr, base.shade(0.45));
    cairo_fill(cr);
    roundRect(cr, 0.22, -0.17, 0.12, 0.34, 0.05);
    setColour(cr, c.colour("enemy.eye"));
    cairo_fill(cr);
    // Comes last, so the glow spreads over the visor and the helmet. The land colour fits because
    // the biped rows in KINDS are ground kinds.
    eye(cr, c, 0.3, 0, 0.07, false);
}

}  // namespace

// Paints the shadow in canvas coordinates first, then moves to a space where the body spans about
// -1 to 1 and draws the parts from the bottom up. Both enemy() and splash() come through here. The
// air flag must agree with the kind's row in KINDS, since it selects the shadow while the table
// selects the body.
void drawEnemy(Canvas& canvas, const C& c, int kind, int frame, int frames, double cx, double cy, double size, bool air)
{
    cairo_t* cr = canvas.cr();
    // A kind outside the table takes the nearest row: -1 gives row 0 and 15 gives row 11. The
    // colour name below is clamped the same way.
    const Kind k = KINDS[std::clamp(kind, 0, 11)];
    const Colour base = c.colour("enemy." + std::to_string(std::clamp(kind, 0, 11)));
    // One turn over the whole animation, so the frame after the last would equal the first. Frame
    // 2 of 8 is a quarter turn. A frame count of zero is treated as one and cannot divide by zero.
    const double phase = 2 * M_PI * frame / std::max(1, frames);
    const double sw = std::sin(phase);
    // The body's half length in pixels; a walker's limbs reach out less, so it fills more.
    const double unit = size / 2.0 * (k.body == Body::BIPED ? 0.9 : 0.8);
    // Shadow: small and hard under walkers, wide and faint under flyers (it does not turn).
    canvas.shadow(
        [&](cairo_t* m) {
            // The unit space is not set up yet, so the mask is placed by hand. With a unit of 20 a
            // flyer's shadow lies 6 pixels below its centre, a walker's 1.2.
            cairo_save(m);
            cairo_translate(m, cx, cy + (air ? unit * 0.3 : unit * 0.06));
            // A walker's shadow is its torso's, not a blot around its feet.
            const double sx = air ? 0.95 : (k.body == Body::BIPED ? 0.55 : (k.body == Body::SPIDER ? 0.8 : 1.0));
            // Air is tested before the body, so the flyers share one shape. The biped's shadow is
            // broader across than along, as its torso is.
            const double sy = air ? 0.9 : (k.body == Body::BIPED ? 0.8 : (k.body == Body::SPIDER ? 0.62 : 0.85));
            cairo_scale(m, unit * sx, unit * sy);
            cairo_arc(m, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(m);
            cairo_fill(m);
        },
        air ? std::max(2, static_cast<int>(unit * 0.35)) : 1, 0, 0, c.colour(air ? "shadow.air" : "shadow.land"));
    // From here on one unit is the body's half length. The restore at the end also drops the line
    // widths and round caps that the cases set.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, unit, unit);
    switch (k.body) {
    case Body::WHEELS: {
        const bool slim = kind == 2;
        // The wheels come before the hull, which then hides their inner edges.
        for (int side = -1; side <= 1; side += 2) {
            for (int axle = -1; axle <= 1; axle += 2) {
                roundRect(cr, axle * 0.55 - 0.25, side * (slim ? 0.55 : 0.68) - 0.14, 0.5, 0.28, 0.1);
                setColour(cr, c.colour("metal.black"));
                cairo_fill(cr);
                // Tread marks moving with the frame.
                for (int t = 0; t < 3; ++t) {
                    // A mark whose offset passes 0.5 starts again at the wheel's rear: the third
                    // mark in frame 4 has 0.34 + 0.2 = 0.54, which becomes 0.04.
                    const double tx = axle * 0.55 - 0.22 + std::fmod(t * 0.17 + frame * 0.05, 0.5);
                    cairo_rectangle(cr, tx, side * (slim ? 0.55 : 0.68) - 0.13, 0.04, 0.26);
                    setColour(cr, c.colour("metal.dark"));
                    cairo_fill(cr);
                }
            }
        }
        roundRect(cr, -0.85, slim ? -0.42 : -0.55, 1.7, slim ? 0.84 : 1.1, 0.3);
        part(cr, c, base, 0, 0, 0.9);
        cairo_rectangle(cr, -0.55, -0.12, 0.7, 0.24);
        setColour(cr, c.colour("hazard"));
        cairo_fill(cr);
        cairo_arc(cr, 0.25, 0, 0.3, 0, 2 * M_PI);
        part(cr, c, base.shade(-0.2), 0.25, 0, 0.3);
        eye(cr, c, 0.62, 0, 0.09, false);
        break;
    }
    case Body::BIPED:
        biped(cr, c, kind, base, phase, frames);
        break;
    case Body::SPIDER: {
        for (int leg = 0; leg < 6; ++leg) {
            const int side = leg < 3 ? -1 : 1;
            const int n = leg % 3;
            // The legs move in two opposed groups of three. Legs 0, 2 and 4 take the sine and legs
            // 1, 3 and 5 its negative, so the middle leg of one side goes with the outer two of
            // the other. The hip stays put; knee and foot shift along x.
            const double lift = ((n + (side > 0 ? 1 : 0)) % 2 == 0 ? sw : -sw) * 0.22;
            const double ax = -0.35 + n * 0.35;
            cairo_move_to(cr, ax, side * 0.3);
            cairo_line_to(cr, ax + lift + 0.1, side * 0.75);
            cairo_line_to(cr, ax + lift + 0.15, side * 1.02);
            setColour(cr, c.colour("metal.black"));
            cairo_set_line_width(cr, 0.14);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            cairo_move_to(cr, ax, side * 0.3);
            cairo_line_to(cr, ax + lift + 0.1, side * 0.75);
            cairo_line_to(cr, ax + lift + 0.15, side * 1.02);
            setColour(cr, c.colour("metal.mid"));
            cairo_set_line_width(cr, 0.07);
            cairo_stroke(cr);
        }
        // The restore comes before part() is called, so the outline width and the light are
        // measured in even units.
        cairo_save(cr);
        cairo_scale(cr, 0.8, 0.55);
        cairo_arc(cr, -0.1, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        part(cr, c, base, -0.05, 0, 0.8);
        for (int s = 0; s < 3; ++s) {
            cairo_rectangle(cr, -0.6 + s * 0.25, -0.35, 0.08, 0.7);
        }
        setColour(cr, c.colour("hazard").withAlpha(0.8));
        cairo_fill(cr);
        eye(cr, c, 0.62, -0.13, 0.07, false);
        eye(cr, c, 0.62, 0.13, 0.07, false);
        break;
    }
    case Body::TRACKS: {
        const bool titan = kind == 11;
        for (int side = -1; side <= 1; side += 2) {
            roundRect(cr, -0.95, side * 0.62 - 0.2, 1.9, 0.4, 0.15);
            setColour(cr, c.colour("metal.black"));
            cairo_fill(cr);
            for (int t = 0; t < 10; ++t) {
                // The marks sit 0.2 apart and advance 0.4 over a full animation; in frame 1 of 4
                // they have moved 0.1. One that passes 1.84 reappears at the rear. Because 0.2 is
                // a double, the division does not truncate.
                const double tx = -0.92 + std::fmod(t * 0.2 + frame * 0.2 / std::max(1, frames) * 2, 1.84);
                cairo_rectangle(cr, tx, side * 0.62 - 0.18, 0.06, 0.36);
                setColour(cr, c.colour("metal.dark"));
                cairo_fill(cr);
            }
        }
        roundRect(cr, -0.8, -0.48, 1.6, 0.96, 0.2);
        part(cr, c, base, 0, 0, 1);
        // The two side barrels go on before the turret, so its disc overlaps them; the main barrel
        // comes after it and lies on top.
        if (titan) {
            for (int side = -1; side <= 1; side += 2) {
                roundRect(cr, -0.2, side * 0.3 - 0.08, 1.15, 0.16, 0.05);
                part(cr, c, c.colour("metal.mid"), 0.3, side * 0.3, 0.6);
            }
        }
        cairo_arc(cr, -0.05, 0, titan ? 0.45 : 0.38, 0, 2 * M_PI);
        part(cr, c, base.shade(0.15), -0.05, 0, 0.45);
        roundRect(cr, 0.2, -0.07, 0.8, 0.14, 0.05);
        part(cr, c, c.colour("metal.mid"), 0.5, 0, 0.5);
        for (int s = 0; s < 4; ++s) {
            cairo_rectangle(cr, -0.75 + s * 0.12, -0.46, 0.06, 0.92);
        }
        setColour(cr, c.colour("hazard").withAlpha(0.7));
        cairo_fill(cr);
        eye(cr, c, 0.28, -0.2, 0.06, false);
        eye(cr, c, 0.28, 0.2, 0.06, false);
        break;
    }
    case Body::ROTORS: {
        // The arms are drawn first so that the body hides where they meet, and the rotors last so
        // that they turn above everything but the eye.
        for (int i = 0; i < 4; ++i) {
            const double a = M_PI / 4 + i * M_PI / 2;
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 0.62 * std::cos(a), 0.62 * std::sin(a));
            setColour(cr, c.colour("metal.dark"));
            cairo_set_line_width(cr, 0.12);
            cairo_stroke(cr);
        }
        cairo_arc(cr, 0, 0, 0.42, 0, 2 * M_PI);
        part(cr, c, base, 0, 0, 0.42);
        for (int i = 0; i < 4; ++i) {
            const double a = M_PI / 4 + i * M_PI / 2;
            // Neighbouring rotors turn opposite ways, and adding i, in radians, keeps their blades
            // from lining up.
            rotor(cr, c, 0.62 * std::cos(a), 0.62 * std::sin(a), 0.36, phase * (i % 2 == 0 ? 1 : -1) + i);
        }
        eye(cr, c, 0.3, 0, 0.08, true);
        break;
    }
    case Body::TWIN_ROTORS: {
        roundRect(cr, -0.95, -0.22, 1.9, 0.44, 0.2);
        part(cr, c, base, 0, 0, 0.95);
        cairo_move_to(cr, -0.9, 0);
        cairo_line_to(cr, -1.05, 0);
        roundRect(cr, -1.05, -0.35, 0.2, 0.7, 0.06);
        part(cr, c, base.shade(-0.2), -0.95, 0, 0.35);
        for (int side = -1; side <= 1; side += 2) {
            roundRect(cr, -0.1, side * 0.28 - 0.08, 0.7, 0.16, 0.05);
            part(cr, c, c.colour("metal.mid"), 0.25, side * 0.28, 0.35);
        }
        rotor(cr, c, 0.5, 0, 0.5, phase);
        // Turns against the front rotor and starts one radian off, so the two do not mirror each
        // other.
        rotor(cr, c, -0.45, 0, 0.5, -phase + 1);
        eye(cr, c, 0.88, 0, 0.07, true);
        break;
    }
    case Body::JETS: {
        // Swings between 0.6 and 1 twice per animation. A whole number of swings is needed for the
        // loop to close without a jump.
        const double flicker = 0.8 + 0.2 * std::sin(phase * 2);
        // The exhaust glow lies beneath the hull and the engine pods, which are painted over it
        // afterwards.
        for (int side = -1; side <= 1; side += 2) {
            cairo_pattern_t* g = cairo_pattern_create_radial(-0.75, side * 0.45, 0, -0.75, side * 0.45, 0.4);
            cairo_pattern_add_color_stop_rgba(g, 0, 0.8, 1, 1, flicker);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.8, 1, 0);
            cairo_arc(cr, -0.75, side * 0.45, 0.4, 0, 2 * M_PI);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
        cairo_save(cr);
        cairo_scale(cr, 0.8, 0.8);
        polygon(cr, 0, 0, 1, 6, 0);
        cairo_restore(cr);
        part(cr, c, base, 0, 0, 0.8);
        cairo_arc(cr, 0.05, 0, 0.35, 0, 2 * M_PI);
        part(cr, c, base.shade(0.3), 0.05, 0, 0.35);
        for (int side = -1; side <= 1; side += 2) {
            roundRect(cr, -0.85, side * 0.45 - 0.13, 0.5, 0.26, 0.1);
            part(cr, c, c.colour("metal.mid"), -0.6, side * 0.45, 0.3);
        }
        eye(cr, c, 0.5, 0, 0.09, true);
        break;
    }
    case Body::WING: {
        // The outline is symmetrical about y = 0: the points after the tail notch at (-0.9, 0)
        // repeat those before it in reverse order with y negated. Move a point together with its
        // partner.
        cairo_move_to(cr, 1.0, 0);
        cairo_line_to(cr, -0.35, -1.0);
        cairo_line_to(cr, -0.7, -0.95);
        cairo_line_to(cr, -0.45, -0.2);
        cairo_line_to(cr, -0.9, 0);
        cairo_line_to(cr, -0.45, 0.2);
        cairo_line_to(cr, -0.7, 0.95);
        cairo_line_to(cr, -0.35, 1.0);
        cairo_close_path(cr);
        part(cr, c, base, 0, 0, 1);
        cairo_move_to(cr, 0.75, 0);
        cairo_line_to(cr, -0.2, -0.28);
        cairo_line_to(cr, -0.5, 0);
        cairo_line_to(cr, -0.2, 0.28);
        cairo_close_path(cr);
        part(cr, c, base.shade(0.25), 0.1, 0, 0.6);
        // Three swings per animation, between 0.5 and 1.
        const double flicker = 0.75 + 0.25 * std::sin(phase * 3);
        for (int side = -1; side <= 1; side += 2) {
            cairo_pattern_t* g = cairo_pattern_create_radial(-0.62, side * 0.5, 0, -0.62, side * 0.5, 0.28);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, flicker);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.3, 0.7, 1, 0);
            cairo_arc(cr, -0.62, side * 0.5, 0.28, 0, 2 * M_PI);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            cairo_arc(cr, 0.1, side * 0.45, 0.06, 0, 2 * M_PI);
            setColour(cr, c.colour("metal.black"));
            cairo_fill(cr);
        }
        eye(cr, c, 0.6, 0, 0.07, true);
        break;
    }
    }
    cairo_restore(cr);
}

namespace {

// Draws one manifest entry as one frame, centred in its picture. Taking 2 off the shorter side
// leaves a pixel free on each edge: a 40 by 40 entry gives a size of 38, hence a unit of 17.1 for
// bipeds and 15.2 for the rest.
void enemy(Canvas& k, const E& e, const C& c)
{
    const int kind = e.integer("kind");
    // The same clamp as in drawEnemy, so the air flag comes from the row that supplies the body.
    const Kind info = KINDS[std::clamp(kind, 0, 11)];
    drawEnemy(k, c, kind, e.integer("frame"), e.integer("frames", 1), e.width / 2.0, e.height / 2.0,
              std::min(e.width, e.height) - 2, info.air);
}

}  // namespace

void addEnemyRecipes(std::map<std::string, Recipe>& t)
{
    // Assigning by key replaces an earlier recipe of the same name.
    t["enemy"] = enemy;
}

}  // namespace halyard::tools
