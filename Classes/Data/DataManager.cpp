/*
 * Loads towers, enemies, maps and waves from property lists and hands out cached records. A getter
 * looks in its cache first, and on a miss builds the file name, parses the file into a local value
 * tree, passes the root dictionary to the matching build function and stores the result. The build
 * functions pull values through a Reader, which converts, substitutes defaults and logs. Tower and
 * map keys at the root are required, so one bad key refuses the record, while enemies, waves and
 * nested elements fall back to zero, empty text or empty lists. Records copy what they need,
 * because the tree is gone when the getter returns.
 */
#include "Data/DataManager.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/DecimalText.h"
#include "core/Log.h"
#include "core/Value.h"
#include "io/Files.h"

using keel::Ref;
using keel::Value;
using keel::ValueMap;
using keel::ValueVector;

namespace {

// The separator keeps pairs apart: (1, 12) gives "1_12" and (11, 2) gives "11_2", whereas plain
// joining would give "112" for both and mix up two records in one cache.
std::string joinKey(int a, int b)
{
    return std::to_string(a) + "_" + std::to_string(b);
}

// Reads the keys of one dictionary of one file, logging every key that is missing where it is
// required or that holds a value of the wrong kind. `where` names the dictionary inside the file
// ("ArrPath[1][0]") so that a log line leads straight to the value.
class Reader {
public:
    // Both the file name and the dictionary are held by reference, so they must outlive the
    // Reader. The location is copied, so a temporary may be passed for it.
    Reader(const std::string& file, const ValueMap& dict, std::string where = {})
        : file_(file), dict_(dict), where_(std::move(where))
    {}

    // True while every required key was present and usable.
    bool complete() const { return complete_; }

    // A missing or unusable value reads as 0. With `required` set it also clears complete(), which
    // is how a caller tells a real 0 from a failed read.
    float getFloat(const char* key, bool required = false)
    {
        const Value* v = scalar(key, required);
        return v != nullptr ? v->asFloat() : 0.0F;
    }
    int getInt(const char* key, bool required = false)
    {
        const Value* v = scalar(key, required);
        return v != nullptr ? v->asInt() : 0;
    }
    // Any single value is accepted and converted, so a number stored under a text key reads as its
    // text. Only lists and dictionaries are refused. Empty text counts as present, even for a
    // required key.
    std::string getString(const char* key, bool required = false)
    {
        const Value* v = find(key, required);
        if (v == nullptr) {
            return {};
        }
        if (v->getType() == Value::Type::VECTOR || v->getType() == Value::Type::MAP) {
            wrongKind(key, "text", required);
            return {};
        }
        return v->asString();
    }
    // A list; anything else reads as an empty one.
    const ValueVector& getArray(const char* key, bool required = false)
    {
        // The result is a reference, so the fallback must outlive the call; one static empty list
        // serves every failed read.
        static const ValueVector empty;
        const Value* v = find(key, required);
        if (v == nullptr) {
            return empty;
        }
        if (v->getType() != Value::Type::VECTOR) {
            wrongKind(key, "an array", required);
            return empty;
        }
        return v->asValueVector();
    }

    // Element `index` of an array read with getArray as a dictionary; a value of another kind is
    // logged and read as an empty dictionary, so every key it should hold reads as its default
    // and the indices of the elements after it stay right.
    static const ValueMap& element(const std::string& file, const ValueVector& array, size_t index,
                                   const std::string& where)
    {
        // Static and independent of a Reader's state: a bad element is logged but does not make
        // the enclosing dictionary incomplete, so the rest of the file stays usable.
        static const ValueMap empty;
        const Value& v = array[index];
        if (v.getType() != Value::Type::MAP) {
            keel::log("config: %s: %s is not a dictionary; read as empty", file.c_str(), where.c_str());
            return empty;
        }
        return v.asValueMap();
    }
    // Same contract as element(), for lists nested directly in a list, as the paths of a map are.
    // A bad entry becomes an empty list and keeps its index.
    static const ValueVector& elementArray(const std::string& file, const ValueVector& array, size_t index,
                                           const std::string& where)
    {
        static const ValueVector empty;
        const Value& v = array[index];
        if (v.getType() != Value::Type::VECTOR) {
            keel::log("config: %s: %s is not an array; read as empty", file.c_str(), where.c_str());
            return empty;
        }
        return v.asValueVector();
    }

