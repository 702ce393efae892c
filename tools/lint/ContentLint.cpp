/*
 * Checks the game's tower, enemy, map and wave data against a set of rules and returns a line of
 * text for each breach found. run drives the work: checkTowers and checkEnemies leave costs,
 * sizes, ranges and enemy records in members, which checkMap then reads, so they must come first.
 * checkMap also compares a map with figures kept from earlier ones, so maps are taken in rising
 * order. Findings go through report and checking carries on; a file or record too broken to read
 * is skipped after its finding. EffectLint's findings are added at the end.
 */
#include "ContentLint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "../common/PathCurve.h"
#include "Data/DataEnemy.h"
#include "Data/DataManager.h"
#include "Data/DataMap.h"
#include "EffectLint.h"
#include "core/Value.h"
#include "io/Files.h"

namespace fs = std::filesystem;
using keel::Value;
using keel::ValueMap;
using keel::ValueVector;

namespace halyard::tools {

namespace {

// Scroll offsets the battlefield view can reach at the design size (1280 × 720) fully zoomed
// out (1.5): the 1280 × 1070 map becomes 1920 × 1605.
constexpr float MIN_POS_X = -640.0F;
// Both limits are the design size less the zoomed map's size: 1280 − 1920 = −640 and 720 − 1605 =
// −885. A change of design size, map size or zoom must be carried into both.
constexpr float MIN_POS_Y = -885.0F;
// Enough ground to build on: a tower needs about 3 × 3 cells.
constexpr int MIN_BUILDABLE_CELLS = 200;
// Spots (cell centres) each offered tower kind needs along the paths.
constexpr int MIN_TOWER_SPOTS = 40;
// How far a bridge may sit from the crossing it covers, in cells.
constexpr float BRIDGE_REACH = 8.0F;
// A path's last point this close to another path (in cells) lies on it.
constexpr float JOIN_REACH = 1.0F;
// The enemies of one release start together at a path's first waypoint on lanes one cell apart
// (beyond five they share lanes): an enemy whose picture is this many cells across or more covers
// most of its neighbours', so two of them released together walk the whole path as one heap.
constexpr float LARGE_ENEMY_CELLS = 5.0F;
// Pixels of a cell at the design width (1280 across 128 cells), the scale the pictures are drawn at.
constexpr float CELL_PIXELS = 10.0F;
// A map's hardest wave may be this much weaker than the previous map's: a map is also made hard
// by its paths, its flyers and the kinds it brings in, which the balance report measures.
constexpr double HARDEST_WAVE_FALL = 0.7;
// The money a map pays (its start and every bounty) per health of its enemies may rise this
// much from one map to the next and no more: a map that pays much more for its enemies than
// the one before lets the defence snowball through it.
constexpr double INCOME_RISE = 1.4;
// Hard mode's enemies (at full health) hold at least this much more health than normal mode's
// on every map: a map of kinds the normal mode does not weaken would play the same in both.
constexpr double HARD_OVER_NORMAL = 1.04;

// A number the game can use: "nan" and "inf" parse as reals but mean nothing in the data.
bool isNumber(const Value& v)
{
    // The type is tested first, so asDouble is asked of numeric values alone.
    return v.isNumber() && std::isfinite(v.asDouble());
}

std::string indexed(const std::string& name, size_t i)
{
    return name + "[" + std::to_string(i) + "]";
}

std::string number(double v)
{
    // A stream prints 0.7 as "0.7" and 5.0 as "5", where std::to_string would give "0.700000" and
    // "5.000000". Its default precision is six significant digits, so larger values are shown
    // rounded.
    std::ostringstream out;
    out << v;
    return out.str();
}

// Cells across the first walking frame of an enemy kind, from the kind's own sheet (what the battle
// loads); 0 when the sheet or the frame is not there, which the picture lint reports.
float enemyCells(int kind, const std::string& img)
{
    keel::Files* files = keel::Files::getInstance();
    const std::string file = "PackContent/Enemy" + std::to_string(kind) + ".plist";
    if (!files->exists(file)) {
        return 0.0F;
    }
    // Held in a named variable because frame below is a reference that may point into it.
    const Value sheet = files->readPlist(file);
    const Value& frame = sheet["frames"][img + "0.png"];
    if (frame["sourceSize"].getType() != Value::Type::STRING) {
        return 0.0F;
    }
    // The text has the form "{60,48}": the two reads into c swallow the brace and the comma,
    // leaving 60 and 48. The longer side counts, so this picture is 60 / 10 = 6 cells across. A
    // text that does not parse leaves the stream failed and gives 0.
    std::istringstream in(frame["sourceSize"].asString());
    char c = 0;
    float width = 0;
    float height = 0;
    in >> c >> width >> c >> height;
    return in ? std::max(width, height) / CELL_PIXELS : 0.0F;
}

// The tower kinds a map offers: each map brings the towers in the order the game introduces
// them (gun and rocket, then ice from map 1, electricity from 2, fire from 3 and tank from 9).
std::vector<int> expectedWeapons(int map)
{
    // checkMap compares this list with the map's own by vector equality, so the order of the
    // pushes matters as much as the kinds. The thresholds add up: map 5 gets 0 1 2 3 4, and map 9
    // gets 5 as well.
    std::vector<int> kinds = {0, 1};
    if (map >= 1) {
        kinds.push_back(2);
    }
    if (map >= 2) {
        kinds.push_back(3);
    }
    if (map >= 3) {
        kinds.push_back(4);
    }
    if (map >= 9) {
        kinds.push_back(5);
    }
    return kinds;
}

bool segmentsCross(const keel::Vec2& a, const keel::Vec2& b, const keel::Vec2& c, const keel::Vec2& d, keel::Vec2& at)
{
    // The sign tells on which side of the line from o to p the point q lies, and 0 means on the
    // line. The size grows with q's distance from that line, which lets the crossing point be
    // found from d1 and d2.
    const auto cross = [](const keel::Vec2& o, const keel::Vec2& p, const keel::Vec2& q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    const float d1 = cross(c, d, a);
    const float d2 = cross(c, d, b);
    const float d3 = cross(a, b, c);
    const float d4 = cross(a, b, d);
    // Strictly on both sides: paths that only meet at a shared waypoint merge, they do not cross.
    if (d1 * d2 < 0 && d3 * d4 < 0) {
        // d1 and d2 have opposite signs here, so the divisor cannot be 0 and t lies between 0 and
        // 1. With a (0, 0), b (10, 0), c (4, −2) and d (4, 2), d1 is 16 and d2 is −24; t is 16 /
        // 40 = 0.4 and the crossing is (4, 0).
        const float t = d1 / (d1 - d2);
        at = a + (b - a) * t;
        return true;
    }
    return false;
}

}  // namespace

ContentLint::ContentLint(std::string resourcesDir) : resourcesDir_(std::move(resourcesDir)) {}

// A key of "-" means that the finding concerns the whole file or folder and not one entry in it.
void ContentLint::report(const std::string& file, const std::string& key, const std::string& message)
{
    violations_.push_back(file + ": " + key + ": " + message);
}

std::vector<std::string> ContentLint::run()
{
    violations_.clear();
    enemies_.clear();
    previousMapStrength_ = 0;
    previousMapMoney_ = 0;
    // Comes before the checks because they open their files by relative names through this shared
    // instance.
    keel::Files::getInstance()->setSearchPaths({resourcesDir_});
    checkTowers();
    checkEnemies();
    for (int map = 0; map < MAP_COUNT; ++map) {
        checkMap(map);
    }
    // EffectLint makes its own pass over the resources and the code folders; its findings are
    // moved to the end of the list, after those of the maps.
    for (std::string& v : EffectLint(resourcesDir_, codeFolders_).run()) {
        violations_.push_back(std::move(v));
    }
    return violations_;
}

// Checks each level file of a tower kind by itself first, then the levels of that kind against one
// another. The second step needs a complete set, so a kind with a missing or unreadable level gets
// only the first.
void ContentLint::checkTowers()
{
    // The text flag picks the type test: true asks for a string, false for a finite number.
    struct Key {
        const char* name;
        bool text;
    };
    static const Key keys[] = {
        {"CostUpgrade", false},      {"CostUnlock", false},     {"CostBuild", false},
        {"FireTime", false},         {"BulletSpeed", false},    {"Range", false},
        {"Damage", false},           {"Type", false},           {"Img", true},
        {"BulletImg", true},         {"NumFrame", false},       {"Size", false},
        {"AffectSpeed", false},      {"BuildTime", false},      {"NumBarrel", false},
        {"AffectFireHealth", false}, {"AffectFireTime", false}, {"Name", true},
        {"UpgradeTime", false},      {"ImgFloor", true},        {"DistanceAffect", false},
    };
    keel::Files* files = keel::Files::getInstance();
    for (int kind = 0; kind < TOWER_KINDS; ++kind) {
        // These two grow together, one entry for each level that has all its keys, so names[i] is
        // the file that levels[i] came from.
        std::vector<ValueMap> levels;
        std::vector<std::string> names;
        for (int level = 0; level < TOWER_LEVELS; ++level) {
            const std::string file = DataManager::towerFileName(kind, level);
            if (!files->exists(file)) {
                report(file, "-", "tower file is missing (every tower has levels 0 to 4)");
                continue;
            }
            const Value root = files->readPlist(file);
            if (root.getType() != Value::Type::MAP) {
                report(file, "-", "not a property list with a dictionary at its root");
                continue;
            }
            const ValueMap& d = root.asValueMap();
            bool whole = true;
            // The loop does not stop at the first bad key, so one run lists them all. The level is
            // dropped only afterwards, because the checks below read keys with at and need them
            // present and of the right type.
            for (const Key& k : keys) {
                auto it = d.find(k.name);
                if (it == d.end()) {
                    report(file, k.name, "required key is missing");
                    whole = false;
                } else if (k.text ? it->second.getType() != Value::Type::STRING : !isNumber(it->second)) {
                    report(file, k.name, k.text ? "must be a text" : "must be a number");
                    whole = false;
                }
            }
            if (!whole) {
                continue;
            }
            const auto f = [&](const char* key) { return d.at(key).asFloat(); };
            if (d.at("Type").asInt() != kind) {
                report(file, "Type", "is " + number(d.at("Type").asInt()) + ", the file is for kind " + number(kind));
            }
            // CostUpgrade and UpgradeTime are left out here; they are handled once all levels of
            // the kind are loaded.
            for (const char* key : {"Size", "Range", "FireTime", "BuildTime", "CostBuild"}) {
                if (!(f(key) > 0)) {
                    report(file, key, "must be greater than 0");
                }
            }
            if (d.at("NumBarrel").asInt() < 1) {
                report(file, "NumBarrel", "must be at least 1");
            }
            if (d.at("Name").asString().empty() || d.at("Img").asString().empty()) {
                report(file, d.at("Name").asString().empty() ? "Name" : "Img", "must not be empty");
            }
            // The kind decides which fields matter. Kinds 0, 1 and 5 need a bullet; kind 2 needs a
            // slowing fraction and is the one kind that may have no damage; kind 4 needs burn
            // values; kinds 2 to 5 need DistanceAffect. Kind 5 therefore falls under both the
            // bullet rule and the reach rule.
            const bool shoots = kind == 0 || kind == 1 || kind == 5;
            if (shoots && (!(f("BulletSpeed") > 0) || d.at("BulletImg").asString().empty())) {
                report(file, "BulletSpeed", "a tower that fires bullets needs a bullet speed and picture");
            }
            if (kind == 2 && !(f("AffectSpeed") > 0 && f("AffectSpeed") < 1)) {
                report(file, "AffectSpeed", "the ice tower slows by a fraction between 0 and 1");
            }
            if (kind == 4 && !(f("AffectFireHealth") > 0 && f("AffectFireTime") > 0)) {
                report(file, "AffectFireHealth", "the fire tower burns: burn health and time must be greater than 0");
            }
            if (kind >= 2 && !(f("DistanceAffect") > 0)) {
                report(file, "DistanceAffect", "slowing, burning, chaining and splashing need a reach");
            }
            if (kind != 2 && !(f("Damage") > 0)) {
                report(file, "Damage", "must be greater than 0");
            }
            // checkMap uses the level 0 figures to decide whether the starting money buys a tower
            // and whether the tower finds ground near a path. A level 0 file with a missing or
            // mistyped key does not get this far.
            if (level == 0) {
                buildCost_[kind] = f("CostBuild");
                towerSize_[kind] = f("Size");
                towerRange_[kind] = f("Range");
            }
            levels.push_back(d);
            names.push_back(file);
        }
        // Levels count from 0, so TOWER_LEVELS itself is the first number past the last level.
        if (files->exists(DataManager::towerFileName(kind, TOWER_LEVELS))) {
            report(DataManager::towerFileName(kind, TOWER_LEVELS), "-", "level 4 is the last; no level 5 may exist");
        }
        // With a level left out, the index in levels would no longer equal the level number, and
        // the comparisons below would set the wrong files against each other.
        if (levels.size() != static_cast<size_t>(TOWER_LEVELS)) {
            continue;
        }
        // Each level must be worth its price: cost, strength, range and upgrade time rise.
        std::vector<const char*> rising = {"CostBuild", "Range"};
        // Kind 2 may have no damage, so its strength is measured by how much it slows.
        rising.push_back(kind == 2 ? "AffectSpeed" : "Damage");
        for (int level = 1; level < TOWER_LEVELS; ++level) {
            for (const char* key : rising) {
                // The rise must be strict: a Range of 6 followed by 6 is reported against the
                // higher level's file. A level that failed a value check above is still compared
                // here.
                if (!(levels[level].at(key).asFloat() > levels[level - 1].at(key).asFloat())) {
                    report(names[level], key,
                           "must rise from level " + number(level - 1) + " to level " + number(level));
                }
            }
            // The last level has no upgrade, so its upgrade cost and time are not compared.
            if (level < TOWER_LEVELS - 1) {
                for (const char* key : {"CostUpgrade", "UpgradeTime"}) {
                    if (!(levels[level].at(key).asFloat() > levels[level - 1].at(key).asFloat())) {
                        report(names[level], key,
                               "must rise from level " + number(level - 1) + " to level " + number(level));
                    }
                }
            }
        }
        // Testing level 0 is enough: the loop above makes each later upgrade cost, up to the last
        // level that has one, greater than the one before, so those are above 0 as well.
        if (!(levels[0].at("CostUpgrade").asFloat() > 0)) {
            report(names[0], "CostUpgrade", "must be greater than 0");
        }
    }
}

// Finds the enemy kinds from the file names in the folder, so a new kind is picked up without a
// change here. Kinds whose file is complete are stored in enemies_, which the wave checks in
// checkMap search by kind number.
void ContentLint::checkEnemies()
{
    const fs::path folder = fs::path(resourcesDir_) / "Config/Enemy";
    std::vector<int> kinds;
    std::error_code ec;
    // With an error code the iterator does not throw when the folder cannot be opened; it is
    // simply at its end. kinds then stays empty and the check on the number of kinds reports it.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Enemy", 0) != 0 || entry.path().extension() != ".plist") {
            continue;
        }
        // "Enemy" is 5 characters and ".plist" is 6, which makes the 11 taken off. "Enemy12.plist"
        // has 13, so 2 characters from position 5 give "12"; "Enemy.plist" gives an empty text.
        const std::string digits = name.substr(5, name.size() - 11);
        // At most five digits keeps std::stoi within the range of int, so it cannot throw on a
        // very long number.
        if (!digits.empty() && std::all_of(digits.begin(), digits.end(), ::isdigit) && digits.size() < 6) {
            kinds.push_back(std::stoi(digits));
        }
    }
    // Directory order is unspecified; sorting makes the findings come out by kind number on each
    // run.
    std::sort(kinds.begin(), kinds.end());
    keel::Files* files = keel::Files::getInstance();
    bool anyLand = false;
    bool anyAir = false;
    for (int kind : kinds) {
        const std::string file = DataManager::enemyFileName(kind);
        const Value root = files->readPlist(file);
        if (root.getType() != Value::Type::MAP) {
            report(file, "-", "not a property list with a dictionary at its root");
            continue;
        }
        const ValueMap& d = root.asValueMap();
        // As with towers, all the keys are looked at before an incomplete record is dropped.
        bool whole = true;
        for (const char* key : {"Type", "Speed", "Health", "NumFrame", "OffsetY", "Money", "Img"}) {
            auto it = d.find(key);
            const bool text = std::string(key) == "Img";
            if (it == d.end()) {
                report(file, key, "key is missing (it would read as 0 or empty)");
                whole = false;
            } else if (text ? it->second.getType() != Value::Type::STRING : !isNumber(it->second)) {
                report(file, key, text ? "must be a text" : "must be a number");
                whole = false;
            }
        }
        if (!whole) {
            continue;
        }
        const int type = d.at("Type").asInt();
        if (type != 0 && type != 1) {
            report(file, "Type", "must be 0 (land) or 1 (air)");
        }
        for (const char* key : {"Speed", "Health"}) {
            if (!(d.at(key).asFloat() > 0)) {
                report(file, key, "must be greater than 0");
            }
        }
        if (d.at("NumFrame").asInt() < 1) {
            report(file, "NumFrame", "an enemy needs at least one animation frame");
        }
        if (d.at("Money").asInt() < 0) {
            report(file, "Money", "a bounty cannot be negative");
        }
        if (d.at("Img").asString().empty()) {
            report(file, "Img", "must not be empty");
        }
        // Only complete records count towards land and air. A Type other than 0 or 1 has been
        // reported above and counts as neither.
        anyLand = anyLand || type == 0;
        anyAir = anyAir || type == 1;
        // Built as the game's own record so that the health in either mode comes from DataEnemy's
        // rule, not from a second copy of it here that could drift apart.
        const DataEnemy record(kind, static_cast<EnemyType>(type), d.at("Speed").asFloat(), d.at("Health").asFloat(),
                               d.at("NumFrame").asInt(), d.at("OffsetY").asFloat(), d.at("Money").asInt(),
                               d.at("Img").asString());
        // The values are given by position, so their order must follow the Enemy struct. A kind
        // that was skipped above is absent from enemies_, and a wave that uses it is then reported
        // as naming a kind that does not exist.
        enemies_.emplace_back(kind, Enemy{type == 1, record.getHealth(false), enemyCells(kind, d.at("Img").asString()),
                                          record.getHealth(true), d.at("Money").asInt()});
    }
    // kinds holds each file name that matched, even where the record was then rejected, so a
    // broken file still counts towards the minimum number but not towards land or air.
    if (kinds.size() < static_cast<size_t>(MIN_ENEMY_KINDS) || !anyLand || !anyAir) {
        report("Config/Enemy", "-",
               "needs at least " + number(MIN_ENEMY_KINDS) + " enemy kinds, land and air; found " +
                   number(static_cast<double>(kinds.size())));
    }
}

