// The program's icon for the desktop's launchers: the game's look in one square — a gunmetal
// plate with a gold rim, the gun tower at its last level on its floor plate, turned towards the
// top right over a warm glow.
#include <cmath>

#include "Painting.h"

namespace halyard::tools {

namespace {

void appIcon(Canvas& k, const ManifestEntry& e, const ArtContext& c)
{
    cairo_t* cr = k.cr();
    const double side = std::min(e.width, e.height);
    const double margin = side * 0.04;
    const double cut = side * 0.16;
    drawPlate(k, c, margin, margin, e.width - 2 * margin, e.height - 2 * margin, cut, c.colour("ui.plate"));
    // The inset behind the tower: dark, lit from its middle by the gun's accent and gold.
    const double inset = side * 0.12;
    chamferRect(cr, inset, inset, e.width - 2 * inset, e.height - 2 * inset, cut * 0.7);
    fillRadial(cr, e.width / 2.0, e.height / 2.0, side * 0.5, c.colour("gold.mid").withAlpha(0.55),
               c.colour("ui.window"));
    // The gold rim of the inset.
    chamferRect(cr, inset, inset, e.width - 2 * inset, e.height - 2 * inset, cut * 0.7);
    setColour(cr, c.colour("gold.dark"));
    cairo_set_line_width(cr, side * 0.02);
    cairo_stroke(cr);
    const double scale = side / 62.0;
    drawFloor(cr, c, 0, 4, e.width / 2.0, e.height / 2.0, scale);
    drawTurret(k, c, 0, 4, e.width / 2.0, e.height / 2.0, scale, -M_PI / 4);
}

}  // namespace

void addIconRecipes(std::map<std::string, Recipe>& table)
{
    table["app_icon"] = appIcon;
}

}  // namespace halyard::tools
