// Recipes of the battlefields and the big pictures: each map's ground (terrain of its theme,
// the roads along the very curves the enemies walk, the scenery's footprints), the mesh of
// buildable cells, the mini maps, the world map and the splash.
#include <cmath>

#include "../common/PathCurve.h"
#include "Painting.h"

namespace halyard::tools {

namespace {

using E = ManifestEntry;
using C = ArtContext;

// The height is the pivot for turning y over: cell rows count upwards from the bottom, picture
// rows downwards from the top.
constexpr double MAP_H = C::ROWS * C::CELL;  // 1070

// Cells (y up) to ground pixels (y down).
double px(double x)
{
    return x * C::CELL;
}
// Cell y 0 lands on 1070, the bottom edge, and a larger y moves up the picture. Code that draws
// whole cells needs y + 1 for the upper edge, as mesh() does.
double py(double y)
{
    return MAP_H - y * C::CELL;
}

// Soft blotches of `light` and `dark` over the whole canvas: drawn small, blurred, then laid
// over the picture scaled up, so they cost little.
void blotches(Canvas& k, const Colour& light, const Colour& dark, uint32_t seed, int count, double alpha)
{
    // An eighth of the canvas, but at least 8 pixels: 1280 by 1070 becomes 160 by 133.
    const int w = std::max(8, k.width() / 8);
    const int h = std::max(8, k.height() / 8);
    Canvas small(w, h);
    Scatter rnd(seed);
    for (int i = 0; i < count; ++i) {
        const double x = rnd.range(0, w);
        const double y = rnd.range(0, h);
        // On a small canvas 160 wide the radius runs from 2 to 20, which is 16 to 160 once scaled
        // up.
        const double r = rnd.range(2, w / 8.0);
        cairo_save(small.cr());
        cairo_translate(small.cr(), x, y);
        cairo_scale(small.cr(), 1, rnd.range(0.5, 1.0));
        cairo_arc(small.cr(), 0, 0, r, 0, 2 * M_PI);
        // The squashed circle stays in the path after the restore and is filled below.
        cairo_restore(small.cr());
        setColour(small.cr(), (i % 2 == 0 ? light : dark).withAlpha(alpha));
        cairo_fill(small.cr());
    }
    small.blur(3);
    cairo_t* cr = k.cr();
    cairo_save(cr);
    // Uses the true ratio and not 8, because the integer division may have dropped a remainder:
    // 1070 / 133 is about 8.05, and a factor of 8 would leave a strip uncovered.
    cairo_scale(cr, static_cast<double>(k.width()) / w, static_cast<double>(k.height()) / h);
    cairo_set_source_surface(cr, small.surface(), 0, 0);
    // Filter and extend belong to the source pattern, so they are set after the surface becomes
    // the source. Padding repeats the border pixels; otherwise the smooth scaling would blend the
    // canvas edges with transparency.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The curve of a path in ground pixels.
std::vector<keel::Vec2> roadLine(const MapLayout::Path& path)
{
    std::vector<keel::Vec2> out;
    // The curve is sampled in cells and converted point by point afterwards. drawBattlefield
    // samples the same waypoints, also in cells, for its distance checks.
    for (const keel::Vec2& p : halyard::tools::sampleCurve(path.waypoints, 0.5F)) {
        out.emplace_back(static_cast<float>(px(p.x)), static_cast<float>(py(p.y)));
    }
    return out;
}

// Strokes a polyline with round ends and joins. The first point is added twice, as the start and
// as a line to itself, so a line of one point still shows as a round dot. An empty line draws
// nothing, which also guards the access to line[0].
void strokeLine(cairo_t* cr, const std::vector<keel::Vec2>& line, double width, const Colour& colour)
{
    if (line.empty()) {
        return;
    }
    cairo_move_to(cr, line[0].x, line[0].y);
    for (const keel::Vec2& p : line) {
        cairo_line_to(cr, p.x, p.y);
    }
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The same line moved sideways by `offset` pixels.
std::vector<keel::Vec2> offsetLine(const std::vector<keel::Vec2>& line, double offset)
{
    std::vector<keel::Vec2> out;
    // The direction at a point is taken from its two neighbours, which smooths the corners; the
    // first and last points use themselves in place of the missing one. The point then moves at
    // right angles to that direction. For a line heading along +x, an offset of 5 moves it 5
    // pixels down the picture.
    for (size_t i = 0; i < line.size(); ++i) {
        const keel::Vec2 a = line[i == 0 ? 0 : i - 1];
        const keel::Vec2 b = line[std::min(line.size() - 1, i + 1)];
        double dx = b.x - a.x;
        double dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        // Where the neighbours coincide there is no direction to divide by, so the point is kept
        // as it is and the result has as many points as the input.
        if (len < 1e-6) {
            out.push_back(line[i]);
            continue;
        }
        dx /= len;
        dy /= len;
        out.emplace_back(static_cast<float>(line[i].x - dy * offset), static_cast<float>(line[i].y + dx * offset));
    }
    return out;
}

// Distance in cells from a point to the nearest road curve.
double roadDistance(const std::vector<std::vector<keel::Vec2>>& cellLines, double x, double y)
{
    // Measures to the sampled points and not to the segments between them, so the result can be
    // slightly too large. Without any road it stays at 1e9, which the caller's limit treats as far
    // away.
    double best = 1e9;
    for (const auto& line : cellLines) {
        for (const keel::Vec2& p : line) {
            best = std::min(best, std::hypot(p.x - x, p.y - y));
        }
    }
    return best;
}

// A pine from above: a soft shadow cast down and to the side, then four tiers of pointed boughs,
// each tier turned from the one below, lighter towards the top and casting a faint shade on
// the tier beneath; every bough has a lit spine. With `snow`, snow lies along the upper
// boughs' spines and caps the top. The small variations come from the tree's place, so the
// same map always grows the same forest.
void pine(cairo_t* cr, double x, double y, double r, const Colour& dark, const Colour& light, bool snow = false)
{
    // A generator of its own, seeded from the place, so a tree takes no numbers from the caller's
    // sequence. The coordinates must not be negative, since converting a negative double to an
    // unsigned integer is undefined.
    Scatter rnd(static_cast<uint32_t>(x * 7.0) * 92821U + static_cast<uint32_t>(y * 13.0));
    cairo_pattern_t* shade =
        cairo_pattern_create_radial(x + r * 0.3, y + r * 0.4, r * 0.2, x + r * 0.3, y + r * 0.4, r * 1.2);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
    cairo_arc(cr, x + r * 0.3, y + r * 0.4, r * 1.2, 0, 2 * M_PI);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    const Colour white{0.94, 0.97, 1.0, 1};
    const Colour edge = dark.shade(-0.45).withAlpha(0.7);
    const double twist = rnd.range(0, 2 * M_PI);
    for (int tier = 0; tier < 4; ++tier) {
        // The four tiers have 1, 0.79, 0.58 and 0.37 of the full radius.
        const double rr = r * (1.0 - tier * 0.21);
        // Lies between two tiers, slightly larger than the upper one, so it must be painted before
        // that tier's boughs. The lowest tier has the ground shadow instead.
        if (tier > 0) {
            cairo_arc(cr, x, y, rr * 1.08, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.16);
            cairo_fill(cr);
        }
        // Gives 13, 10, 7 and 4 boughs from bottom to top.
        const int boughs = 13 - tier * 3;
        const Colour tone = dark.mix(light, 0.1 + tier / 3.6);
        for (int b = 0; b < boughs; ++b) {
            // The jitter is at most 0.15 of the spacing between boughs, so neighbours cannot
            // change places; twist turns the whole tree and 0.45 radians sets each tier off from
            // the last.
            const double turn = twist + tier * 0.45 + (b + rnd.range(-0.15, 0.15)) * 2 * M_PI / boughs;
            const double len = rr * rnd.range(0.88, 1.05);
            const double half = len * (tier == 3 ? 0.5 : 0.4);
            // The bough is built pointing along +x and turned into place by the transform. The
            // path outlives the restore, so it is filled and stroked afterwards.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, turn);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, len * 0.35, -half, len * 0.75, -half * 0.6, len, 0);
            cairo_curve_to(cr, len * 0.75, half * 0.6, len * 0.35, half, 0, 0);
            cairo_close_path(cr);
            cairo_restore(cr);
            setColour(cr, tone.shade(rnd.range(-0.08, 0.08)));
            cairo_fill_preserve(cr);
            setColour(cr, edge);
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
            // The bough's spine, lit from above; snow settles along it on the upper tiers.
            const double c0 = std::cos(turn);
            // The rotation has been undone by now, so the spine's ends are worked out with the
            // cosine and sine of the same angle.
            const double s0 = std::sin(turn);
            const bool snowy = snow && tier >= 1;
            cairo_move_to(cr, x + c0 * len * (snowy ? 0.25 : 0.15), y + s0 * len * (snowy ? 0.25 : 0.15));
            cairo_line_to(cr, x + c0 * len * (snowy ? 0.8 : 0.85), y + s0 * len * (snowy ? 0.8 : 0.85));
            setColour(cr, snowy ? white.withAlpha(0.92) : tone.shade(0.28).withAlpha(0.85));
            // Snow is 0.16 of the bough's length wide but at least 1.4: a bough of 10 gets 1.6,
            // while one of 8 would get 1.28 and takes the minimum.
            cairo_set_line_width(cr, snowy ? std::max(1.4, len * 0.16) : 1.0);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
    cairo_arc(cr, x, y, r * (snow ? 0.2 : 0.1), 0, 2 * M_PI);
    setColour(cr, snow ? white : light.shade(0.3));
    cairo_fill(cr);
}

// A broad-leaved tree from above: a lumpy round crown of overlapping clumps, darker at its
// rim and lit in the middle, over a soft shadow.
void broadleaf(cairo_t* cr, double x, double y, double r, const Colour& dark, const Colour& light)
{
    // Seeded from the place as in pine(), with other factors, and under the same need for
    // coordinates that are not negative.
    Scatter rnd(static_cast<uint32_t>(x * 11.0) * 40503U + static_cast<uint32_t>(y * 5.0));
    cairo_pattern_t* shade =
        cairo_pattern_create_radial(x + r * 0.3, y + r * 0.4, r * 0.2, x + r * 0.3, y + r * 0.4, r * 1.25);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
    cairo_arc(cr, x + r * 0.3, y + r * 0.4, r * 1.25, 0, 2 * M_PI);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    const int clumps = 7;
    const double twist = rnd.range(0, 2 * M_PI);
    // The outer ring of seven clumps goes down first and the four inner, lighter ones overlap it.
    // The outer clumps reach at most 0.58 + 0.5 = 1.08 of the radius.
    for (int ring = 0; ring < 2; ++ring) {
        const int n = ring == 0 ? clumps : 4;
        for (int i = 0; i < n; ++i) {
            const double turn = twist + (i + ring * 0.5) * 2 * M_PI / n;
            const double d = r * (ring == 0 ? 0.58 : 0.25);
            const double cx = x + std::cos(turn) * d;
            const double cy = y + std::sin(turn) * d;
            const double cr0 = r * (ring == 0 ? rnd.range(0.4, 0.5) : rnd.range(0.38, 0.46));
            cairo_arc(cr, cx, cy, cr0, 0, 2 * M_PI);
            const Colour tone = dark.mix(light, ring == 0 ? 0.35 : 0.7).shade(rnd.range(-0.06, 0.06));
            // The final true is given where a stroke of the same shape follows, as it does here;
            // rock() leaves it out because it draws no outline.
            fillRadial(cr, cx - cr0 * 0.2, cy - cr0 * 0.2, cr0 * 1.2, tone.shade(0.22), tone.shade(-0.25), true);
            setColour(cr, dark.shade(-0.4).withAlpha(0.6));
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
        }
    }
    cairo_arc(cr, x - r * 0.08, y - r * 0.08, r * 0.22, 0, 2 * M_PI);
    setColour(cr, light.shade(0.25).withAlpha(0.8));
    cairo_fill(cr);
}

// A six-sided stone over an offset dark copy, each with its own turn. Unlike the trees it takes
// two numbers from the caller's generator, so adding or dropping a rock shifts whatever the caller
// draws at random afterwards.
void rock(cairo_t* cr, Scatter& rnd, double x, double y, double r, const Colour& base)
{
    polygon(cr, x + r * 0.2, y + r * 0.25, r, 6, rnd.range(0, 1));
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    polygon(cr, x, y, r, 6, rnd.range(0, 1));
    fillRadial(cr, x - r * 0.3, y - r * 0.3, r * 1.5, base.shade(0.35), base.shade(-0.35));
}

// Draws a battlefield at `scale` (1 = the full 1280 × 1070 ground); `detail` false leaves out
// the small marks (for the mini maps).
void drawBattlefield(Canvas& k, const C& c, int map, const std::string& theme, double scale, bool detail)
{
    // Layers go down in a fixed order: terrain, small marks, roads, entrances, base, footprints,
    // trees and rocks, and last the dark edge. Several layers rely on a later one covering them.
    // Between the scale and its restore, coordinates are full-size ground pixels whatever the
    // canvas size.
    cairo_t* cr = k.cr();
    const MapLayout& layout = c.map(map);
    const Colour ground = themeColour(c, theme, "ground");
    const Colour light = themeColour(c, theme, "light");
    const Colour dark = themeColour(c, theme, "dark");
    const Colour road = themeColour(c, theme, "road");
    const Colour rim = themeColour(c, theme, "rim");
    const Colour mark = themeColour(c, theme, "detail");
    setColour(cr, ground);
    cairo_paint(cr);
    // Runs before the scaling because blotches() fits itself to the canvas. The seed depends on
    // the map alone: map 2 gives 69.
    blotches(k, light, dark, static_cast<uint32_t>(map * 31 + 7), 260, 0.35);
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    // One sequence feeds the marks, the gravel and the scenery in turn, so changing the number of
    // draws in one of them alters those after it. With detail off, none of them runs.
    Scatter rnd(static_cast<uint32_t>(map * 977 + 13));
    // Kept in cells, unlike the lines from roadLine(), because the scenery is placed and tested in
    // cells.
    std::vector<std::vector<keel::Vec2>> cellLines;
    for (const auto& path : layout.paths) {
        cellLines.push_back(halyard::tools::sampleCurve(path.waypoints, 1.0F));
    }
    const double W = C::COLUMNS * C::CELL;
    // Buildable ground: a little paler and flatter (a soft-edged overlay from the grid).
    if (layout.loaded) {
        // One pixel per cell. The row is turned over here, as the grid counts up and the canvas
        // down: grid row 0 goes to the lowest pixel row.
        Canvas mask(C::COLUMNS, C::ROWS);
        for (int x = 0; x < C::COLUMNS; ++x) {
            for (int y = 0; y < C::ROWS; ++y) {
                if (layout.buildable[static_cast<size_t>(x)][static_cast<size_t>(y)]) {
                    cairo_rectangle(mask.cr(), x, C::ROWS - 1 - y, 1, 1);
                }
            }
        }
        cairo_set_source_rgba(mask.cr(), 0, 0, 0, 1);
        cairo_fill(mask.cr());
        // Blurring at one pixel per cell softens the edge across whole cells once the mask is
        // enlarged.
        mask.blur(1);
        cairo_save(cr);
        cairo_scale(cr, C::CELL, C::CELL);
        // The mask supplies only the coverage; the colour comes from this source, so the opaque
        // black used for the cells is never seen.
        setColour(cr, light.withAlpha(0.22));
        cairo_mask_surface(cr, mask.surface(), 0, 0);
        cairo_restore(cr);
    }
    // Small marks of the terrain, off the roads.
    if (detail) {
        // The marks fall anywhere on the map, and the roads painted later hide those in their way,
        // so this has to come before the roads.
        for (int i = 0; i < 5000; ++i) {
            const double x = rnd.range(0, W);
            const double y = rnd.range(0, MAP_H);
            const double len = rnd.range(1.5, 4.5);
            if (theme == "desert") {
                cairo_move_to(cr, x - len * 2, y);
                cairo_curve_to(cr, x - len, y - 1.5, x + len, y - 1.5, x + len * 2, y);
                setColour(cr, (i % 3 == 0 ? light : mark).withAlpha(0.35));
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            } else if (theme == "tundra") {
                cairo_arc(cr, x, y, len * 0.5, 0, 2 * M_PI);
                setColour(cr, (i % 4 == 0 ? mark : light).withAlpha(0.4));
                cairo_fill(cr);
            } else {
                // Themes other than desert and tundra get blades of grass, each leaning by up to
                // 1.5 pixels.
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x + rnd.range(-1.5, 1.5), y - len);
                setColour(cr, (i % 3 == 0 ? light : mark).withAlpha(0.55));
                cairo_set_line_width(cr, 1.1);
                cairo_stroke(cr);
            }
        }
    }
    // Roads: shoulder, bed, two wheel ruts, as wide as the path.
    for (const auto& path : layout.paths) {
        const std::vector<keel::Vec2> line = roadLine(path);
        // A path narrower than 3 cells is still painted 3 cells wide, with 8 pixels on top. The
        // same sum is used for the bed below, and the two must agree for the shoulder to show
        // evenly.
        const double width = std::max(3.0F, path.width) * C::CELL + 8;
        strokeLine(cr, line, width + 14, rim.withAlpha(0.35));
        strokeLine(cr, line, width + 6, rim);
    }
    // A second pass over the paths, so every shoulder is down before the first bed. In a single
    // pass, the shoulder of a later road would cut across the bed of an earlier one where they
    // meet.
    for (const auto& path : layout.paths) {
        const std::vector<keel::Vec2> line = roadLine(path);
        const double width = std::max(3.0F, path.width) * C::CELL + 8;
        strokeLine(cr, line, width, road);
        strokeLine(cr, line, width * 0.55, road.shade(0.08));
        if (detail) {
            // The ruts run 0.22 of the width from the middle, inside the lighter band, which
            // reaches 0.275 to each side.
            strokeLine(cr, offsetLine(line, width * 0.22), 3, road.shade(-0.18).withAlpha(0.7));
            strokeLine(cr, offsetLine(line, -width * 0.22), 3, road.shade(-0.18).withAlpha(0.7));
        }
    }
    if (detail) {
        // Gravel on the roads.
        for (const auto& path : layout.paths) {
            const std::vector<keel::Vec2> line = roadLine(path);
            // The index goes up in twos, so the test for i % 4 below makes light and dark stones
            // alternate.
            for (size_t i = 0; i < line.size(); i += 2) {
                const double ox = rnd.range(-14, 14);
                const double oy = rnd.range(-14, 14);
                cairo_arc(cr, line[i].x + ox, line[i].y + oy, rnd.range(0.6, 1.6), 0, 2 * M_PI);
                setColour(cr, (i % 4 == 0 ? road.shade(0.25) : rim).withAlpha(0.6));
                cairo_fill(cr);
            }
        }
    }
    // Where each path enters: a red hazard ring.
    for (const auto& path : layout.paths) {
        // A path of fewer than two points leads nowhere and gets no ring.
        if (path.waypoints.size() < 2) {
            continue;
        }
        const keel::Vec2 a = path.waypoints.front();
        cairo_arc(cr, px(a.x), py(a.y), 20, 0, 2 * M_PI);
        setColour(cr, c.colour("tone.red").withAlpha(0.35));
        cairo_fill(cr);
        cairo_arc(cr, px(a.x), py(a.y), 20, 0, 2 * M_PI);
        setColour(cr, c.colour("tone.red").withAlpha(0.8));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // The one base, where every road ends (the content lint holds every path to the first one's
    // last waypoint): pulled in from the map's edge so all of it shows (the road runs on beneath
    // it to the edge), its gate facing the first path's road.
    if (!layout.paths.empty() && layout.paths.front().waypoints.size() >= 2) {
        const std::vector<keel::Vec2>& points = layout.paths.front().waypoints;
        const keel::Vec2 end = points.back();
        const keel::Vec2 before = points[points.size() - 2];
        // Taken after the conversion to pixels, so y is already turned over and the angle computed
        // later fits the picture.
        const double dx = px(end.x) - px(before.x);
        const double dy = py(end.y) - py(before.y);
        // The gun nests reach 38 + 8 = 46 pixels from the centre, so 48 keeps them inside. On a
        // ground 1280 wide, a road ending at x 1280 puts the base at 1232.
        const double bx = std::clamp(px(end.x), 48.0, W - 48.0);
        const double by = std::clamp(py(end.y), 48.0, MAP_H - 48.0);
        cairo_save(cr);
        cairo_translate(cr, bx, by);
        cairo_arc(cr, 2, 4, 46, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_fill(cr);
        // Outer wall, inner yard, four corner gun nests.
        polygon(cr, 0, 0, 42, 8, M_PI / 8);
        fillRadial(cr, -8, -8, 50, c.colour("concrete").shade(0.2), c.colour("concrete.dark"), true);
        setColour(cr, c.colour("metal.black"));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        polygon(cr, 0, 0, 33, 8, M_PI / 8);
        setColour(cr, c.colour("concrete.dark").shade(-0.15));
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i) {
            const double turn = M_PI / 4 + i * M_PI / 2;
            const double nx = 38 * std::cos(turn);
            const double ny = 38 * std::sin(turn);
            cairo_arc(cr, nx, ny, 8, 0, 2 * M_PI);
            fillRadial(cr, nx - 2, ny - 2, 10, c.colour("metal.light"), c.colour("metal.dark"), true);
            setColour(cr, c.colour("metal.black"));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            cairo_arc(cr, nx, ny, 3, 0, 2 * M_PI);
            setColour(cr, c.colour("metal.black"));
            cairo_fill(cr);
        }
        // Hazard stripes across the gate, on the side the road comes from.
        cairo_save(cr);
        // Both parts are negated so that +x points back along the road: for a road arriving
        // towards +x, the gate ends up on the left. The inner save and restore keep this turn from
        // the letters drawn below.
        cairo_rotate(cr, std::atan2(-dy, -dx));
        cairo_rectangle(cr, 30, -13, 8, 26);
        // The slanted stripes run beyond the gate's ends and are cut off here. The clip lasts
        // until the restore.
        cairo_clip(cr);
        // Six stripes start at -20, -13, -6, 1, 8 and 15, each 3.5 wide with a gap of the same
        // width.
        for (double t = -20; t < 20; t += 7) {
            cairo_move_to(cr, 30, t);
            cairo_line_to(cr, 38, t + 5);
            cairo_line_to(cr, 38, t + 8.5);
            cairo_line_to(cr, 30, t + 3.5);
            cairo_close_path(cr);
        }
        setColour(cr, c.colour("hazard"));
        cairo_fill(cr);
        cairo_restore(cr);
        // The command post in the middle, glowing cyan, with its letters.
        polygon(cr, 0, 0, 21, 8, M_PI / 8);
        fillRadial(cr, -4, -4, 24, c.colour("metal.mid"), c.colour("metal.dark"), true);
        setColour(cr, c.colour("metal.black"));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        polygon(cr, 0, 0, 15, 8, M_PI / 8);
        fillRadial(cr, 0, -3, 18, c.colour("tone.cyan").shade(0.2), c.colour("tone.cyan").shade(-0.35));
        Fonts::draw(cr, "HQ", 0, 0, 14, c.colour("ui.text"), Fonts::Align::CENTRE, 1.5, {0, 0, 0, 0.5});
        cairo_restore(cr);
    }
    // Footprints of the scenery (the pictures themselves stand above on the battlefield).
    for (const auto& o : layout.obstacles) {
        cairo_save(cr);
        cairo_translate(cr, px(o.at.x), py(o.at.y));
        // Flattens the circle to 24 by 19.2 pixels. The restore before the fill leaves the path as
        // it is.
        cairo_scale(cr, 1, 0.8);
        cairo_arc(cr, 0, 0, 24, 0, 2 * M_PI);
        cairo_restore(cr);
        setColour(cr, dark.withAlpha(0.25));
        cairo_fill(cr);
    }
    // Theme scenery on ground that is neither road nor buildable, clear of the roads.
    if (detail && layout.loaded) {
        // The number of tries, not of trees; the tests below reject many of them.
        const int count = theme == "forest" ? 700 : 160;
        for (int i = 0; i < count; ++i) {
            const double x = rnd.range(1, C::COLUMNS - 1);
            const double y = rnd.range(1, C::ROWS - 1);
            const int cx = static_cast<int>(x);
            const int cy = static_cast<int>(y);
            bool nearBuild = false;
            // Looks at the 5 by 5 cells around the spot, clamped to the grid. Both loops must stop
            // at the first hit, since the assignment would otherwise overwrite it with the value
            // of the next cell.
            for (int dx = -2; dx <= 2 && !nearBuild; ++dx) {
                for (int dy = -2; dy <= 2 && !nearBuild; ++dy) {
                    const int gx = std::clamp(cx + dx, 0, C::COLUMNS - 1);
                    const int gy = std::clamp(cy + dy, 0, C::ROWS - 1);
                    nearBuild = layout.buildable[static_cast<size_t>(gx)][static_cast<size_t>(gy)];
                }
            }
            bool nearObstacle = false;
            for (const auto& o : layout.obstacles) {
                nearObstacle = nearObstacle || std::hypot(o.at.x - x, o.at.y - y) < 4;
            }
            // The distance to the roads walks through all sampled points, so it stands last and is
            // skipped when a cheaper test has already failed.
            if (nearBuild || nearObstacle || roadDistance(cellLines, x, y) < 4.5) {
                continue;
            }
            // Drawn only for spots that passed, so a change to the grid, the roads or the
            // obstacles also alters the sizes and places of later scenery.
            const double r = rnd.range(7, 13);
            if (theme == "forest") {
                // Mostly pines, every fourth a broad-leaved tree of a warmer green.
                if (i % 4 == 3) {
                    broadleaf(cr, px(x), py(y), r * 1.2, dark, light.mix(c.colour("meadow.light"), 0.5));
                } else {
                    pine(cr, px(x), py(y), r * 1.3, dark, light);
                }
            } else if (theme == "meadow") {
                // Every third tree is a pine; the others are smaller broad-leaved trees.
                if (i % 3 == 0) {
                    pine(cr, px(x), py(y), r, dark, mark.shade(0.1));
                } else {
                    broadleaf(cr, px(x), py(y), r * 0.85, mark, light);
                }
            } else if (theme == "desert") {
                rock(cr, rnd, px(x), py(y), r * 0.8, dark);
            } else {
                // The remaining themes alternate snowy pines and rocks. The pines borrow the
                // forest's greens, while the rocks use the theme's own dark tone.
                if (i % 2 == 0) {
                    pine(cr, px(x), py(y), r * 1.25, c.colour("forest.dark"), c.colour("forest.light"), true);
                } else {
                    rock(cr, rnd, px(x), py(y), r * 0.7, dark);
                }
            }
        }
    }
    // Back to canvas pixels, so the dark edge below is sized by the picture itself, also on a mini
    // map.
    cairo_restore(cr);
    // The edge of the world falls away into the theme's dark tone.
    const double w = k.width();
    const double h = k.height();
    for (int side = 0; side < 4; ++side) {
        // On the full ground this is 6 percent of 1070, about 64 pixels.
        const double depth = std::min(w, h) * 0.06;
        cairo_pattern_t* p = nullptr;
        if (side == 0) {
            p = cairo_pattern_create_linear(0, 0, depth, 0);
        } else if (side == 1) {
            p = cairo_pattern_create_linear(w, 0, w - depth, 0);
        } else if (side == 2) {
            p = cairo_pattern_create_linear(0, 0, 0, depth);
        } else {
            p = cairo_pattern_create_linear(0, h, 0, h - depth);
        }
        // Beyond its depth each gradient stays at alpha 0, so painting the whole canvas darkens
        // only the strip along one side. Corners lie in two strips and come out darker.
        cairo_pattern_add_color_stop_rgba(p, 0, dark.r, dark.g, dark.b, 0.55);
        cairo_pattern_add_color_stop_rgba(p, 1, dark.r, dark.g, dark.b, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    }
}

// Draws the full picture, with the scale taken from its width: 1280 pixels give 1. The 10.0 has to
// equal C::CELL, because the layout itself is computed with that constant.
void groundRecipe(Canvas& k, const E& e, const C& c)
{
    drawBattlefield(k, c, e.integer("map"), e.text("theme", "meadow"), k.width() / (C::COLUMNS * 10.0), true);
}

// The same battlefield without its small marks, and a frame on top. The scale has been undone by
// the time the frame is drawn, so its line stays 2 pixels wide at any picture size, and an inset
// of 1 puts it exactly on the outermost two pixels.
void miniMap(Canvas& k, const E& e, const C& c)
{
    drawBattlefield(k, c, e.integer("map"), e.text("theme", "meadow"), k.width() / (C::COLUMNS * 10.0), false);
    cairo_t* cr = k.cr();
    cairo_rectangle(cr, 1, 1, e.width - 2, e.height - 2);
    setColour(cr, c.colour("ui.rim"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The cells a tower may stand on: a light grid over them, a bright edge around each region.
void mesh(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const MapLayout& layout = c.map(e.integer("map"));
    // Without a loaded layout the canvas is left untouched.
    if (!layout.loaded) {
        return;
    }
    // A cell outside the grid counts as not buildable. This keeps the neighbour tests below within
    // the arrays and gives regions a border along the edge of the map.
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < C::COLUMNS && y < C::ROWS &&
               layout.buildable[static_cast<size_t>(x)][static_cast<size_t>(y)];
    };
    for (int x = 0; x < C::COLUMNS; ++x) {
        for (int y = 0; y < C::ROWS; ++y) {
            if (at(x, y)) {
                // All cells go into one path and are filled at once. Nothing is scaled here, so
                // the picture must be at full ground size.
                cairo_rectangle(cr, x * C::CELL, MAP_H - (y + 1) * C::CELL, C::CELL, C::CELL);
            }
        }
    }
    setColour(cr, c.colour("grid.fill"));
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    for (int x = 0; x < C::COLUMNS; ++x) {
        for (int y = 0; y < C::ROWS; ++y) {
            if (!at(x, y)) {
                continue;
            }
            const double x0 = x * C::CELL;
            const double y0 = MAP_H - (y + 1) * C::CELL;
            // Each cell adds just its top and right edge, and neighbours supply the others. The
            // half pixel centres a 1-pixel line on a pixel row, so it stays sharp and does not
            // spread over two.
            cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
            cairo_line_to(cr, x0 + C::CELL - 0.5, y0 + 0.5);
            cairo_line_to(cr, x0 + C::CELL - 0.5, y0 + C::CELL - 0.5);
        }
    }
    setColour(cr, c.colour("grid.line").withAlpha(0.3));
    cairo_stroke(cr);
    // The border between buildable and not.
    cairo_set_line_width(cr, 2);
    for (int x = 0; x < C::COLUMNS; ++x) {
        for (int y = 0; y < C::ROWS; ++y) {
            if (!at(x, y)) {
                continue;
            }
            // Edges are drawn 1 pixel inside the cell with a width of 2, so the border covers the
            // cell's own outer two pixels and does not spill over its neighbour.
            const double x0 = x * C::CELL;
            const double y1 = MAP_H - y * C::CELL;
            const double y0 = y1 - C::CELL;
            if (!at(x - 1, y)) {
                cairo_move_to(cr, x0 + 1, y0);
                cairo_line_to(cr, x0 + 1, y1);
            }
            if (!at(x + 1, y)) {
                cairo_move_to(cr, x0 + C::CELL - 1, y0);
                cairo_line_to(cr, x0 + C::CELL - 1, y1);
            }
            // The grid's y grows upwards, so the neighbour at y + 1 borders on y0, the upper edge
            // in the picture.
            if (!at(x, y + 1)) {
                cairo_move_to(cr, x0, y0 + 1);
                cairo_line_to(cr, x0 + C::CELL, y0 + 1);
            }
            if (!at(x, y - 1)) {
                cairo_move_to(cr, x0, y1 - 1);
                cairo_line_to(cr, x0 + C::CELL, y1 - 1);
            }
        }
    }
    setColour(cr, c.colour("grid.line"));
    cairo_stroke(cr);
}

// Node places of the world map (before the overlay's upward shift of 50), y up.
const double NODES[20][2] = {{230, 457},  {343, 365},  {421, 446},  {559, 381},  {559, 561},  {709, 301},  {824, 389},
                             {986, 333},  {1109, 415}, {1317, 471}, {1350, 320}, {1492, 438}, {1655, 375}, {1884, 310},
                             {1995, 377}, {2135, 323}, {2255, 204}, {2390, 285}, {2518, 428}, {2269, 414}};

// Paints ground, river, scenery, mountains, route, pads, grid, names and shading in that order,
// each over the last. Node places and region borders are fixed pixel values, so the entry's width
// has to suit them; only the last border follows the width.
void worldMap(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double w = e.width;
    const double h = e.height;
    static const char* themes[] = {"meadow", "forest", "desert", "tundra"};
    const double bounds[] = {0, 640, 1335, 2060, w};
    // Regions blended into each other.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    for (int r = 0; r < 4; ++r) {
        const Colour g = themeColour(c, themes[r], "ground");
        // Each region holds its pure colour to within 60 pixels of its borders, so two neighbours
        // blend over 120: meadow is pure from 60 to 580 and forest from 700 to 1275.
        cairo_pattern_add_color_stop_rgba(p, (bounds[r] + 60) / w, g.r, g.g, g.b, 1);
        cairo_pattern_add_color_stop_rgba(p, (bounds[r + 1] - 60) / w, g.r, g.g, g.b, 1);
    }
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    blotches(k, themeColour(c, "meadow", "light"), themeColour(c, "forest", "dark"), 4242, 160, 0.1);
    Scatter rnd(99);
    // Adds the shift of 50 and turns y over: the first node, at 457, lies 507 pixels above the
    // lower edge.
    auto nodeY = [&](int i) { return h - (NODES[i][1] + 50); };
    // A river across the meadow and forest, the canal of the desert.
    cairo_move_to(cr, 0, h * 0.25);
    cairo_curve_to(cr, 300, h * 0.15, 500, h * 0.62, 760, h * 0.55);
    cairo_curve_to(cr, 1000, h * 0.48, 1150, h * 0.9, 1500, h * 0.82);
    setColour(cr, c.colour("water").shade(-0.2));
    cairo_set_line_width(cr, 30);
    // The path is kept through three strokes of shrinking width: a dark bank that shows 4 pixels
    // on each side, the water, and a light streak down the middle.
    cairo_stroke_preserve(cr);
    setColour(cr, c.colour("water"));
    cairo_set_line_width(cr, 22);
    cairo_stroke_preserve(cr);
    setColour(cr, c.colour("water.light").withAlpha(0.5));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Scenery per region, kept off the route and the nodes.
    for (int i = 0; i < 1400; ++i) {
        const double x = rnd.range(0, w);
        const double y = rnd.range(0, h);
        double nearest = 1e9;
        // Only the distance to the nodes is tested. Between them, the route is painted later and
        // lies over any scenery in its way.
        for (int n = 0; n < 20; ++n) {
            nearest = std::min(nearest, std::hypot(x - NODES[n][0], y - nodeY(n)));
        }
        if (nearest < 70) {
            continue;
        }
        int region = 0;
        // Steps right while x lies beyond the region's border: 700 is past 640 but not 1335, so it
        // is region 1. The limit of 3 keeps the index within the themes.
        while (region < 3 && x > bounds[region + 1]) {
            ++region;
        }
        const std::string theme = themes[region];
        const double r = rnd.range(8, 16);
        // Forest gets pines only, meadow one in four tries and tundra one in three; what fails
        // this test falls through to rocks, pale patches or dots. Tundra pines take the forest's
        // colours.
        if (theme == "forest" || (theme == "meadow" && i % 4 == 0) || (theme == "tundra" && i % 3 == 0)) {
            pine(cr, x, y, r, themeColour(c, theme == "tundra" ? "forest" : theme, "dark"),
                 themeColour(c, theme == "tundra" ? "forest" : theme, "light"));
        } else if (theme == "desert") {
            rock(cr, rnd, x, y, r * 0.6, themeColour(c, theme, "dark"));
        } else if (theme == "tundra") {
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            setColour(cr, themeColour(c, theme, "light").withAlpha(0.7));
            cairo_fill(cr);
        } else {
            cairo_arc(cr, x, y, r * 0.7, 0, 2 * M_PI);
            setColour(cr, themeColour(c, theme, "detail").withAlpha(0.7));
            cairo_fill(cr);
        }
    }
    // Mountains along the top edge of the tundra and the desert.
    for (int m = 0; m < 30; ++m) {
        // Peaks stand about 52 pixels apart but are 120 wide, so they overlap into a range, later
        // ones in front.
        const double x = 1300 + m * 52 + rnd.range(-10, 10);
        const double base = rnd.range(70, 160);
        // y runs downwards here, so the peak lies above the base by subtraction. A tall one can
        // reach past the top edge and is cut off there.
        const double peak = base - rnd.range(50, 110);
        cairo_move_to(cr, x - 60, base);
        cairo_line_to(cr, x, peak);
        cairo_line_to(cr, x + 60, base);
        cairo_close_path(cr);
        setColour(cr, (x > 2060 ? c.colour("tundra.dark") : c.colour("desert.dark")).shade(-0.1));
        cairo_fill(cr);
        cairo_move_to(cr, x - 18, peak + 22);
        cairo_line_to(cr, x, peak);
        cairo_line_to(cr, x + 18, peak + 22);
        cairo_close_path(cr);
        setColour(cr, {1, 1, 1, 0.85});
        cairo_fill(cr);
    }
    // The campaign route from node to node, dashed.
    cairo_move_to(cr, NODES[0][0], nodeY(0));
    for (int n = 1; n < 20; ++n) {
        cairo_line_to(cr, NODES[n][0], nodeY(n));
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, {0, 0, 0, 0.35});
    cairo_set_line_width(cr, 9);
    // The dark underlay is stroked before the dashes are set, so it stays solid, and the path is
    // kept for the golden dashes on top.
    cairo_stroke_preserve(cr);
    const double dash[] = {14, 10};
    cairo_set_dash(cr, dash, 2, 0);
    setColour(cr, c.colour("gold.light").withAlpha(0.9));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Ends the dashes; otherwise the grid lines further down would be broken as well.
    cairo_set_dash(cr, nullptr, 0, 0);
    // Pads under the nodes.
    for (int n = 0; n < 20; ++n) {
        // Each pad sits 6 pixels below its node and stays within the 70 pixels kept free of
        // scenery centres.
        cairo_arc(cr, NODES[n][0], nodeY(n) + 6, 34, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_fill(cr);
    }
    // A faint tactical grid and region names.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.05);
    cairo_set_line_width(cr, 1);
    for (double x = 0; x < w; x += 80) {
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, h);
    }
    for (double y = 0; y < h; y += 80) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, w, y + 0.5);
    }
    cairo_stroke(cr);
    const char* names[] = {"GREEN FRONTIER", "PINE HIGHLANDS", "DUST EXPANSE", "FROZEN REACH"};
    for (int r = 0; r < 4; ++r) {
        // Each name is centred between its region's borders, the first at x 320. Odd regions sit
        // 30 pixels higher, so neighbouring names do not share a line.
        Fonts::draw(cr, names[r], (bounds[r] + bounds[r + 1]) / 2, h - 190 - (r % 2) * 30, 26, {1, 1, 1, 0.55},
                    Fonts::Align::CENTRE, 2, {0, 0, 0, 0.35});
    }
    // Vignette.
    cairo_pattern_t* v = cairo_pattern_create_linear(0, 0, 0, h);
    // Darkens the top fifth and the bottom 15 percent and leaves the band between them clear.
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(v, 0.2, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 0.85, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.3);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

// Composes the title screen from the drawing code of the other recipes: a dark backdrop with
// rings, a row of enemies on the left, three turrets on the right, and the title in layers from
// shadow to golden face. Heights are fractions of the picture while sizes and spacings are fixed
// pixels.
void splash(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double w = e.width;
    const double h = e.height;
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h * 0.45, 50, w / 2, h * 0.5, w * 0.75);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.2, 0.3, 0.38, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.03, 0.05, 0.08, 1);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // Radar rings behind the title.
    for (int r = 1; r <= 6; ++r) {
        cairo_arc(cr, w / 2, h * 0.46, r * 90, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.25, 0.75, 0.85, 0.12);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // A column of robots marching at the defenders' turrets.
    for (int i = 0; i < 7; ++i) {
        // Gives kinds 0, 5, 10, 3, 8, 1 and 6. As 5 and 12 have no common factor, no kind repeats
        // within the row.
        const int kind = (i * 5) % 12;
        // The same flying kinds as in the KINDS table of EnemyRecipes.cpp, which is private to
        // that file. A difference would give an enemy the wrong sort of shadow.
        const bool air = kind == 3 || kind == 6 || kind == 8 || kind == 10;
        // One row between the subtitle and the loading bar, flyers told by their shadows.
        drawEnemy(k, c, kind, i, 8, 110 + i * 88, h * 0.64 + (i % 2) * 16, 58 + (kind % 4) * 8, air);
    }
    for (int t = 0; t < 3; ++t) {
        // The turrets stand 330, 210 and 90 pixels from the right edge, the middle one 40 lower.
        // Each floor is drawn before its turret, which has to stand on it.
        const double x = w - 330 + t * 120;
        const double y = h * 0.62 + (t % 2) * 40;
        drawFloor(cr, c, t * 2 + 1, 4, x, y, 2.0);
        drawTurret(k, c, t * 2 + 1, 4, x, y, 2.0, M_PI);
    }
    // The title in the display style.
    const std::string title = "HALYARD";
    k.shadow(
        [&](cairo_t* m) {
            Fonts::draw(m, title, w / 2, h * 0.4, 150, {0, 0, 0, 1}, Fonts::Align::CENTRE, 8);
        },
        8, 0, 8, {0, 0, 0, 0.8});
    // Lays down the dark rim. The golden face is painted over it at the same size and place, so
    // the two calls have to keep the same 150 and 0.4.
    Fonts::draw(cr, title, w / 2, h * 0.4, 150, c.colour("gold.dark").shade(-0.5), Fonts::Align::CENTRE, 6,
                c.colour("gold.dark").shade(-0.6));
    // Selects the font again at the title's size, because both the measuring and the text path
    // below depend on the context's current font.
    Fonts::select(cr, 150);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, title.c_str(), &ext);
    // Half the advance to the left centres the word, and 150 * 0.36 = 54 pixels down takes the
    // baseline from the middle of the line to its foot.
    cairo_move_to(cr, w / 2 - ext.x_advance / 2, h * 0.4 + 150 * 0.36);
    cairo_text_path(cr, title.c_str());
    // Runs from 60 pixels above the title's middle to 60 below, so the gold darkens downwards over
    // the height of the letters.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, h * 0.4 - 60, 0, h * 0.4 + 60);
    const Colour gl = c.colour("gold.light");
    const Colour gm = c.colour("gold.mid");
    const Colour gd = c.colour("gold.dark");
    cairo_pattern_add_color_stop_rgba(g, 0, gl.r, gl.g, gl.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.55, gm.r, gm.g, gm.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, gd.r, gd.g, gd.b, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Fonts::draw(cr, "HOLD THE LINE", w / 2, h * 0.4 + 110, 34, c.colour("ui.caption"), Fonts::Align::CENTRE, 2,
                {0, 0, 0, 0.6});
}

}  // namespace

// The recipe functions above have internal linkage, so this table is how other files reach them.
// Assigning to a key that is already there replaces its recipe.
void addGroundRecipes(std::map<std::string, Recipe>& t)
{
    t["ground"] = groundRecipe;
    t["mesh"] = mesh;
    t["mini_map"] = miniMap;
    t["world_map"] = worldMap;
    t["splash"] = splash;
}

}  // namespace halyard::tools
