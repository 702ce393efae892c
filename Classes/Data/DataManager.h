// Turns the game's configuration property lists into records and keeps every record it built
// for the life of the process. A record is built on its first request and then served from the
// cache, so each file is parsed at most once. A missing, unreadable or incomplete file gives
// null, caches nothing and is tried again on the next request; bad values inside a usable file
// read as their defaults. Every problem with a file is logged once per read, naming the file and
// the key. Main thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "Data/DataEnemy.h"
#include "Data/DataMap.h"
#include "Data/DataTower.h"
#include "Data/DataWave.h"
#include "core/Ref.h"
#include "core/Value.h"

class DataManager {
public:
    // Created empty on first use, never destroyed.
    static DataManager* getInstance();
    // Tests only: destroys the singleton and all it holds, so that the next getInstance() starts
    // afresh (tests/support/game/GameSingletons.cpp lists every singleton and resets them all).
    static void resetInstance();

    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // The returned records belong to the cache; callers may keep the pointers for ever.
    // Null means there is no such record (for a tower, also: no level above the last one).
    DataTower* getDataTower(int id, int level);
    DataEnemy* getDataEnemy(int id);
    DataMap* getDataMap(int id);
    DataWave* getDataWave(int idMap, int idWave);

    // File names of the records, relative to the content folder.
    static std::string towerFileName(int id, int level);
    static std::string enemyFileName(int id);
    static std::string mapFileName(int id);
    static std::string waveFileName(int idMap, int idWave);

    // Records from the root dictionary of their file (`file` names it in log lines), as the
    // getters build them: null when a required key is missing or unusable. Nothing is cached.
    static keel::Ref<DataTower> buildDataTower(int id, int level, const keel::ValueMap& root, const std::string& file);
    static keel::Ref<DataEnemy> buildDataEnemy(int id, const keel::ValueMap& root, const std::string& file);
    static keel::Ref<DataMap> buildDataMap(int id, const keel::ValueMap& root, const std::string& file);
    static keel::Ref<DataWave> buildDataWave(int idMap, int idWave, const keel::ValueMap& root,
                                             const std::string& file);

private:
    DataManager() = default;

    static DataManager* instance;

    std::unordered_map<int, keel::Ref<DataMap>> maps;
    // Keyed by map and wave index joined by "_".
    std::unordered_map<std::string, keel::Ref<DataWave>> waves;
    std::unordered_map<int, keel::Ref<DataEnemy>> enemies;
    // Keyed by tower kind and level joined by "_".
    std::unordered_map<std::string, keel::Ref<DataTower>> towers;
};
