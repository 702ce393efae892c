// One map: its enemy paths, bridges, scenery, the tower kinds it offers, its starting health,
// money and view, and the grid of cells on which towers may stand. Immutable after construction
// and shared. Positions are in mesh cells; the grid has MESH_COLUMNS × MESH_ROWS cells with the
// column index x from 0 and the row index y from 0 (bottom row).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Data/DataArea.h"
#include "Data/DataBridge.h"
#include "Data/DataObstacle.h"
#include "Data/DataPath.h"
#include "core/Ref.h"
#include "core/Vec2.h"

class DataMap : public keel::Object {
public:
    static constexpr int MESH_COLUMNS = 128;
    static constexpr int MESH_ROWS = 107;
    // The most waves a map may have. A count beyond it is a broken file, not a design: every
    // walk over the waves (preloading, the lint) would run for hours.
    static constexpr int MAX_NUM_WAVE = 1000;

    // The areas only fill the buildable grid and are not kept; cells of an area outside the grid
    // are ignored.
    DataMap(int32_t id, std::string imgMesh, std::string imgGround, std::vector<keel::Ref<DataPath>> listPath,
            std::vector<keel::Ref<DataBridge>> listBridge, const std::vector<keel::Ref<DataArea>>& areas,
            std::vector<keel::Ref<DataObstacle>> listObstacle, int32_t numWave, std::vector<int32_t> listWeapon,
            int32_t health, int32_t money, keel::Vec2 pos);

    int32_t getId() const { return id; }
    const std::string& getImgMesh() const { return imgMesh; }
    const std::string& getImgGround() const { return imgGround; }
    const std::vector<keel::Ref<DataPath>>& getListPath() const { return listPath; }
    const std::vector<keel::Ref<DataBridge>>& getListBridge() const { return listBridge; }
    const std::vector<keel::Ref<DataObstacle>>& getListObstacle() const { return listObstacle; }
    int32_t getNumWave() const { return numWave; }
    // Tower kinds offered on this map, in the order of the HUD's buttons.
    const std::vector<int32_t>& getListWeapon() const { return listWeapon; }
    // The player's starting health and money.
    int32_t getHealth() const { return health; }
    int32_t getMoney() const { return money; }
    // Scroll offset of the battlefield view once its opening zoom ends.
    keel::Vec2 getPos() const { return pos; }

    // 1 where a tower may stand, 0 elsewhere; 0 for any cell outside the grid.
    int getBuildableCell(int x, int y) const;

    // Whether a tower footprint (centre and radius in cells) may stand here: its rounded extent
    // stays within the grid and every cell with a corner strictly inside the circle is buildable.
    bool isBuildableCircle(const keel::Vec2& center, float radius) const;

private:
    const int32_t id;
    const std::string imgMesh;
    const std::string imgGround;
    const std::vector<keel::Ref<DataPath>> listPath;
    const std::vector<keel::Ref<DataBridge>> listBridge;
    const std::vector<keel::Ref<DataObstacle>> listObstacle;
    const int32_t numWave;
    const std::vector<int32_t> listWeapon;
    const int32_t health;
    const int32_t money;
    const keel::Vec2 pos;
    // Indexed [x][y].
    std::array<std::array<uint8_t, MESH_ROWS>, MESH_COLUMNS> buildableCells{};
};