    // Location of a key for log lines: key X read inside "ArrBridge[2]" gives "ArrBridge[2].X",
    // and at the root just "X".
    std::string path(const char* key) const { return where_.empty() ? std::string(key) : where_ + "." + key; }

private:
    // Returns a pointer into the dictionary, valid as long as that dictionary is. An absent
    // optional key is normal and gives null silently; an absent required key is logged and marks
    // the read incomplete.
    const Value* find(const char* key, bool required)
    {
        auto it = dict_.find(key);
        if (it == dict_.end()) {
            if (required) {
                keel::log("config: %s: required key \"%s\" is missing", file_.c_str(), path(key).c_str());
                complete_ = false;
            }
            return nullptr;
        }
        return &it->second;
    }

    // Lets through only values that can be converted to a number, and gives null for the others so
    // that the typed getters return their default. Booleans count as numbers.
    const Value* scalar(const char* key, bool required)
    {
        const Value* v = find(key, required);
        if (v == nullptr) {
            return nullptr;
        }
        switch (v->getType()) {
        case Value::Type::INTEGER:
        case Value::Type::BOOLEAN:
            return v;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            // A property list may spell "nan" or "inf"; no field has a use for them.
            if (!std::isfinite(v->asDouble())) {
                wrongKind(key, "a finite number", required);
                return nullptr;
            }
            return v;
        case Value::Type::STRING:
            // Text converts by parsing; text that holds no number is a mistake worth a line.
            if (!keel::startsWithDecimal(v->asString())) {
                wrongKind(key, "a number", required);
                return nullptr;
            }
            return v;
        // Lists, dictionaries and whatever other kind is not named above end up here.
        default:
            wrongKind(key, "a number", required);
            return nullptr;
        }
    }

    // Logs a value that is present but unusable. The end of the line tells the reader of the log
    // what follows from it: a required key costs the whole file, an optional one only falls back
    // to its default.
    void wrongKind(const char* key, const char* expected, bool required)
    {
        keel::log("config: %s: key \"%s\" is not %s; %s", file_.c_str(), path(key).c_str(), expected,
                  required ? "file unusable" : "read as default");
        if (required) {
            complete_ = false;
        }
    }

    const std::string& file_;
    const ValueMap& dict_;
    std::string where_;
    // Goes from true to false and never back, so one check after the last read covers every
    // required key.
    bool complete_ = true;
};

// The root dictionary of a configuration file, or false when the file does not exist or is not
// a property list with a dictionary at its root (the reader has then logged why).
bool readRoot(const std::string& file, Value& root)
{
    keel::Files* files = keel::Files::getInstance();
    // A file that does not exist is answered here without a log line, since asking for one can be
    // an ordinary question, such as whether a tower has a further level.
    if (files->fullPath(file).empty()) {
        return false;
    }
    root = files->readPlist(file);
    if (root.getType() != Value::Type::MAP) {
        keel::log("config: %s: not a property list with a dictionary at its root", file.c_str());
        return false;
    }
    return true;
}

// Builds the location of a list entry for log lines, for example "ArrPath[1]" for index 1,
// counting from 0 as the code does.
std::string indexed(const char* name, size_t i)
{
    return std::string(name) + "[" + std::to_string(i) + "]";
}

}  // namespace

DataManager* DataManager::instance = nullptr;

DataManager* DataManager::getInstance()
{
    if (instance == nullptr) {
        instance = new DataManager();
    }
    return instance;
}

void DataManager::resetInstance()
{
    // Drops the cache's hold on every record, so pointers obtained from the getters earlier must
    // not be used afterwards. With no instance yet, deleting null does nothing. The pointer is
    // cleared so that getInstance() creates a new, empty manager.
    delete instance;
    instance = nullptr;
}

// Tower 2 at level 3 is "Config/Tower/Tower2_3.plist".
std::string DataManager::towerFileName(int id, int level)
{
    return "Config/Tower/Tower" + std::to_string(id) + "_" + std::to_string(level) + ".plist";
}

std::string DataManager::enemyFileName(int id)
{
    return "Config/Enemy/Enemy" + std::to_string(id) + ".plist";
}

// The id appears in both the folder and the file name: map 4 is "Config/Map/Map4/map4.plist".
std::string DataManager::mapFileName(int id)
{
    const std::string m = std::to_string(id);
    return "Config/Map/Map" + m + "/map" + m + ".plist";
}

