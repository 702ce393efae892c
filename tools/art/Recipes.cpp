/*
 * Builds the table that finds a drawing function by recipe name, and reads battlefield layouts
 * from the generated configuration for the recipes. Both are made on first use and then kept. A
 * layout that cannot be read comes back empty with a recorded problem, so callers have to check
 * its flag.
 */
#include "Recipes.h"

#include "io/Files.h"

namespace halyard::tools {

// The static is filled by the first call, and later calls return the same table.
const std::map<std::string, Recipe>& recipes()
{
    static const std::map<std::string, Recipe> table = [] {
        std::map<std::string, Recipe> t;
        addScreenRecipes(t);
        addDialogRecipes(t);
        addBattleRecipes(t);
        addEnemyRecipes(t);
        addGroundRecipes(t);
        addIconRecipes(t);
        return t;
    }();
    return table;
}

// Map 3 reads "Config/Map/Map3/map3.plist". The returned reference stays valid when other maps are
// added, because std::map does not move its elements.
const MapLayout& ArtContext::map(int m) const
{
    auto it = maps_.find(m);
    if (it != maps_.end()) {
        return it->second;
    }
    // The entry is stored before reading, so a failed map is remembered too and its problem is
    // reported once.
    MapLayout& layout = maps_[m];
    const std::string name = "Config/Map/Map" + std::to_string(m) + "/map" + std::to_string(m) + ".plist";
    keel::Files* files = keel::Files::getInstance();
    files->setSearchPaths({resourcesDir_});
    const keel::ValueMap plist = files->readValueMap(name);
    if (plist.empty()) {
        problems_.push_back(resourcesDir_ + "/" + name + ": cannot be read (build the configuration first)");
        return layout;
    }
    auto number = [](const keel::ValueMap& m2, const char* key) {
        const auto f = m2.find(key);
        return f == m2.end() ? 0.0F : f->second.asFloat();
    };
    const auto get = [&](const char* key) -> const keel::ValueVector& {
        // Static so that a reference to it can be returned; a missing array then just gives a loop
        // with nothing to do.
        static const keel::ValueVector none;
        const auto f = plist.find(key);
        return f == plist.end() ? none : f->second.asValueVector();
    };
    for (const keel::Value& p : get("ArrPath")) {
        MapLayout::Path path;
        for (const keel::Value& wp : p.asValueVector()) {
            const keel::ValueMap& w = wp.asValueMap();
            path.waypoints.emplace_back(number(w, "X"), number(w, "Y"));
            // The last waypoint's width wins; a path without waypoints keeps the default.
            path.width = number(w, "Width");
        }
        layout.paths.push_back(std::move(path));
    }
    for (const keel::Value& b : get("ArrBridge")) {
        const keel::ValueMap& v = b.asValueMap();
        const auto img = v.find("Img");
        layout.bridges.push_back({{number(v, "X"), number(v, "Y")}, img == v.end() ? "" : img->second.asString()});
    }
    for (const keel::Value& o : get("ArrObstacle")) {
        const keel::ValueMap& v = o.asValueMap();
        const auto img = v.find("Img");
        layout.obstacles.push_back({{number(v, "X"), number(v, "Y")}, img == v.end() ? "" : img->second.asString()});
    }
    // Sized only once the file was read, so an unloaded layout has no cells to index.
    layout.buildable.assign(COLUMNS, std::vector<bool>(ROWS, false));
    for (const keel::Value& r : get("ArrBuildable")) {
        const keel::ValueMap& v = r.asValueMap();
        const int x0 = static_cast<int>(number(v, "X"));
        const int y0 = static_cast<int>(number(v, "Y"));
        const int w = static_cast<int>(number(v, "Width"));
        const int h = static_cast<int>(number(v, "Height"));
        // Clips the rectangle to the grid: X = -2 with Width = 5 marks columns 0 to 2.
        for (int x = std::max(0, x0); x < std::min(COLUMNS, x0 + w); ++x) {
            for (int y = std::max(0, y0); y < std::min(ROWS, y0 + h); ++y) {
                layout.buildable[static_cast<size_t>(x)][static_cast<size_t>(y)] = true;
            }
        }
    }
    // Set last, so it is true only for a layout that was filled in completely.
    layout.loaded = true;
    return layout;
}

}  // namespace halyard::tools
