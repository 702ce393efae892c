// The recipes that draw the pictures of the manifest, by name. Each draws one picture of the
// entry's size onto a fresh transparent canvas; what it draws depends only on the entry, the
// palette and the configuration it reads, so the same sources give the same pixels.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Data/DataMap.h"
#include "Manifest.h"
#include "Palette.h"
#include "core/Vec2.h"

namespace halyard::tools {

// What a battlefield's pictures need of its map, read from the generated configuration.
struct MapLayout {
    struct Path {
        std::vector<keel::Vec2> waypoints;  // cells
        float width = 3;                    // cells
    };
    struct Placed {
        keel::Vec2 at;  // cells
        std::string picture;
    };
    std::vector<Path> paths;
    std::vector<Placed> bridges;
    std::vector<Placed> obstacles;
    std::vector<std::vector<bool>> buildable;  // [x][y], 128 × 107
    bool loaded = false;
};

class ArtContext {
public:
    static constexpr int COLUMNS = DataMap::MESH_COLUMNS;  // the battlefield's grid, as the game reads it
    static constexpr int ROWS = DataMap::MESH_ROWS;
    static constexpr int CELL = 10;  // pixels per cell at the design width

    ArtContext(const Palette& palette, std::string resourcesDir)
        : palette_(palette), resourcesDir_(std::move(resourcesDir))
    {}
    const Palette& palette() const { return palette_; }
    Colour colour(const std::string& name) const { return palette_.get(name); }
    // The layout of map m from Resources/Config (empty, with `loaded` false, when unreadable).
    const MapLayout& map(int m) const;
    // A message about the configuration, reported by the tool.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    const Palette& palette_;
    std::string resourcesDir_;
    mutable std::map<int, MapLayout> maps_;
    mutable std::vector<std::string> problems_;
};

using Recipe = void (*)(Canvas&, const ManifestEntry&, const ArtContext&);

// Every recipe by name.
const std::map<std::string, Recipe>& recipes();

// The third font: a BMFont text description and its page, drawn for the entry.
void drawFont(const ManifestEntry& entry, const ArtContext& context, keel::Image& page, std::string& description);

// Recipes of each family, added to the table by recipes().
void addScreenRecipes(std::map<std::string, Recipe>& table);
void addDialogRecipes(std::map<std::string, Recipe>& table);
void addBattleRecipes(std::map<std::string, Recipe>& table);
void addEnemyRecipes(std::map<std::string, Recipe>& table);
void addGroundRecipes(std::map<std::string, Recipe>& table);
void addIconRecipes(std::map<std::string, Recipe>& table);

}  // namespace halyard::tools