// Waves lie in their map's folder and repeat its id: wave 0 of map 4 is
// "Config/Map/Map4/wave4_0.plist".
std::string DataManager::waveFileName(int idMap, int idWave)
{
    const std::string m = std::to_string(idMap);
    return "Config/Map/Map" + m + "/wave" + m + "_" + std::to_string(idWave) + ".plist";
}

DataTower* DataManager::getDataTower(int id, int level)
{
    const std::string key = joinKey(id, level);
    if (auto it = towers.find(key); it != towers.end()) {
        return it->second.get();
    }
    const std::string file = towerFileName(id, level);
    Value root;
    if (!readRoot(file, root)) {
        return nullptr;
    }
    Ref<DataTower> record = buildDataTower(id, level, root.asValueMap(), file);
    // A refused record is not stored, so the next request reads the file again instead of finding
    // a null entry in the cache.
    if (!record) {
        return nullptr;
    }
    // The map keeps its own reference, which keeps the returned raw pointer valid after the local
    // one is released.
    towers.emplace(key, record);
    return record.get();
}

Ref<DataTower> DataManager::buildDataTower(int id, int level, const ValueMap& root, const std::string& file)
{
    // All keys are read before completeness is tested, so a single load logs every bad key instead
    // of stopping at the first. Values read after a failure are harmless defaults, because the
    // record is then never built.
    Reader r(file, root);
    DataTower::Stats s;
    s.costUpgrade = r.getFloat("CostUpgrade", true);
    s.costUnlock = r.getFloat("CostUnlock", true);
    s.costBuild = r.getFloat("CostBuild", true);
    s.fireTime = r.getFloat("FireTime", true);
    s.bulletSpeed = r.getFloat("BulletSpeed", true);
    s.range = r.getFloat("Range", true);
    s.damage = r.getFloat("Damage", true);
    s.type = static_cast<TowerType>(r.getInt("Type", true));
    s.img = r.getString("Img", true);
    s.bulletImg = r.getString("BulletImg", true);
    s.numFrame = r.getInt("NumFrame", true);
    s.size = r.getFloat("Size", true);
    s.affectSpeed = r.getFloat("AffectSpeed", true);
    s.buildTime = r.getFloat("BuildTime", true);
    s.numBarrel = r.getInt("NumBarrel", true);
    s.affectFireHealth = r.getFloat("AffectFireHealth", true);
    s.affectFireTime = r.getFloat("AffectFireTime", true);
    s.name = r.getString("Name", true);
    s.upgradeTime = r.getFloat("UpgradeTime", true);
    s.imgFloor = r.getString("ImgFloor", true);
    s.distanceAffect = r.getFloat("DistanceAffect", true);
    if (!r.complete()) {
        return nullptr;
    }
    return Ref<DataTower>(new DataTower(id, level, std::move(s)));
}

DataEnemy* DataManager::getDataEnemy(int id)
{
    if (auto it = enemies.find(id); it != enemies.end()) {
        return it->second.get();
    }
    const std::string file = enemyFileName(id);
    Value root;
    if (!readRoot(file, root)) {
        return nullptr;
    }
    Ref<DataEnemy> record = buildDataEnemy(id, root.asValueMap(), file);
    // Stored without a null test because buildDataEnemy() requires no key and so always yields a
    // record. If a key there becomes required, a test like the one in getDataTower() is needed
    // here.
    enemies.emplace(id, record);
    return record.get();
}

// Every key is optional: a missing number becomes 0 and a missing image name empty text. An empty
// dictionary therefore still gives an enemy.
Ref<DataEnemy> DataManager::buildDataEnemy(int id, const ValueMap& root, const std::string& file)
{
    Reader r(file, root);
    const auto type = static_cast<EnemyType>(r.getInt("Type"));
    const float speed = r.getFloat("Speed");
    const float health = r.getFloat("Health");
    const int numFrame = r.getInt("NumFrame");
    const float offsetY = r.getFloat("OffsetY");
    const int money = r.getInt("Money");
    std::string img = r.getString("Img");
    return Ref<DataEnemy>(new DataEnemy(id, type, speed, health, numFrame, offsetY, money, std::move(img)));
}

DataMap* DataManager::getDataMap(int id)
{
    if (auto it = maps.find(id); it != maps.end()) {
        return it->second.get();
    }
    const std::string file = mapFileName(id);
    Value root;
    if (!readRoot(file, root)) {
        return nullptr;
    }
    Ref<DataMap> record = buildDataMap(id, root.asValueMap(), file);
    // Null comes from a bad required key or from a wave count out of range; neither is cached.
    if (!record) {
        return nullptr;
    }
    maps.emplace(id, record);
    return record.get();
}

