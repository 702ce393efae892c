#include "Data/DataMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Game/GameUtility.h"
#include "core/Rect.h"

DataMap::DataMap(int32_t idIn, std::string imgMeshIn, std::string imgGroundIn,
                 std::vector<keel::Ref<DataPath>> listPathIn, std::vector<keel::Ref<DataBridge>> listBridgeIn,
                 const std::vector<keel::Ref<DataArea>>& areas, std::vector<keel::Ref<DataObstacle>> listObstacleIn,
                 int32_t numWaveIn, std::vector<int32_t> listWeaponIn, int32_t healthIn, int32_t moneyIn,
                 keel::Vec2 posIn)
    : id(idIn),
      imgMesh(std::move(imgMeshIn)),
      imgGround(std::move(imgGroundIn)),
      listPath(std::move(listPathIn)),
      listBridge(std::move(listBridgeIn)),
      listObstacle(std::move(listObstacleIn)),
      numWave(numWaveIn),
      listWeapon(std::move(listWeaponIn)),
      health(healthIn),
      money(moneyIn),
      pos(posIn)
{
    for (const keel::Ref<DataArea>& area : areas) {
        if (!area) {
            continue;
        }
        // Clip in 64 bits so that absurd rectangles neither overflow nor loop for long.
        const int64_t xBegin = std::max<int64_t>(area->getX(), 0);
        const int64_t yBegin = std::max<int64_t>(area->getY(), 0);
        const int64_t xEnd = std::min<int64_t>(int64_t{area->getX()} + area->getWidth(), MESH_COLUMNS);
        const int64_t yEnd = std::min<int64_t>(int64_t{area->getY()} + area->getHeight(), MESH_ROWS);
        for (int64_t x = xBegin; x < xEnd; ++x) {
            for (int64_t y = yBegin; y < yEnd; ++y) {
                buildableCells[x][y] = 1;
            }
        }
    }
}

int DataMap::getBuildableCell(int x, int y) const
{
    if (x < 0 || x >= MESH_COLUMNS || y < 0 || y >= MESH_ROWS) {
        return 0;
    }
    return buildableCells[x][y];
}

bool DataMap::isBuildableCircle(const keel::Vec2& center, float radius) const
{
    // A negative or infinite radius is no footprint; refused before it reaches any cast to int.
    if (!(radius >= 0.0F && std::isfinite(radius))) {
        return false;
    }
    const float left = std::floor(center.x - radius);
    const float right = std::ceil(center.x + radius);
    const float bottom = std::floor(center.y - radius);
    const float top = std::ceil(center.y + radius);
    // NaN fails every comparison, so it is refused here too.
    if (!(left >= 0.0F && bottom >= 0.0F && right <= static_cast<float>(MESH_COLUMNS) &&
          top <= static_cast<float>(MESH_ROWS))) {
        return false;
    }
    const int x0 = static_cast<int>(left);
    const int x1 = static_cast<int>(right);
    const int y0 = static_cast<int>(bottom);
    const int y1 = static_cast<int>(top);
    // The extent may end exactly at column 128 or row 107: those cells cannot have a corner
    // strictly inside the circle, and if rounding ever says otherwise they read as not buildable.
    for (int i = x0; i <= x1; ++i) {
        for (int j = y0; j <= y1; ++j) {
            const keel::Rect cell(static_cast<float>(i), static_cast<float>(j), 1.0F, 1.0F);
            if (GameUtility::isCircelOverlapRectangle(center, radius, cell) && getBuildableCell(i, j) != 1) {
                return false;
            }
        }
    }
    return true;
}
