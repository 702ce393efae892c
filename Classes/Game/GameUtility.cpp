/*
 * Answers small questions for other code from the map records, the game constants, the localised
 * texts and the player's level. The content list walks from a map to its waves, turns and packs
 * and collects one file name per enemy kind, so a file is requested once. The geometric tests are
 * strict comparisons, and callers must pass both shapes in the same coordinate space.
 */
#include "Game/GameUtility.h"

#include <algorithm>
#include <cmath>

#include "Data/DataManager.h"
#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "Halyard/Utility/HUtility.h"

std::string GameUtility::getGameName()
{
    return HLocalizedString("GAME_NAME_ANDROID", "");
}

bool GameUtility::isNoAdsVersion()
{
    return false;
}

bool GameUtility::isUnlockMap(int map)
{
    // With level 3, maps 0 to 3 pass and map 4 does not.
    return GameManager::getInstance()->getLevel() >= map;
}

std::string GameUtility::getLinkGame()
{
    return HUtility::replaceString(HLocalizedString("LINK_SHARE_ANDROID", ""), "@packetId",
                                   HLocalizedString("ANDROID_PACKET_ID", ""));
}

std::vector<std::string> GameUtility::getPreloadContentMap(int map, bool sheets)
{
    std::vector<std::string> files;
    const DataMap* dataMap = DataManager::getInstance()->getDataMap(map);
    if (dataMap == nullptr) {
        return files;
    }
    if (!sheets) {
        files.push_back(dataMap->getImgGround());
        files.push_back(dataMap->getImgMesh());
    }
    // Both modes build the same base name, so kind 3 gives "PackContent/Enemy3.pvr.ccz" in one
    // call and "PackContent/Enemy3.plist" in the other.
    const char* suffix = sheets ? ".plist" : ".pvr.ccz";
    for (int wave = 0; wave < dataMap->getNumWave(); ++wave) {
        const DataWave* dataWave = DataManager::getInstance()->getDataWave(map, wave);
        if (dataWave == nullptr) {
            continue;
        }
        for (const keel::Ref<DataTurn>& turn : dataWave->getListTurn()) {
            for (const keel::Ref<DataPack>& pack : turn->getListPack()) {
                std::string name = "PackContent/Enemy" + std::to_string(pack->getIdEnemy()) + suffix;
                // A kind that returns in a later pack or wave is found here and skipped, which
                // keeps the order of first appearance.
                if (std::find(files.begin(), files.end(), name) == files.end()) {
                    files.push_back(std::move(name));
                }
            }
        }
    }
    return files;
}

keel::Vec2 GameUtility::convertMeshToMapPosition(float x, float y)
{
    return {GameConst::OFFSET_X + x * GameConst::CELL_WIDTH, GameConst::OFFSET_Y + y * GameConst::CELL_HEIGHT};
}

bool GameUtility::isCircelOverlapRectangle(const keel::Vec2& center, float radius, const keel::Rect& rect)
{
    const keel::Vec2 corners[] = {
        {rect.getMinX(), rect.getMinY()},
        {rect.getMinX(), rect.getMaxY()},
        {rect.getMaxX(), rect.getMinY()},
        {rect.getMaxX(), rect.getMaxY()},
    };
    for (const keel::Vec2& corner : corners) {
        // Centre (5, 5) with radius 3 in a rectangle from (0, 0) to (10, 10) is about 7.07 from
        // each corner, so the result is false.
        if (corner.distance(center) < radius) {
            return true;
        }
    }
    return false;
}

bool GameUtility::isCircleOverCircle(const keel::Vec2& center1, float radius1, const keel::Vec2& center2, float radius2)
{
    return radius1 + radius2 > center1.distance(center2);
}

float GameUtility::getLineAngle(const keel::Vec2& a, const keel::Vec2& b)
{
    // The steps keep their precisions: the angle and the product in float, the division by pi in
    // double, rounded back to float. Aiming tests compare these bits exactly.
    const float radians = std::atan2(a.y - b.y, b.x - a.x);
    // From (0, 0) to (0, 1) the swapped y difference gives atan2(-1, 0), which ends as -90
    // degrees.
    const float scaled = radians * 180.0F;
    return static_cast<float>(static_cast<double>(scaled) / M_PI);
}