// Checks the root keys first, then converts each list in turn. The list references point into
// `root` or at the shared empty list, so `root` must stay unchanged until the map is built.
// Required lists must be present but may be empty.
Ref<DataMap> DataManager::buildDataMap(int id, const ValueMap& root, const std::string& file)
{
    Reader r(file, root);
    std::string imgMesh = r.getString("ImgMesh", true);
    std::string imgGround = r.getString("ImgGround", true);
    const int numWave = r.getInt("NumWave", true);
    const ValueVector& arrPath = r.getArray("ArrPath", true);
    const ValueVector& arrBridge = r.getArray("ArrBridge", true);
    const ValueVector& arrBuildable = r.getArray("ArrBuildable", true);
    const ValueVector& arrObstacle = r.getArray("ArrObstacle", true);
    const ValueVector& arrWeapon = r.getArray("ArrWeapon", true);
    const int health = r.getInt("Health", true);
    const int money = r.getInt("Money", true);
    const float posX = r.getFloat("PosX", true);
    const float posY = r.getFloat("PosY", true);
    if (!r.complete()) {
        return nullptr;
    }
    // Both ends are allowed: 0 and 1000 pass, -1 and 1001 refuse the map. The test comes after
    // complete() because a missing count reads as 0 and would pass here.
    if (numWave < 0 || numWave > DataMap::MAX_NUM_WAVE) {
        keel::log("config: %s: key \"NumWave\" is %d, not from 0 to %d; file unusable", file.c_str(), numWave,
                  DataMap::MAX_NUM_WAVE);
        return nullptr;
    }

    std::vector<Ref<DataPath>> paths;
    for (size_t p = 0; p < arrPath.size(); ++p) {
        const std::string pathName = indexed("ArrPath", p);
        // Each path is itself a list of waypoints. A path of the wrong kind becomes one without
        // waypoints, so the paths behind it keep the indices that bridges and wave packs refer to.
        const ValueVector& points = Reader::elementArray(file, arrPath, p, pathName);
        std::vector<Ref<DataDestination>> destinations;
        for (size_t d = 0; d < points.size(); ++d) {
            const std::string where = pathName + "[" + std::to_string(d) + "]";
            Reader w(file, Reader::element(file, points, d, where), where);
            // Waypoints sit on whole cells: the coordinates are truncated toward zero.
            const float x = std::trunc(w.getFloat("X"));
            const float y = std::trunc(w.getFloat("Y"));
            const int width = w.getInt("Width");
            // The id is the position in the list, not a value from the file, so reordering
            // waypoints in the file renumbers them and the bridge entries must follow.
            destinations.emplace_back(new DataDestination(static_cast<int32_t>(d), x, y, width));
        }
        paths.emplace_back(new DataPath(static_cast<int32_t>(p), id, std::move(destinations)));
    }

    std::vector<Ref<DataBridge>> bridges;
    for (size_t b = 0; b < arrBridge.size(); ++b) {
        const std::string where = indexed("ArrBridge", b);
        Reader w(file, Reader::element(file, arrBridge, b, where), where);
        const int x = w.getInt("X");
        const int y = w.getInt("Y");
        std::string img = w.getString("Img");
        // Inside a bridge this list is optional; without it the bridge is built covering no
        // waypoints.
        const ValueVector& arrIndex = w.getArray("ArrIndex");
        std::vector<int32_t> indexPath;
        std::vector<int32_t> indexDestination;
        for (size_t k = 0; k < arrIndex.size(); ++k) {
            const std::string at = w.path("ArrIndex") + "[" + std::to_string(k) + "]";
            Reader e(file, Reader::element(file, arrIndex, k, at), at);
            // Both lists grow once per entry, so they stay equally long and pairwise matched.
            // Entries (1, 4) and (1, 5) give {1, 1} and {4, 5}. A missing index is stored as 0
            // rather than skipped, which would shift one list against the other.
            indexPath.push_back(e.getInt("IndexPath"));
            indexDestination.push_back(e.getInt("IndexDestination"));
        }
        bridges.emplace_back(new DataBridge(x, y, std::move(img), std::move(indexPath), std::move(indexDestination)));
    }

    // Only a temporary list: the DataMap constructor marks these cells in its grid and does not
    // keep the areas. An area read with its default width or height of 0 marks nothing.
    std::vector<Ref<DataArea>> areas;
    for (size_t a = 0; a < arrBuildable.size(); ++a) {
        const std::string where = indexed("ArrBuildable", a);
        Reader w(file, Reader::element(file, arrBuildable, a, where), where);
        const int x = w.getInt("X");
        const int y = w.getInt("Y");
        const int width = w.getInt("Width");
        const int height = w.getInt("Height");
        areas.emplace_back(new DataArea(x, y, width, height));
    }

    std::vector<Ref<DataObstacle>> obstacles;
    for (size_t o = 0; o < arrObstacle.size(); ++o) {
        const std::string where = indexed("ArrObstacle", o);
        Reader w(file, Reader::element(file, arrObstacle, o, where), where);
        // Unlike waypoints, obstacles keep the fractional part of their coordinates.
        const float x = w.getFloat("X");
        const float y = w.getFloat("Y");
        std::string img = w.getString("Img");
        obstacles.emplace_back(new DataObstacle(x, y, std::move(img)));
    }

    std::vector<int32_t> weapons;
    for (size_t k = 0; k < arrWeapon.size(); ++k) {
        const Value& v = arrWeapon[k];
        if (v.getType() == Value::Type::VECTOR || v.getType() == Value::Type::MAP) {
            keel::log("config: %s: %s is not a number; read as 0", file.c_str(), indexed("ArrWeapon", k).c_str());
            // The 0 holds the entry's place, so the tower kinds after it keep their position in
            // the list.
            weapons.push_back(0);
            continue;
        }
        weapons.push_back(v.asInt());
    }

    // The collected lists are moved into the record, except `areas`, which the constructor takes
    // by const reference and only reads.
    return Ref<DataMap>(new DataMap(id, std::move(imgMesh), std::move(imgGround), std::move(paths), std::move(bridges),
                                    areas, std::move(obstacles), numWave, std::move(weapons), health, money,
                                    keel::Vec2(posX, posY)));
}