// Checks one map file and then its waves. Weapons and paths are read first because the later steps
// need them: the ground check uses both, bridges refer to waypoints, and waves refer to paths and
// depend on the rocket tower. The member figures of the previous map are compared and replaced
// only at the very end, so a map that returns early leaves them as they were.
void ContentLint::checkMap(int map)
{
    keel::Files* files = keel::Files::getInstance();
    const std::string file = DataManager::mapFileName(map);
    if (!files->exists(file)) {
        report(file, "-", "map file is missing");
        return;
    }
    const Value root = files->readPlist(file);
    if (root.getType() != Value::Type::MAP) {
        report(file, "-", "not a property list with a dictionary at its root");
        return;
    }
    const ValueMap& d = root.asValueMap();
    // NONE is no type to look for here; it marks a key that may be any finite number, which
    // isNumber tests.
    struct Key {
        const char* name;
        Value::Type type;  // NONE: a number
    };
    static const Key keys[] = {
        {"ImgMesh", Value::Type::STRING},     {"ImgGround", Value::Type::STRING}, {"NumWave", Value::Type::NONE},
        {"ArrPath", Value::Type::VECTOR},     {"ArrBridge", Value::Type::VECTOR}, {"ArrBuildable", Value::Type::VECTOR},
        {"ArrObstacle", Value::Type::VECTOR}, {"ArrWeapon", Value::Type::VECTOR}, {"Health", Value::Type::NONE},
        {"Money", Value::Type::NONE},         {"PosX", Value::Type::NONE},        {"PosY", Value::Type::NONE},
    };
    bool whole = true;
    for (const Key& k : keys) {
        auto it = d.find(k.name);
        if (it == d.end()) {
            report(file, k.name, "required key is missing");
            whole = false;
        } else if (k.type == Value::Type::NONE ? !isNumber(it->second) : it->second.getType() != k.type) {
            report(file, k.name,
                   k.type == Value::Type::NONE     ? "must be a number"
                   : k.type == Value::Type::STRING ? "must be a text"
                                                   : "must be an array");
            whole = false;
        }
    }
    // Everything below reads these keys with at, so a map that lacks one, or has one of the wrong
    // type, is not examined further.
    if (!whole) {
        return;
    }

    // Scalars.
    if (d.at("ImgGround").asString().empty()) {
        report(file, "ImgGround", "must not be empty");
    }
    if (d.at("Health").asInt() < 1) {
        report(file, "Health", "the player must start with health");
    }
    const float posX = d.at("PosX").asFloat();
    const float posY = d.at("PosY").asFloat();
    // A view offset is 0 or negative: 0 is one end of the scroll range and the limit is the other.
    // −640 is still accepted and −641 is not.
    if (!(posX >= MIN_POS_X && posX <= 0)) {
        report(file, "PosX", "starting view must lie in " + number(MIN_POS_X) + " … 0");
    }
    if (!(posY >= MIN_POS_Y && posY <= 0)) {
        report(file, "PosY", "starting view must lie in " + number(MIN_POS_Y) + " … 0");
    }

    // Weapons.
    std::vector<int> weapons;
    const ValueVector& arrWeapon = d.at("ArrWeapon").asValueVector();
    for (size_t k = 0; k < arrWeapon.size(); ++k) {
        if (!isNumber(arrWeapon[k])) {
            report(file, indexed("ArrWeapon", k), "must be a tower kind number");
            continue;
        }
        weapons.push_back(arrWeapon[k].asInt());
    }
    // Equality covers order, missing kinds and extra ones. An entry that was not a number was left
    // out of weapons, so such a map is usually reported here as well.
    if (weapons != expectedWeapons(map)) {
        std::string want;
        for (int k : expectedWeapons(map)) {
            want += (want.empty() ? "" : " ") + number(k);
        }
        report(file, "ArrWeapon", "must offer the towers introduced so far, in order: " + want);
    }
    // 0 stands for "no price found yet". Kinds outside the arrays, or without a known cost, are
    // passed over. With costs 50 and 70, a start of 49 is reported and 50 is enough. If no price
    // is known, the second half of the test still asks for money above 0.
    float cheapest = 0;
    for (int k : weapons) {
        if (k >= 0 && k < TOWER_KINDS && buildCost_[k] > 0 && (cheapest == 0 || buildCost_[k] < cheapest)) {
            cheapest = buildCost_[k];
        }
    }
    if (static_cast<float>(d.at("Money").asInt()) < cheapest || d.at("Money").asInt() <= 0) {
        report(file, "Money", "the starting money must buy at least one tower");
    }

    // Paths.
    const ValueVector& arrPath = d.at("ArrPath").asValueVector();
    if (arrPath.empty() || arrPath.size() > 3) {
        report(file, "ArrPath", "a map has one to three paths");
    }
    // Keeps one entry for each entry of ArrPath, an empty one where the path is no array, so that
    // the path numbers used by bridges and waves still point to the right path.
    std::vector<std::vector<keel::Vec2>> paths;
    for (size_t p = 0; p < arrPath.size(); ++p) {
        const std::string where = indexed("ArrPath", p);
        std::vector<keel::Vec2> points;
        if (arrPath[p].getType() != Value::Type::VECTOR) {
            report(file, where, "must be an array of waypoints");
            paths.push_back(points);
            continue;
        }
        const ValueVector& wps = arrPath[p].asValueVector();
        for (size_t i = 0; i < wps.size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            if (wps[i].getType() != Value::Type::MAP) {
                report(file, at, "a waypoint must be a dictionary");
                continue;
            }
            const ValueMap& wp = wps[i].asValueMap();
            if (wp.count("X") == 0 || wp.count("Y") == 0 || !isNumber(wp.at("X")) || !isNumber(wp.at("Y"))) {
                report(file, at, "a waypoint needs numbers X and Y");
                continue;
            }
            // A bad Width is reported but the waypoint is kept, since the checks below use only
            // its position.
            if (wp.count("Width") == 0 || !isNumber(wp.at("Width"))) {
                report(file, at + ".Width", "a waypoint needs a number Width (it would read as 0)");
            }
            // Fractions are cut off, so 12.9 is checked and stored as 12. A waypoint outside the
            // grid is reported and stays in the path as well.
            const float x = std::trunc(wp.at("X").asFloat());
            const float y = std::trunc(wp.at("Y").asFloat());
            // Written so that a NaN fails too.
            if (!(x >= 0 && x <= DataMap::MESH_COLUMNS - 1 && y >= 0 && y <= DataMap::MESH_ROWS - 1)) {
                report(file, at,
                       "waypoint (" + number(x) + ", " + number(y) + ") lies outside the " +
                           std::to_string(DataMap::MESH_COLUMNS) + " × " + std::to_string(DataMap::MESH_ROWS) +
                           " grid");
            }
            points.emplace_back(x, y);
        }
        if (points.size() < 2) {
            report(file, where, "a path needs at least two waypoints");
        }
        paths.push_back(std::move(points));
    }

    // Every path carries on to the base: an enemy that reaches the end of its path costs a life
    // there and leaves the map, so a feeder path must not stop where it joins another one.
    std::vector<std::vector<keel::Vec2>> pathCurves;
    // Sampled once and shared by the join, ground and lane checks. pathCurves[p] belongs to
    // paths[p], so a curve is added even for a path with too few points.
    pathCurves.reserve(paths.size());
    for (const auto& points : paths) {
        pathCurves.push_back(sampleCurve(points));
    }
    for (size_t p = 0; p < paths.size(); ++p) {
        if (paths[p].size() < 2) {
            continue;
        }
        const keel::Vec2 end = paths[p].back();
        // Looks for another path that runs on past this end. If path 1 ends at (60, 40) and path 0
        // passes (60, 40.5) on its way to (100, 40), the distance is 0.5 and path 1 is a feeder.
        // The search stops at the first such path, so an end is reported once.
        bool feeder = false;
        for (size_t q = 0; q < paths.size() && !feeder; ++q) {
            // Two paths whose ends lie within JOIN_REACH share the base. Without this test each
            // would be taken for a feeder of the other.
            if (q == p || paths[q].size() < 2 || end.distance(paths[q].back()) <= JOIN_REACH) {
                continue;
            }
            feeder = std::any_of(pathCurves[q].begin(), pathCurves[q].end(),
                                 [&](const keel::Vec2& s) { return s.distance(end) <= JOIN_REACH; });
            if (feeder) {
                report(file, indexed("ArrPath", p),
                       "ends at (" + number(end.x) + ", " + number(end.y) + ") on " + indexed("ArrPath", q) +
                           " short of its end: its enemies would leave the map there; carry it on to the base");
            }
        }
        // A map has one base, where the first path ends; a path ending elsewhere would show a
        // second base on the battlefield.
        const keel::Vec2 base = paths[0].size() < 2 ? end : paths[0].back();
        // When ArrPath[0] is too short to have an end, base was set to this path's own end, so the
        // distance is 0 and nothing is reported against an unknown base. A feeder has had its
        // finding already and does not get a second one.
        if (!feeder && end.distance(base) > JOIN_REACH) {
            report(file, indexed("ArrPath", p),
                   "ends at (" + number(end.x) + ", " + number(end.y) + "), not at the base at (" + number(base.x) +
                       ", " + number(base.y) + ") where ArrPath[0] ends: a map has one base; carry the path on to it");
        }
    }

    // Buildable ground, filled by the game's own map record.
    std::vector<keel::Ref<DataArea>> areas;
    const ValueVector& arrBuildable = d.at("ArrBuildable").asValueVector();
    for (size_t a = 0; a < arrBuildable.size(); ++a) {
        const ValueMap& r = arrBuildable[a].asValueMap();
        // The flag stays false once a test fails, and && then keeps r.at from being called for a
        // missing key.
        bool ok = arrBuildable[a].getType() == Value::Type::MAP;
        for (const char* key : {"X", "Y", "Width", "Height"}) {
            ok = ok && r.count(key) != 0 && isNumber(r.at(key));
        }
        if (!ok) {
            report(file, indexed("ArrBuildable", a), "a rectangle needs numbers X, Y, Width and Height");
            continue;
        }
        areas.emplace_back(
            new DataArea(r.at("X").asInt(), r.at("Y").asInt(), r.at("Width").asInt(), r.at("Height").asInt()));
    }
    // Only the map number and the areas are filled in; the other arguments are empty because the
    // grid is asked for nothing but buildable cells and circles. Using DataMap means that the lint
    // and the game turn rectangles into cells by the same code.
    const keel::Ref<DataMap> grid(new DataMap(map, {}, {}, {}, {}, areas, {}, 0, {}, 0, 0, {}));
    int buildable = 0;
    for (int x = 0; x < DataMap::MESH_COLUMNS; ++x) {
        for (int y = 0; y < DataMap::MESH_ROWS; ++y) {
            // Adding the values counts the cells, which relies on getBuildableCell giving 1 for
            // buildable ground and 0 elsewhere.
            buildable += grid->getBuildableCell(x, y);
        }
    }
    if (buildable < MIN_BUILDABLE_CELLS) {
        report(file, "ArrBuildable", "only " + number(buildable) + " buildable cells; towers need ground");
    }
    // Ground along the paths: every tower kind offered must find spots (cell centres) where its
    // footprint may stand and from which its range reaches a path.
    const std::vector<std::vector<keel::Vec2>>& curves = pathCurves;
    // Runs once for each offered kind because footprint and range differ. A kind outside the
    // arrays, or without a positive size and range, cannot be measured and is passed over.
    for (int k : weapons) {
        if (k < 0 || k >= TOWER_KINDS || !(towerSize_[k] > 0) || !(towerRange_[k] > 0)) {
            continue;
        }
        // One flag for each cell, stored column by column: cell (x, y) is at x * MESH_ROWS + y,
        // and the count below must use the same formula. Neighbouring samples reach many of the
        // same cells; with flags such a cell is counted once.
        std::vector<uint8_t> inReach(static_cast<size_t>(DataMap::MESH_COLUMNS * DataMap::MESH_ROWS), 0);
        const float reach = towerRange_[k];
        for (const auto& curve : curves) {
            for (const keel::Vec2& s : curve) {
                // The box only limits which cells are measured, and it is clamped to the grid; the
                // distance test decides. For a sample at x 20.5 and a reach of 6 it runs from 14
                // to 27, but in the sample's own row the centres 14.5 and 26.5 lie exactly 6 away
                // and fail the strict comparison.
                const int x0 = std::max(0, static_cast<int>(s.x - reach));
                const int x1 = std::min(DataMap::MESH_COLUMNS - 1, static_cast<int>(s.x + reach) + 1);
                const int y0 = std::max(0, static_cast<int>(s.y - reach));
                const int y1 = std::min(DataMap::MESH_ROWS - 1, static_cast<int>(s.y + reach) + 1);
                for (int x = x0; x <= x1; ++x) {
                    for (int y = y0; y <= y1; ++y) {
                        if (keel::Vec2(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F).distance(s) <
                            reach) {
                            inReach[static_cast<size_t>(x) * DataMap::MESH_ROWS + static_cast<size_t>(y)] = 1;
                        }
                    }
                }
            }
        }
        // A spot needs both conditions: its centre is within range of a path, and the whole
        // footprint around that centre stands on buildable ground. Spots may overlap, so this is
        // not the number of towers that fit at once.
        int spots = 0;
        for (int x = 0; x < DataMap::MESH_COLUMNS; ++x) {
            for (int y = 0; y < DataMap::MESH_ROWS; ++y) {
                const keel::Vec2 centre(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F);
                if (inReach[static_cast<size_t>(x) * DataMap::MESH_ROWS + static_cast<size_t>(y)] != 0 &&
                    grid->isBuildableCircle(centre, towerSize_[k])) {
                    ++spots;
                }
            }
        }
        if (spots < MIN_TOWER_SPOTS) {
            report(file, "ArrBuildable",
                   "only " + number(spots) + " spots where tower kind " + number(k) +
                       " can stand within its range of a path (at least " + number(MIN_TOWER_SPOTS) + ")");
        }
    }

    // Lanes: enemies walk up to one cell either side of the curve through the waypoints; no cell
    // that a lane crosses may be buildable. One report per path is enough to find the fault.
    for (size_t p = 0; p < paths.size(); ++p) {
        bool reported = false;
        for (const keel::Vec2& s : pathCurves[p]) {
            // Visits the cells touched by the square that reaches one cell each way from the
            // sample. For a sample at (10.3, 5) the square spans 9.3 to 11.3 and 4 to 6, so the
            // columns are 9, 10 and 11 and the rows 4 and 5. The reported flag ends both loops at
            // once.
            for (int x = static_cast<int>(std::floor(s.x - 1)); x < s.x + 1 && !reported; ++x) {
                for (int y = static_cast<int>(std::floor(s.y - 1)); y < s.y + 1 && !reported; ++y) {
                    if (static_cast<float>(x + 1) > s.x - 1 && static_cast<float>(y + 1) > s.y - 1 &&
                        grid->getBuildableCell(x, y) == 1) {
                        report(file, "ArrBuildable",
                               "cell (" + number(x) + ", " + number(y) + ") is buildable but lies on the lanes of " +
                                   indexed("ArrPath", p));
                        reported = true;
                    }
                }
            }
            if (reported) {
                break;
            }
        }
    }

    // Bridges: valid waypoint references, and one over every crossing of two paths.
    const ValueVector& arrBridge = d.at("ArrBridge").asValueVector();
    std::vector<keel::Vec2> bridges;
    for (size_t b = 0; b < arrBridge.size(); ++b) {
        const std::string where = indexed("ArrBridge", b);
        const ValueMap& br = arrBridge[b].asValueMap();
        if (arrBridge[b].getType() != Value::Type::MAP || br.count("X") == 0 || br.count("Y") == 0) {
            report(file, where, "a bridge needs X and Y");
            continue;
        }
        // Stored before the picture and the waypoint references are checked: a bridge with a fault
        // there still covers a crossing, so one mistake does not bring a second finding.
        bridges.emplace_back(br.at("X").asFloat(), br.at("Y").asFloat());
        if (br.count("Img") == 0 || br.at("Img").asString().empty()) {
            report(file, where + ".Img", "a bridge needs a picture");
        }
        // A bridge without ArrIndex is accepted and treated as having no references. The const
        // reference keeps the temporary empty vector alive for the loop below.
        const ValueVector& arrIndex = br.count("ArrIndex") != 0 ? br.at("ArrIndex").asValueVector() : ValueVector{};
        for (size_t k = 0; k < arrIndex.size(); ++k) {
            const ValueMap& e = arrIndex[k].asValueMap();
            // A missing index becomes −1, which fails the range test below and is reported like
            // any other waypoint that does not exist. The path number is tested before it is used
            // to look up that path's size.
            const int ip = e.count("IndexPath") != 0 ? e.at("IndexPath").asInt() : -1;
            const int id = e.count("IndexDestination") != 0 ? e.at("IndexDestination").asInt() : -1;
            if (ip < 0 || static_cast<size_t>(ip) >= paths.size() || id < 0 ||
                static_cast<size_t>(id) >= paths[static_cast<size_t>(ip)].size()) {
                report(file, where + ".ArrIndex[" + std::to_string(k) + "]",
                       "refers to waypoint " + number(id) + " of path " + number(ip) + ", which does not exist");
            }
        }
    }
    // j starts after i, so each pair of paths is compared once and a path is not compared with
    // itself.
    for (size_t i = 0; i < paths.size(); ++i) {
        for (size_t j = i + 1; j < paths.size(); ++j) {
            // Works on the straight lines between waypoints, not on the sampled curves. Writing a
            // + 1 < size() matters for an empty path: size() − 1 would wrap round to a huge
            // unsigned number.
            for (size_t a = 0; a + 1 < paths[i].size(); ++a) {
                for (size_t b = 0; b + 1 < paths[j].size(); ++b) {
                    keel::Vec2 at;
                    if (!segmentsCross(paths[i][a], paths[i][a + 1], paths[j][b], paths[j][b + 1], at)) {
                        continue;
                    }
                    // Any bridge of the map within 8 cells will do, so a bridge can cover more
                    // than one crossing when they lie close together.
                    const bool covered = std::any_of(bridges.begin(), bridges.end(), [&](const keel::Vec2& br) {
                        return br.distance(at) <= BRIDGE_REACH;
                    });
                    if (!covered) {
                        report(file, "ArrBridge",
                               indexed("ArrPath", i) + " crosses " + indexed("ArrPath", j) + " near (" +
                                   number(std::round(at.x)) + ", " + number(std::round(at.y)) + ") without a bridge");
                    }
                }
            }
        }
    }

    // Obstacles.
    const ValueVector& arrObstacle = d.at("ArrObstacle").asValueVector();
    for (size_t o = 0; o < arrObstacle.size(); ++o) {
        const ValueMap& ob = arrObstacle[o].asValueMap();
        // The picture is looked up only after the type and both coordinates have been found.
        const bool ok = arrObstacle[o].getType() == Value::Type::MAP && ob.count("X") != 0 && ob.count("Y") != 0 &&
                        ob.count("Img") != 0 && !ob.at("Img").asString().empty();
        if (!ok) {
            report(file, indexed("ArrObstacle", o), "an obstacle needs X, Y and a picture");
            continue;
        }
        const float x = ob.at("X").asFloat();
        const float y = ob.at("Y").asFloat();
        // An obstacle may stand on the far edge itself, at x = MESH_COLUMNS or y = MESH_ROWS,
        // whereas a waypoint must stay one below these.
        if (!(x >= 0 && x <= DataMap::MESH_COLUMNS && y >= 0 && y <= DataMap::MESH_ROWS)) {
            report(file, indexed("ArrObstacle", o), "lies outside the grid");
        }
    }

    // Waves 0 … NumWave − 1, and no more.
    const int numWave = d.at("NumWave").asInt();
    // Guards the wave loop and the look past the last wave, so that a mistyped, huge NumWave does
    // not bring a missing-file finding for each wave.
    const bool absurd = numWave > DataMap::MAX_NUM_WAVE;
    if (numWave < 1) {
        report(file, "NumWave", "a map needs at least one wave");
    } else if (numWave > DataMap::MAX_NUM_WAVE) {
        // The game refuses such a map; its waves are not walked here either.
        report(file, "NumWave",
               "a map has at most " + std::to_string(DataMap::MAX_NUM_WAVE) + " waves, not " + std::to_string(numWave) +
                   " (the game refuses the map)");
    }
    const bool rocket = std::find(weapons.begin(), weapons.end(), 1) != weapons.end();
    double previousWave = 0;
    bool havePrevious = false;
    double strongest = 0;
    // Over all the map's waves: enemy health in either mode, and the bounties.
    double mapNormalHealth = 0;
    double mapHardHealth = 0;
    double mapBounties = 0;
    // A wave that is missing or unreadable is skipped without touching previousWave, so the next
    // readable one is compared with the last that was measured. Such a wave adds nothing to the
    // map's totals either.
    for (int w = 0; w < (absurd ? 0 : numWave); ++w) {
        const std::string waveFile = DataManager::waveFileName(map, w);
        if (!files->exists(waveFile)) {
            report(waveFile, "-", "wave file is missing (the map has NumWave " + number(numWave) + ")");
            continue;
        }
        const Value wave = files->readPlist(waveFile);
        if (wave.getType() != Value::Type::MAP) {
            report(waveFile, "-", "not a property list with a dictionary at its root");
            continue;
        }
        const Value& arrTurn = wave["ArrTurn"];
        if (arrTurn.getType() != Value::Type::VECTOR || arrTurn.asValueVector().empty()) {
            report(waveFile, "ArrTurn", "a wave needs an array of at least one turn");
            continue;
        }
        double strength = 0;
        const ValueVector& turns = arrTurn.asValueVector();
        for (size_t t = 0; t < turns.size(); ++t) {
            const std::string where = indexed("ArrTurn", t);
            const Value& turn = turns[t];
            if (turn.getType() != Value::Type::MAP) {
                report(waveFile, where, "a turn must be a dictionary");
                continue;
            }
            // The game reads a missing turn or pack key as 0; the data states every one.
            for (const char* key : {"NextTime", "Delay", "Repeat"}) {
                if (!isNumber(turn[key])) {
                    report(waveFile, where + "." + key, "must be a number (a missing one reads as 0)");
                }
            }
            if (turn["ArrPack"].getType() != Value::Type::VECTOR) {
                report(waveFile, where + ".ArrPack", "must be an array of packs");
            }
            const int repeat = turn["Repeat"].asInt();
            // Reported but not skipped: the packs are still checked, and the health sum below
            // takes a negative repeat as 0.
            if (repeat < 1) {
                report(waveFile, where + ".Repeat",
                       "every turn must repeat at least once (a turn with " + number(repeat) +
                           " holds its wave for ever)");
            }
            if (turn["NextTime"].asFloat() < 0 || turn["Delay"].asFloat() < 0) {
                report(waveFile, where, "NextTime and Delay cannot be negative");
            }
            const ValueVector& packs = turn["ArrPack"].asValueVector();
            if (packs.empty()) {
                report(waveFile, where + ".ArrPack", "a turn needs at least one pack");
            }
            // Starts empty for each turn, since the packs of one turn are released together.
            // Repeats are separate releases and are not counted here, so a turn with one large
            // enemy and Repeat 5 passes.
            std::map<int, int> largeOnPath;  // large enemies of one release, by path
            for (size_t k = 0; k < packs.size(); ++k) {
                const std::string at = where + ".ArrPack[" + std::to_string(k) + "]";
                const Value& pack = packs[k];
                bool complete = true;
                for (const char* key : {"IdEnemy", "IdPath", "Num"}) {
                    if (!isNumber(pack[key])) {
                        report(waveFile, at + "." + key, "must be a number (a missing one reads as 0)");
                        complete = false;
                    }
                }
                // An incomplete pack adds nothing to the wave's health, which may make the wave
                // look weaker than the one before it until the pack is mended.
                if (!complete) {
                    continue;
                }
                const int idEnemy = pack["IdEnemy"].asInt();
                const int idPath = pack["IdPath"].asInt();
                const int num = pack["Num"].asInt();
                if (num < 1) {
                    report(waveFile, at + ".Num", "a pack needs at least one enemy");
                }
                if (idPath < 0 || static_cast<size_t>(idPath) >= paths.size()) {
                    report(waveFile, at + ".IdPath", "path " + number(idPath) + " does not exist on this map");
                }
                auto enemy =
                    std::find_if(enemies_.begin(), enemies_.end(), [&](const auto& e) { return e.first == idEnemy; });
                if (enemy == enemies_.end()) {
                    report(waveFile, at + ".IdEnemy", "enemy kind " + number(idEnemy) + " does not exist");
                    continue;
                }
                if (enemy->second.air && !rocket) {
                    report(waveFile, at + ".IdEnemy",
                           "air enemy kind " + number(idEnemy) + " on a map without the rocket tower");
                }
                // A pack releases Num enemies on each repeat of its turn. Repeat 5 and Num 2 make
                // 10 enemies; at 100 health each they add 1000 to the wave. Clamping at 0 keeps
                // negative data from lowering the sums, or from two negatives giving a positive
                // count.
                const double count = static_cast<double>(std::max(repeat, 0)) * std::max(num, 0);
                strength += count * enemy->second.normalHealth;
                mapNormalHealth += count * enemy->second.normalHealth;
                mapHardHealth += count * enemy->second.hardHealth;
                mapBounties += count * enemy->second.bounty;
                // The count is raised inside the condition and, because of &&, for large enemies
                // only. Two packs with one large enemy each on the same path bring it to 1 and
                // then 2, so the second pack is reported. On different paths neither is.
                if (enemy->second.cells >= LARGE_ENEMY_CELLS && (largeOnPath[idPath] += num) > 1) {
                    report(waveFile, at + ".Num",
                           "releases " + number(largeOnPath[idPath]) + " large enemies together on path " +
                               number(idPath) + " (kind " + number(idEnemy) + " is " + number(enemy->second.cells) +
                               " cells across, " + number(LARGE_ENEMY_CELLS) +
                               " or more is large): they walk the whole path on top of one another; release them one "
                               "at a time");
                }
            }
        }
        // Difficulty rises: every wave is harder than the one before it (a repeat is no rise).
        if (havePrevious && strength <= previousWave) {
            report(waveFile, "ArrTurn",
                   "wave is not harder (" + number(std::round(strength)) + " health) than the wave before it (" +
                       number(std::round(previousWave)) + ")");
        }
        // Updated even when the wave was reported as too weak, so the next wave is held to its
        // direct predecessor and not to an earlier peak.
        previousWave = strength;
        havePrevious = true;
        strongest = std::max(strongest, strength);
    }
    // Waves count from 0, so the file numbered NumWave is the first one past the end; files beyond
    // that one are not looked for. A negative NumWave is raised to 0 and so asks about wave 0.
    if (!absurd && files->exists(DataManager::waveFileName(map, std::max(numWave, 0)))) {
        report(DataManager::waveFileName(map, std::max(numWave, 0)), "-",
               "wave beyond NumWave " + number(numWave) + " would never be played");
    }
    // And it holds up from map to map: no map's hardest wave is much weaker than the previous map's.
    if (map > 0 && strongest > 0 && strongest < HARDEST_WAVE_FALL * previousMapStrength_) {
        // If the previous map's hardest wave held 10000 health, this map's must hold at least
        // 7000. Map 0 has nothing to compare with, and a map with no measured wave is left out
        // because its strongest is 0.
        report(file, "NumWave",
               "the hardest wave (" + number(std::round(strongest)) + " health) is weaker than " +
                   number(HARDEST_WAVE_FALL) + " times map " + number(map - 1) + "'s (" +
                   number(std::round(previousMapStrength_)) + ")");
    }
    // Hard mode is harder: the waves hold enough of the kinds the normal mode weakens.
    if (mapNormalHealth > 0 && mapHardHealth < HARD_OVER_NORMAL * mapNormalHealth) {
        // With 5000 health in normal mode, the hard figure must be at least 5200. The sums run
        // over all waves of the map, so a single wave may hold kinds that are equal in both modes.
        report(file, "NumWave",
               "hard mode's enemies hold " + number(std::round(mapHardHealth)) + " health, not " +
                   number(HARD_OVER_NORMAL) + " times normal mode's " + number(std::round(mapNormalHealth)) +
                   ": too few of the kinds the normal mode weakens");
    }
    // Starting money follows the difficulty: it never falls from one map to the next, and what
    // a map pays per health of its enemies does not jump.
    const int money = d.at("Money").asInt();
    // A start of 300 and bounties of 700 against 5000 health give 0.2 per health, and the next map
    // may then pay up to 0.28. Normal mode's health is the divisor; if no wave could be measured
    // it is 0, and the income is set to 0 instead of dividing.
    const double income = mapNormalHealth > 0 ? (money + mapBounties) / mapNormalHealth : 0.0;
    // The two findings exclude each other: if the starting money has fallen, the income is not
    // judged as well. Equal starting money is accepted.
    if (map > 0 && previousMapMoney_ > 0 && money < previousMapMoney_) {
        report(file, "Money",
               "starting money " + number(money) + " is less than map " + number(map - 1) + "'s " +
                   number(previousMapMoney_) + "; it must follow the maps' difficulty");
    } else if (map > 0 && previousMapIncome_ > 0 && income > INCOME_RISE * previousMapIncome_) {
        report(file, "Money",
               "the map pays " + number(income) + " (starting money and bounties) per health of its enemies, " +
                   number(income / previousMapIncome_) + " times what map " + number(map - 1) + " pays; more than " +
                   number(INCOME_RISE) + " times lets the defence snowball");
    }
    // The starting money is stored for each map that gets this far, whatever was reported about
    // it.
    previousMapMoney_ = money;
    // Strength and income are kept only when this map gave a figure above 0. A map whose waves
    // could not be read thus leaves the last real figures in place, and the next map is still
    // compared with something.
    if (strongest > 0) {
        previousMapStrength_ = strongest;
    }
    if (income > 0) {
        previousMapIncome_ = income;
    }
}

}  // namespace halyard::tools
