// Recipes of the screens: plates, buttons, dialogs, banners, the world map's overlay.
#include <cmath>

#include "Painting.h"

namespace halyard::tools {

namespace {

using E = ManifestEntry;
using C = ArtContext;

// Joins "tone." to the entry's tone to form the palette name. The fallback is for entries that
// name no tone: barFill asks for amber, the other callers take steel.
Colour tone(const C& c, const E& e, const std::string& fallback = "steel")
{
    return c.colour("tone." + e.text("tone", fallback));
}

// The factor 0.3 applies to each shape's own height: on a bar 40 high the plate gets 12, and the
// window, 28 high after the 6-pixel inset on both sides, gets 8.4.
void barFrame(Canvas& k, const E& e, const C& c)
{
    drawPlate(k, c, 0, 0, e.width, e.height, e.height * 0.3, c.colour("ui.plate"));
    drawWindow(k.cr(), c, 6, 6, e.width - 12, e.height - 12, (e.height - 12) * 0.3);
}

void barFill(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const Colour t = tone(c, e, "amber");
    chamferRect(cr, 0, 0, e.width, e.height, e.height * 0.3);
    fillVertical(cr, 0, e.height, t.shade(0.45), t.shade(-0.25));
    // Diagonal energy stripes.
    cairo_save(cr);
    // The outline is traced again to serve as the clip. The clip holds until cairo_restore, so the
    // stripes and the gloss below may overrun the bar and still end at its cut corners.
    chamferRect(cr, 0, 0, e.width, e.height, e.height * 0.3);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
    // Each stripe is half the height wide and leans right by 0.6 of it. On a bar 40 high they
    // start at -40 and repeat every 48; the first covers -16 to 4 at the top edge, so the upper
    // left corner is not left bare.
    for (double x = -e.height; x < e.width; x += e.height * 1.2) {
        cairo_move_to(cr, x, e.height);
        cairo_line_to(cr, x + e.height * 0.5, e.height);
        cairo_line_to(cr, x + e.height * 1.1, 0);
        cairo_line_to(cr, x + e.height * 0.6, 0);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 2, e.width, e.height * 0.3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The top rail: a translucent strip with a bright lower edge and the wave badge hanging from
// its middle.
void hudTop(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double rail = 62;
    const double badgeW = 250;
    const double bx = (e.width - badgeW) / 2;
    // The outline takes its context as an argument because it is traced twice: in the context the
    // shadow passes in, then on the canvas itself. Below the rail it narrows by 26 pixels on each
    // side to the badge's width.
    auto shape = [&](cairo_t* m) {
        cairo_move_to(m, 0, 0);
        cairo_line_to(m, e.width, 0);
        cairo_line_to(m, e.width, rail);
        cairo_line_to(m, bx + badgeW + 26, rail);
        cairo_line_to(m, bx + badgeW, e.height - 4);
        cairo_line_to(m, bx, e.height - 4);
        cairo_line_to(m, bx - 26, rail);
        cairo_line_to(m, 0, rail);
        cairo_close_path(m);
    };
    k.shadow(
        [&](cairo_t* m) {
            shape(m);
            cairo_fill(m);
        },
        3, 0, 3, c.colour("ui.shadow"));
    shape(cr);
    // The final true keeps the path, which the stroke below needs for the rim. The gradient spans
    // the whole height, so rail and badge share one run of colour.
    fillVertical(cr, 0, e.height, c.colour("ui.plate.top").withAlpha(0.94), c.colour("ui.plate.bottom").withAlpha(0.96),
                 true);
    cairo_set_line_width(cr, 2);
    setColour(cr, c.colour("ui.rim"));
    cairo_stroke(cr);
    // Rivet rows and a hazard stripe along the rail's lower edge.
    cairo_save(cr);
    // Two clip strips, 4 pixels high, stop 30 pixels short of the badge, just clear of its
    // 26-pixel flare. At a width of 1280 the badge starts at 515 and the strips cover 0 to 485 and
    // 795 to 1280.
    cairo_rectangle(cr, 0, rail - 6, bx - 30, 4);
    cairo_rectangle(cr, bx + badgeW + 30, rail - 6, e.width - bx - badgeW - 30, 4);
    cairo_clip(cr);
    // The stripes run across the full width, behind the badge too; only the clip keeps them off
    // it. A change to the strips above needs no change here.
    for (double x = -10; x < e.width; x += 16) {
        cairo_move_to(cr, x, rail - 2);
        cairo_line_to(cr, x + 8, rail - 2);
        cairo_line_to(cr, x + 12, rail - 6);
        cairo_line_to(cr, x + 4, rail - 6);
        cairo_close_path(cr);
    }
    setColour(cr, c.colour("hazard").withAlpha(0.7));
    cairo_fill(cr);
    cairo_restore(cr);
    // Badge face.
    chamferRect(cr, bx + 8, 8, badgeW - 16, e.height - 20, 14);
    // The gradient's ends are the face's own edges: it starts at 8 and is height - 20 tall, so it
    // ends at height - 12.
    fillVertical(cr, 8, e.height - 12, c.colour("ui.window"), c.colour("ui.plate"), true);
    setColour(cr, c.colour("tone.amber").withAlpha(0.8));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The bottom tray: a plate behind the six tower sockets (right) and a round socket for the
// play button (left); the battlefield shows between them.
void hudBottom(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const double trayX = 630;
    const double top = 2;  // the cost labels above the buttons sit on the tray, not on its rim
    // Tray and play socket form one path, so they get their shadow, fill and rim together. The
    // tray's left end is fixed at trayX, while its right end follows the picture's width.
    auto tray = [&](cairo_t* m) {
        cairo_move_to(m, trayX + 40, top);
        cairo_line_to(m, e.width, top);
        cairo_line_to(m, e.width, e.height);
        cairo_line_to(m, trayX, e.height);
        cairo_close_path(m);
        // Without a new sub-path cairo_arc would draw a line from the tray's corner to the start
        // of the circle.
        cairo_new_sub_path(m);
        cairo_arc(m, 62, e.height - 42, 56, 0, 2 * M_PI);
    };
    k.shadow(
        [&](cairo_t* m) {
            tray(m);
            cairo_fill(m);
        },
        4, 0, -2, c.colour("ui.shadow"));
    tray(cr);
    fillVertical(cr, top, e.height, c.colour("ui.plate.top").withAlpha(0.95), c.colour("ui.plate.bottom"), true);
    cairo_set_line_width(cr, 2);
    setColour(cr, c.colour("ui.rim"));
    cairo_stroke(cr);
    // Sockets where the buttons sit (the same places the HUD puts them).
    for (int i = 0; i < 6; ++i) {
        // Counted from the right edge: socket 0 is centred 108.5 pixels in and socket 5 583.5. At
        // 94 wide in steps of 95, neighbours stay one pixel apart.
        const double x = e.width - (i * 95 + 43.5 + 65);
        drawWindow(cr, c, x - 47, e.height - 93, 94, 92, 12);
    }
    // Same centre as the circle in the tray's path, whose radius is 56, so a plate ring 9 pixels
    // wide stays visible around the dark socket. Move both together.
    cairo_arc(cr, 62, e.height - 42, 47, 0, 2 * M_PI);
    setColour(cr, c.colour("ui.window"));
    cairo_fill(cr);
    // A hazard band on the tray's slanted end.
    cairo_save(cr);
    // The clip is a band 18 pixels wide that follows the tray's slant. The level bars drawn next
    // are wider than the band at every height and are cut to it.
    cairo_move_to(cr, trayX + 40, top);
    cairo_line_to(cr, trayX + 58, top);
    cairo_line_to(cr, trayX + 18, e.height);
    cairo_line_to(cr, trayX, e.height);
    cairo_close_path(cr);
    cairo_clip(cr);
    for (double y = top - 20; y < e.height; y += 14) {
        cairo_rectangle(cr, trayX - 10, y, 90, 7);
    }
    setColour(cr, c.colour("hazard").withAlpha(0.75));
    cairo_fill(cr);
    cairo_restore(cr);
}

// A plate with a caption strip on top and the dark window where the game's label goes.
void hudPlate(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    drawPlate(k, c, 0, 0, e.width, e.height, 10, c.colour("ui.plate"));
    const std::vector<float> win = e.numbers("window");  // centre offset (y up) and size
    const double wx = e.width / 2.0 + (win.size() == 4 ? win[0] : 0);
    // The offset is subtracted because cairo's y grows downwards: on a plate 80 high an offset of
    // 10 puts the window's centre at 30. Unless the entry gives exactly four numbers, the window
    // is centred, with a width of width - 20 and half the plate's height.
    const double wy = e.height / 2.0 - (win.size() == 4 ? win[1] : 0);
    const double ww = win.size() == 4 ? win[2] : e.width - 20;
    const double wh = win.size() == 4 ? win[3] : e.height / 2.0;
    drawWindow(cr, c, wx - ww / 2, wy - wh / 2, ww, wh, 6);
    const Colour accent = tone(c, e);
    // Half the window's top edge is the middle of the strip above it, nudged down by 1.5: a window
    // starting at 32 puts the caption at 17.5. The text size follows the strip too, up to 11.
    const double captionY = (wy - wh / 2) / 2 + 1.5;
    Fonts::draw(cr, e.label("caption"), wx, captionY, std::min(11.0, (wy - wh / 2) * 0.9), c.colour("ui.caption"));
    // The icon left of the window, in the plate's tone.
    const double iconX = std::max(16.0, (wx - ww / 2) / 2 + 2);
    drawIcon(cr, e.text("icon"), iconX, wy, std::min(26.0, wh * 0.8), accent.shade(0.3));
}

void roundButton(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    // The 3 spare pixels leave room for the rim and for the shadow, whose circle sits 2 lower: in
    // a picture 64 high the radius is 29 and the shadow's circle ends at 62.
    const double r = std::min(e.width, e.height) / 2.0 - 3;
    const double cx = e.width / 2.0;
    const double cy = e.height / 2.0 - 1;
    const Colour t = tone(c, e);
    k.shadow(
        [&](cairo_t* m) {
            cairo_arc(m, cx, cy + 2, r, 0, 2 * M_PI);
            cairo_fill(m);
        },
        2, 0, 1, c.colour("ui.shadow"));
    // Steel ring, then the tone face.
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    fillVertical(cr, cy - r, cy + r, c.colour("metal.light"), c.colour("metal.dark"));
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, c.colour("ui.rim.dark"));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The face covers 0.84 of the radius and leaves the rest as the steel ring, about 4.6 pixels
    // at a radius of 29.
    cairo_arc(cr, cx, cy, r * 0.84, 0, 2 * M_PI);
    fillVertical(cr, cy - r, cy + r, t.shade(0.25), t.shade(-0.4));
    cairo_arc(cr, cx, cy, r * 0.84, 0, 2 * M_PI);
    setColour(cr, t.shade(-0.6));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Gloss.
    cairo_save(cr);
    // The scale turns the circle into a flat ellipse. cairo_restore undoes the scale but keeps the
    // path, so the gradient that follows is given in the canvas's own coordinates.
    cairo_translate(cr, cx, cy - r * 0.38);
    cairo_scale(cr, 1, 0.55);
    cairo_arc(cr, 0, 0, r * 0.66, 0, 2 * M_PI);
    cairo_restore(cr);
    fillVertical(cr, cy - r * 0.8, cy, {1, 1, 1, 0.32}, {1, 1, 1, 0.03});
    drawIcon(cr, e.text("icon"), cx, cy, r * 1.05, c.colour("ui.text"));
}

void textButton(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const Colour t = tone(c, e);
    drawPlate(k, c, 0, 0, e.width, e.height, e.height * 0.22, t);
    const std::string text = e.label("text");
    const std::string icon = e.text("icon");
    double size = e.height * 0.36;
    const double iconSize = e.height * 0.5;
    double textW = Fonts::width(cr, text, size);
    // The room is the width less 12 pixels on each side and, with an icon, its size and a gap of
    // 8: on a 200 × 60 button 200 - 24 - 38 = 138.
    const double room = e.width - 24 - (icon.empty() ? 0 : iconSize + 8);
    if (textW > room) {
        // Text width is taken to grow in step with the font size, so it is not measured again:
        // text 184 wide in a room of 138 gets three quarters of its size.
        size *= room / textW;
        textW = room;
    }
    const double total = textW + (icon.empty() ? 0 : iconSize + 8);
    // Icon, gap and text are centred as one group; x then moves past the icon to where the
    // left-aligned text begins.
    double x = (e.width - total) / 2;
    const double y = e.height / 2.0 - 1;
    if (!icon.empty()) {
        drawIcon(cr, icon, x + iconSize / 2, y, iconSize, c.colour("ui.text"));
        x += iconSize + 8;
    }
    Fonts::draw(cr, text, x, y, size, c.colour("ui.text"), Fonts::Align::LEFT, 1.5, t.shade(-0.7).withAlpha(0.8));
    if (e.text("badge") == "video") {
        // The badge sits at a fixed place in the upper right corner and is drawn last, over
        // whatever the label put there.
        const double bx = e.width - 18;
        const double by = 15;
        cairo_arc(cr, bx, by, 11, 0, 2 * M_PI);
        setColour(cr, c.colour("tone.red"));
        cairo_fill_preserve(cr);
        setColour(cr, c.colour("ui.text"));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        drawIcon(cr, "play", bx + 1, by, 12, c.colour("ui.text"));
    }
}

void panelButton(Canvas& k, const E& e, const C& c)
{
    cairo_t* cr = k.cr();
    const Colour t = tone(c, e);
    drawPlate(k, c, 0, 0, e.width, e.height, 12, t);
    const std::vector<float> win = e.numbers("window");
    // Of the window's two numbers only the y offset is used, as the width always follows the
    // button. Without them the window's centre lies 26 pixels below the middle: 86 on a button 120
    // high.
    const double wy = e.height / 2.0 - (win.size() == 2 ? win[1] : -26);
    drawWindow(cr, c, 10, wy - 11, e.width - 20, 22, 5);
    // Any clock text moves the icon 14 pixels left, but the clock itself is drawn only when that
    // text yields two numbers, 20 pixels left of the offset they give.
    drawIcon(cr, e.text("icon"), e.width / 2.0 - (e.text("clock").empty() ? 0 : 14), e.height / 2.0 - 6, 34,
             c.colour("ui.text"));
    const std::vector<float> clock = e.numbers("clock");
    if (clock.size() == 2) {
        drawIcon(cr, "clock", e.width / 2.0 + clock[0] - 20, e.height / 2.0 - clock[1], 12, c.colour("ui.caption"));
    }
}

}  // namespace

// The recipes are local to this source, so this table is how the rest of the tool reaches them. A
// recipe already stored under one of these names is replaced.
void addScreenRecipes(std::map<std::string, Recipe>& t)
{
    t["bar_frame"] = barFrame;
    t["bar_fill"] = barFill;
    t["hud_top"] = hudTop;
    t["hud_bottom"] = hudBottom;
    t["hud_plate"] = hudPlate;
    t["round_button"] = roundButton;
    t["text_button"] = textButton;
    t["panel_button"] = panelButton;
}

}  // namespace halyard::tools