DataWave* DataManager::getDataWave(int idMap, int idWave)
{
    const std::string key = joinKey(idMap, idWave);
    if (auto it = waves.find(key); it != waves.end()) {
        return it->second.get();
    }
    const std::string file = waveFileName(idMap, idWave);
    Value root;
    if (!readRoot(file, root)) {
        return nullptr;
    }
    Ref<DataWave> record = buildDataWave(idMap, idWave, root.asValueMap(), file);
    // No null test is needed, since buildDataWave() has no required key and always returns a
    // record.
    waves.emplace(key, record);
    return record.get();
}

// Converts two nested levels, turns and the packs inside them. Nothing is required: without a
// usable "ArrTurn" the wave simply has no turns, and it is cached like any other.
Ref<DataWave> DataManager::buildDataWave(int idMap, int idWave, const ValueMap& root, const std::string& file)
{
    Reader r(file, root);
    const ValueVector& arrTurn = r.getArray("ArrTurn");
    std::vector<Ref<DataTurn>> turns;
    for (size_t t = 0; t < arrTurn.size(); ++t) {
        const std::string where = indexed("ArrTurn", t);
        Reader w(file, Reader::element(file, arrTurn, t, where), where);
        const float nextTime = w.getFloat("NextTime");
        const float delay = w.getFloat("Delay");
        const int repeat = w.getInt("Repeat");
        const ValueVector& arrPack = w.getArray("ArrPack");
        std::vector<Ref<DataPack>> packs;
        for (size_t p = 0; p < arrPack.size(); ++p) {
            const std::string at = w.path("ArrPack") + "[" + std::to_string(p) + "]";
            Reader e(file, Reader::element(file, arrPack, p, at), at);
            const int idEnemy = e.getInt("IdEnemy");
            const int idPath = e.getInt("IdPath");
            const int num = e.getInt("Num");
            // Pack ids restart at 0 in every turn, so a pack is identified only together with its
            // turn. The constructor takes the count before the path, the reverse of the order in
            // which they are read above.
            packs.emplace_back(new DataPack(static_cast<int32_t>(p), idEnemy, num, idPath));
        }
        turns.emplace_back(new DataTurn(static_cast<int32_t>(t), std::move(packs), nextTime, delay, repeat));
    }
    // The wave's own index comes first here, then the map's, the opposite of this function's
    // parameters. Both are plain ints, so a swap would compile unnoticed.
    return Ref<DataWave>(new DataWave(idWave, idMap, std::move(turns)));
}
