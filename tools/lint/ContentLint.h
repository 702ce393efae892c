// Checks the generated configuration in a resources folder against the rules the game and its
// balance rely on, and reports every violation as "<file>: <key>: <message>". It reads the files
// with the engine's property-list reader, as the game does, and fills each map's buildable grid
// with the game's own DataMap, so it sees the data exactly as a battle would.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace halyard::tools {

class ContentLint {
public:
    static constexpr int MAP_COUNT = 20;
    static constexpr int TOWER_KINDS = 6;
    static constexpr int TOWER_LEVELS = 5;
    static constexpr int MIN_ENEMY_KINDS = 10;

    explicit ContentLint(std::string resourcesDir);

    // Folders of the game's source code: the content names written in it must exist.
    void setCodeFolders(std::vector<std::string> folders) { codeFolders_ = std::move(folders); }

    // Runs every check; the violations in a stable order (empty when the data is sound).
    std::vector<std::string> run();

private:
    void checkTowers();
    void checkEnemies();
    void checkMap(int map);
    void report(const std::string& file, const std::string& key, const std::string& message);

    std::string resourcesDir_;
    std::vector<std::string> codeFolders_;
    std::vector<std::string> violations_;
    // Per enemy kind: exists, is air, normal-mode health, picture size.
    struct Enemy {
        bool air = false;
        float normalHealth = 0;
        float cells = 0;  // across its picture; 0 when unknown
        float hardHealth = 0;
        int bounty = 0;
    };
    std::vector<std::pair<int, Enemy>> enemies_;
    // Build cost, footprint and range of level 0 per tower kind (0 when unknown).
    float buildCost_[TOWER_KINDS] = {};
    float towerSize_[TOWER_KINDS] = {};
    float towerRange_[TOWER_KINDS] = {};
    // The strongest wave of the previous map, for the rise from map to map.
    double previousMapStrength_ = 0;
    // The previous map's starting money, for the same rise.
    int previousMapMoney_ = 0;
    // The money the previous map pays (start and bounties) per health of its enemies.
    double previousMapIncome_ = 0;
};

}  // namespace halyard::tools
