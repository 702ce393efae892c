// Drawing pieces that several recipes share: the gunmetal plate of every screen element, the
// white icon glyphs, and the towers and enemies (the HUD's buttons and the screens show them
// too). All take cairo coordinates (y down) and a palette through the context.
#pragma once

#include <string>

#include "Recipes.h"

namespace halyard::tools {

// A screen plate filling (x, y, w, h): soft shadow, tone body, bevelled top, bright rim.
void drawPlate(Canvas& canvas, const ArtContext& context, double x, double y, double w, double h, double cut,
               const Colour& tone, bool raised = true);
// A dark inset window (where labels sit).
void drawWindow(cairo_t* cr, const ArtContext& context, double x, double y, double w, double h, double cut);
// A white glyph of `size` pixels centred on (cx, cy): play, pause, gear, close, replay, coin,
// heart, home, mail, people, next, share, star, clock, upgrade, sell, video, gamepad, lock,
// info. Unknown names draw nothing.
void drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double size, const Colour& colour);
// A tower of kind 0 … 5 at level 0 … 4: floor plate and turret, centred on (cx, cy), turret
// facing `angle` radians (0 = +x), `scale` 1 = the battlefield size.
void drawFloor(cairo_t* cr, const ArtContext& context, int kind, int level, double cx, double cy, double scale);
void drawTurret(Canvas& canvas, const ArtContext& context, int kind, int level, double cx, double cy, double scale,
                double angle);
// An enemy of kind 0 … 11 in walking frame `frame` of `frames`, facing +x, centred on
// (cx, cy) and `size` pixels across.
void drawEnemy(Canvas& canvas, const ArtContext& context, int kind, int frame, int frames, double cx, double cy,
               double size, bool air);
// Theme colour lookups ("meadow.road" …).
Colour themeColour(const ArtContext& context, const std::string& theme, const std::string& part);
// A small deterministic random source (xorshift) for scatter that must repeat exactly.
class Scatter {
public:
    explicit Scatter(uint32_t seed) : state_(seed * 2654435761U + 1U) {}
    uint32_t next()
    {
        state_ ^= state_ << 13U;
        state_ ^= state_ >> 17U;
        state_ ^= state_ << 5U;
        return state_;
    }
    double uniform() { return (next() >> 8U) / 16777216.0; }
    double range(double a, double b) { return a + (b - a) * uniform(); }

private:
    uint32_t state_;
};

}  // namespace halyard::tools
