/*
 * Compiles the text sources of towers, enemies and maps into property lists held in memory under
 * their relative output paths, then writes those to a resources folder. `load` starts from empty
 * state and reads towers and enemies before maps, because map lines name both and are resolved
 * through `towerKinds_` and `enemyKinds_`. Problems are collected in `errors_` with file and line,
 * and parsing goes on, so one run reports many of them. `outputs_` is filled even when there are
 * errors, and `write` does not look at `errors_`, so the result of `load` has to be checked before
 * `write` is called.
 */
#include "ContentCompiler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../common/PathCurve.h"
#include "Data/DataMap.h"
#include "io/PlistWriter.h"

namespace fs = std::filesystem;
using keel::Value;
using keel::ValueMap;
using keel::ValueVector;

namespace halyard::tools {

namespace {

// The battlefield's grid, as the game reads it.
constexpr int COLUMNS = DataMap::MESH_COLUMNS;
constexpr int ROWS = DataMap::MESH_ROWS;
// Both the number of entries a per-level tower value must have and the number of property lists
// made for each tower block, numbered 0 to 4.
constexpr int LEVELS = 5;

// The carriage return is in the set so that sources saved with Windows line ends parse the same.
std::string trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r");
    // A blank text has to leave here: `substr` throws when its start is `npos`.
    if (b == std::string::npos) {
        return {};
    }
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Each part comes back trimmed, and empty parts between separators are kept, so a stray comma
// shows up as a bad entry instead of vanishing. An empty text gives no parts at all, which
// `loadTowers` has to allow for.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) {
        parts.push_back(trim(part));
    }
    // `getline` yields nothing after a final separator, so the empty last part is added by hand:
    // "a,b," gives "a", "b" and "".
    if (!s.empty() && s.back() == sep) {
        parts.emplace_back();
    }
    return parts;
}

std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

// Succeeds only if the whole text is one finite number. `out` may be overwritten even when the
// result is false, so callers must not use it then.
bool parseDouble(const std::string& s, double& out)
{
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The end pointer catches trailing characters, as in "3x", and `isfinite` refuses "inf", "nan"
    // and values too large for a double.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Takes decimal whole numbers only, so "2.5" fails at the point. Unlike `parseDouble`, it leaves
// `out` untouched on failure.
bool parseInt(const std::string& s, int& out)
{
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The limits keep the value inside a 32-bit `int` before the cast. They also catch overflow,
    // since `strtol` then returns the largest or smallest `long`, which lies beyond them.
    if (end != s.c_str() + s.size() || v < -1000000000L || v > 1000000000L) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that itself contains `from` is
    // not expanded again and the loop ends.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Decides how the text of a tower value is parsed and which type it gets in the property list.
enum class KeyKind { REAL, INTEGER, TEXT };

// `name` serves both as the key expected in towers.txt and as the key written to the property
// list.
struct TowerKey {
    const char* name;
    KeyKind kind;
};

// The full set of keys for a tower block: `loadTowers` reports a key that is not listed here and a
// listed key that is absent. The array size must follow the table, because a larger size would
// leave entries with a null `name`, which the string comparisons cannot take.
const std::array<TowerKey, 21> TOWER_KEYS = {{
    {"Name", KeyKind::TEXT},
    {"Type", KeyKind::INTEGER},
    {"Img", KeyKind::TEXT},
    {"ImgFloor", KeyKind::TEXT},
    {"BulletImg", KeyKind::TEXT},
    {"NumFrame", KeyKind::INTEGER},
    {"Size", KeyKind::REAL},
    {"Range", KeyKind::REAL},
    {"Damage", KeyKind::REAL},
    {"FireTime", KeyKind::REAL},
    {"BulletSpeed", KeyKind::REAL},
    {"NumBarrel", KeyKind::INTEGER},
    {"CostUnlock", KeyKind::REAL},
    {"CostBuild", KeyKind::REAL},
    {"CostUpgrade", KeyKind::REAL},
    {"BuildTime", KeyKind::REAL},
    {"UpgradeTime", KeyKind::REAL},
    {"AffectSpeed", KeyKind::REAL},
    {"AffectFireHealth", KeyKind::REAL},
    {"AffectFireTime", KeyKind::REAL},
    {"DistanceAffect", KeyKind::REAL},
}};

// Marks cells whose squares come within `reach` of any sample (box test, in cells).
template <class Grid>
void markAround(Grid& grid, const std::vector<keel::Vec2>& samples, float reach, uint8_t value, bool byCentre)
{
    // Cells are only ever set to `value`, never reset, so calls can be layered and the later one
    // wins where they overlap.
    for (const keel::Vec2& s : samples) {
        // The window is one cell wider than the reach on each side and only limits the work; the
        // test inside decides. Clamping keeps the indices on the grid, and a sample far outside it
        // gives an empty range, with `x0` above `x1`.
        const int x0 = std::max(0, static_cast<int>(std::floor(s.x - reach)) - 1);
        const int x1 = std::min(COLUMNS - 1, static_cast<int>(std::ceil(s.x + reach)) + 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(s.y - reach)) - 1);
        const int y1 = std::min(ROWS - 1, static_cast<int>(std::ceil(s.y + reach)) + 1);
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) {
                bool hit = false;
                if (byCentre) {
                    // Measures from the middle of the cell. With a sample at (10, 10) and a reach
                    // of 2.5, cell (11, 10) has its centre at (11.5, 10.5), about 1.58 away, and
                    // is marked; cell (12, 10) is about 2.55 away and is not.
                    hit = keel::Vec2(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F).distance(s) <= reach;
                } else {
                    // The cell's square intersects the box [s − reach, s + reach].
                    hit = static_cast<float>(x)<s.x + reach&& static_cast<float>(x + 1)> s.x - reach &&
                          static_cast<float>(y)<s.y + reach&& static_cast<float>(y + 1)> s.y - reach;
                }
                if (hit) {
                    grid[x][y] = value;
                }
            }
        }
    }
}

// These three helpers fix the stored type by their parameter, so a whole number passed to
// `makeReal` is still stored as a real and does not depend on which `Value` constructor the
// argument would pick.
Value makeInt(int v)
{
    return Value(v);
}
Value makeReal(double v)
{
    return Value(v);
}
Value makeText(const std::string& v)
{
    return Value(v);
}

}  // namespace

// Callers rely on the returned lines being trimmed and non-empty: `loadTowers` takes `front()` and
// `back()` of the text without checking. An unreadable file gives an error and an empty list, so
// the loaders then simply have nothing to loop over.
std::vector<ContentCompiler::Line> ContentCompiler::readLines(const std::string& path)
{
    std::vector<Line> lines;
    std::ifstream in(path);
    if (!in) {
        errors_.push_back(path + ": cannot be read");
        return lines;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before comments and blank lines are dropped, so that messages give the line
        // number an editor shows.
        ++number;
        // A hash starts a comment wherever it stands, so no value in these sources can contain
        // one.
        const size_t hash = text.find('#');
        if (hash != std::string::npos) {
            text.erase(hash);
        }
        text = trim(text);
        if (!text.empty()) {
            lines.push_back({path, number, text});
        }
    }
    return lines;
}

// Only records the message. The caller has to skip the bad line or entry itself, usually with
// `continue`.
void ContentCompiler::error(const Line& line, const std::string& message)
{
    errors_.push_back(line.file + ":" + std::to_string(line.number) + ": " + message);
}

bool ContentCompiler::load(const std::string& contentDir)
{
    // A second `load` on the same object must not see names, outputs or errors from the first.
    outputs_.clear();
    errors_.clear();
    towerKinds_.clear();
    enemyKinds_.clear();
    loadTowers(contentDir + "/config/towers.txt");
    loadEnemies(contentDir + "/config/enemies.txt");
    std::vector<std::pair<int, std::string>> maps;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty range instead
    // of an exception, and the code is looked at after the loop.
    for (const auto& entry : fs::directory_iterator(contentDir + "/maps", ec)) {
        const std::string name = entry.path().filename().string();
        int index = 0;
        // "map" and ".txt" take 7 characters, so a longer name has something between them:
        // "map12.txt" has 9, and the 2 characters from position 3 are "12". Files that do not fit
        // the pattern are passed over without an error.
        if (name.size() > 7 && name.rfind("map", 0) == 0 && entry.path().extension() == ".txt" &&
            parseInt(name.substr(3, name.size() - 7), index)) {
            maps.emplace_back(index, entry.path().string());
        }
    }
    if (ec) {
        errors_.push_back(contentDir + "/maps: cannot be listed");
    }
    // Directory order is unspecified. Sorting by number first puts map 2 before map 10 and keeps
    // the order of error messages the same from run to run.
    std::sort(maps.begin(), maps.end());
    for (const auto& [index, path] : maps) {
        loadMap(path, index);
    }
    return errors_.empty();
}

// towers.txt: blocks "[tower <kind> <name>]" followed by "Key: value" lines. A value is one entry
// for all five levels or five comma-separated entries, level 0 first; "{level}" in a text is
// replaced by the level number.
bool ContentCompiler::loadTowers(const std::string& path)
{
    // The result covers this call alone: it compares the error count at the end with this one, so
    // errors from an earlier file do not make it fail. The other two loaders do the same.
    const size_t before = errors_.size();
    // Blocks are gathered first and compiled after the whole file is read, since a missing key can
    // only be told once a block is complete. Each value keeps its source line for later messages.
    struct Block {
        Line header;
        int kind = 0;
        std::map<std::string, std::pair<Line, std::vector<std::string>>> values;
    };
    std::vector<Block> blocks;
    for (const Line& line : readLines(path)) {
        if (line.text.front() == '[') {
            // Drops the first and last characters before the closing bracket has been checked; the
            // condition below does that. For a lone "[" the length wraps round to a huge number,
            // which `substr` cuts to the end of the text, leaving no words and so an error.
            const std::vector<std::string> w = words(line.text.substr(1, line.text.size() - 2));
            Block block;
            block.header = line;
            if (line.text.back() != ']' || w.size() != 3 || w[0] != "tower" || !parseInt(w[1], block.kind)) {
                error(line, "expected \"[tower <kind> <name>]\"");
                continue;
            }
            if (towerKinds_.count(w[2]) != 0) {
                error(line, "tower name \"" + w[2] + "\" used twice");
            }
            towerKinds_[w[2]] = block.kind;
            blocks.push_back(std::move(block));
            continue;
        }
        const size_t colon = line.text.find(':');
        if (blocks.empty() || colon == std::string::npos) {
            error(line, "expected \"Key: value\" inside a [tower] block");
            continue;
        }
        const std::string key = trim(line.text.substr(0, colon));
        std::vector<std::string> entries = split(line.text.substr(colon + 1), ',');
        if (entries.empty()) {
            // `split` returns nothing for an empty text, while the size check below wants at least
            // one entry.
            entries.emplace_back();  // "Key:" alone is an empty text
        }
        if (entries.size() != 1 && entries.size() != LEVELS) {
            error(line, "\"" + key + "\" needs one value or five (one per level)");
            continue;
        }
        // A key repeated within a block replaces the earlier value.
        blocks.back().values[key] = {line, entries};
    }
    for (const Block& block : blocks) {
        for (const auto& value : block.values) {
            const std::string& key = value.first;
            const bool known =
                std::any_of(TOWER_KEYS.begin(), TOWER_KEYS.end(), [&](const TowerKey& k) { return key == k.name; });
            if (!known) {
                error(value.second.first, "unknown tower key \"" + key + "\"");
            }
        }
        for (int level = 0; level < LEVELS; ++level) {
            ValueMap plist;
            for (const TowerKey& k : TOWER_KEYS) {
                auto it = block.values.find(k.name);
                if (it == block.values.end()) {
                    // The same key is absent at all five levels, so it is reported only once.
                    if (level == 0) {
                        error(block.header, std::string("tower key \"") + k.name + "\" is missing");
                    }
                    continue;
                }
                const Line& line = it->second.first;
                const std::vector<std::string>& entries = it->second.second;
                // A single entry serves every level. The level number is put in afterwards, so one
                // entry such as "tower{level}.png" still gives five different texts, from
                // "tower0.png" to "tower4.png".
                const std::string raw = entries.size() == 1 ? entries[0] : entries[static_cast<size_t>(level)];
                const std::string text = replaceAll(raw, "{level}", std::to_string(level));
                double real = 0;
                int integer = 0;
                if (k.kind == KeyKind::TEXT) {
                    plist[k.name] = makeText(text);
                } else if (k.kind == KeyKind::INTEGER && parseInt(text, integer)) {
                    plist[k.name] = makeInt(integer);
                } else if (k.kind == KeyKind::REAL && parseDouble(text, real)) {
                    plist[k.name] = makeReal(real);
                } else if (level == 0 || entries.size() > 1) {
                    error(line, std::string("\"") + k.name + "\" needs a number, not \"" + text + "\"");
                }
            }
            outputs_["Config/Tower/Tower" + std::to_string(block.kind) + "_" + std::to_string(level) + ".plist"] =
                Value(std::move(plist));
        }
    }
    return errors_.size() == before;
}

// enemies.txt: one row per kind: name, kind number, land|air, speed, health, frames, offsetY,
// bounty, picture base name.
bool ContentCompiler::loadEnemies(const std::string& path)
{
    const size_t before = errors_.size();
    for (const Line& line : readLines(path)) {
        // Columns are split at white space, so neither the name nor the picture can contain a
        // space.
        const std::vector<std::string> w = words(line.text);
        int id = 0;
        int frames = 0;
        int money = 0;
        double speed = 0;
        double health = 0;
        double offsetY = 0;
        if (w.size() != 9 || !parseInt(w[1], id) || (w[2] != "land" && w[2] != "air") || !parseDouble(w[3], speed) ||
            !parseDouble(w[4], health) || !parseInt(w[5], frames) || !parseDouble(w[6], offsetY) ||
            !parseInt(w[7], money)) {
            error(line, "expected \"<name> <kind> land|air <speed> <health> <frames> <offsetY> <bounty> <img>\"");
            continue;
        }
        if (enemyKinds_.count(w[0]) != 0) {
            error(line, "enemy name \"" + w[0] + "\" used twice");
        }
        // Maps refer to enemies by name, and `loadMap` replaces the name with this number.
        enemyKinds_[w[0]] = id;
        ValueMap plist;
        plist["Type"] = makeInt(w[2] == "air" ? 1 : 0);
        plist["Speed"] = makeReal(speed);
        plist["Health"] = makeReal(health);
        plist["NumFrame"] = makeInt(frames);
        plist["OffsetY"] = makeReal(offsetY);
        plist["Money"] = makeInt(money);
        plist["Img"] = makeText(w[8]);
        outputs_["Config/Enemy/Enemy" + std::to_string(id) + ".plist"] = Value(std::move(plist));
    }
    return errors_.size() == before;
}

// map<N>.txt: see the comment at the top of any map source.
bool ContentCompiler::loadMap(const std::string& path, int index)
{
    const size_t before = errors_.size();
    const std::string m = std::to_string(index);
    ValueMap plist;
    ValueVector arrPath;
    ValueVector arrBridge;
    ValueVector arrObstacle;
    ValueVector arrWeapon;
    // `paths`, `pathWidths` and `arrPath` grow together, one entry per path line, and the lane
    // clearing below pairs the first two by index.
    std::vector<std::vector<keel::Vec2>> paths;
    std::vector<float> pathWidths;
    std::vector<keel::Vec2> obstacles;
    std::vector<std::array<int, 4>> buildRects;
    std::vector<std::array<int, 4>> clearRects;
    float around = 0;
    std::vector<ValueVector> waves;
    std::vector<double> waveDelays;

    for (const Line& line : readLines(path)) {
        // Only the first colon splits the line, so a bridge line can use more of them in its
        // values. "path width 4: 1 2, 3 4" gives the head words "path", "width", "4" and the rest
        // "1 2, 3 4".
        const size_t colon = line.text.find(':');
        if (colon == std::string::npos) {
            error(line, "expected \"<what>: <values>\"");
            continue;
        }
        const std::vector<std::string> head = words(line.text.substr(0, colon));
        const std::string rest = trim(line.text.substr(colon + 1));
        const std::vector<std::string> w = words(rest);
        if (head.empty()) {
            error(line, "nothing before \":\"");
            continue;
        }
        const std::string& what = head[0];
        int integer = 0;
        double real = 0;
        if (what == "ground" || what == "mesh") {
            // The whole rest of the line is taken, so these picture names may contain spaces.
            plist[what == "ground" ? "ImgGround" : "ImgMesh"] = makeText(rest);
        } else if (what == "health" || what == "money") {
            if (w.size() != 1 || !parseInt(w[0], integer)) {
                error(line, what + " needs a whole number");
                continue;
            }
            plist[what == "health" ? "Health" : "Money"] = makeInt(integer);
        } else if (what == "view") {
            const std::vector<std::string> xy = split(rest, ',');
            double x = 0;
            double y = 0;
            if (xy.size() != 2 || !parseDouble(xy[0], x) || !parseDouble(xy[1], y)) {
                error(line, "view needs \"<x>, <y>\"");
                continue;
            }
            plist["PosX"] = makeReal(x);
            plist["PosY"] = makeReal(y);
        } else if (what == "weapons") {
            for (const std::string& name : split(rest, ',')) {
                // Towers are named in the source but stored by kind number, in the order listed.
                auto it = towerKinds_.find(name);
                if (it == towerKinds_.end()) {
                    error(line, "unknown tower \"" + name + "\"");
                    continue;
                }
                arrWeapon.push_back(makeInt(it->second));
            }
        } else if (what == "path") {
            // "path: x y, x y, ..." or "path width <cells>: ..."
            int width = 3;
            // The branch is empty because the condition has already stored the width. Any other
            // head must be the single word "path", which keeps the width of 3.
            if (head.size() == 3 && head[1] == "width" && parseInt(head[2], width)) {
            } else if (head.size() != 1) {
                error(line, "expected \"path: x y, x y, ...\" or \"path width <cells>: ...\"");
                continue;
            }
            ValueVector points;
            std::vector<keel::Vec2> curve;
            for (const std::string& point : split(rest, ',')) {
                const std::vector<std::string> xy = words(point);
                int x = 0;
                int y = 0;
                if (xy.size() != 2 || !parseInt(xy[0], x) || !parseInt(xy[1], y)) {
                    error(line, "waypoint \"" + point + "\" needs two whole numbers");
                    continue;
                }
                ValueMap wp;
                wp["X"] = makeInt(x);
                wp["Y"] = makeInt(y);
                wp["Width"] = makeInt(width);
                points.emplace_back(std::move(wp));
                curve.emplace_back(static_cast<float>(x), static_cast<float>(y));
            }
            arrPath.emplace_back(std::move(points));
            paths.push_back(std::move(curve));
            pathWidths.push_back(static_cast<float>(width));
        } else if (what == "bridge") {
            // "bridge: X Y IMG over P:D, P:D"
            const size_t over = rest.find(" over ");
            const std::vector<std::string> pos = words(rest.substr(0, over));
            int x = 0;
            int y = 0;
            if (over == std::string::npos || pos.size() != 3 || !parseInt(pos[0], x) || !parseInt(pos[1], y)) {
                error(line, "expected \"bridge: <x> <y> <picture> over <path>:<waypoint>, ...\"");
                continue;
            }
            ValueVector arrIndex;
            for (const std::string& pair : split(rest.substr(over + 6), ',')) {
                const std::vector<std::string> pd = split(pair, ':');
                int p = 0;
                int d = 0;
                if (pd.size() != 2 || !parseInt(pd[0], p) || !parseInt(pd[1], d)) {
                    error(line, "bridge entry \"" + pair + "\" needs <path>:<waypoint>");
                    continue;
                }
                ValueMap entry;
                entry["IndexPath"] = makeInt(p);
                entry["IndexDestination"] = makeInt(d);
                arrIndex.emplace_back(std::move(entry));
            }
            ValueMap bridge;
            bridge["X"] = makeInt(x);
            bridge["Y"] = makeInt(y);
            bridge["Img"] = makeText(pos[2]);
            bridge["ArrIndex"] = Value(std::move(arrIndex));
            arrBridge.emplace_back(std::move(bridge));
        } else if (what == "obstacle") {
            double x = 0;
            double y = 0;
            if (w.size() != 3 || !parseDouble(w[0], x) || !parseDouble(w[1], y)) {
                error(line, "expected \"obstacle: <x> <y> <picture>\"");
                continue;
            }
            ValueMap obstacle;
            obstacle["X"] = makeReal(x);
            obstacle["Y"] = makeReal(y);
            obstacle["Img"] = makeText(w[2]);
            arrObstacle.emplace_back(std::move(obstacle));
            obstacles.emplace_back(static_cast<float>(x), static_cast<float>(y));
        } else if (what == "build" || what == "clear") {
            std::array<int, 4> r{};
            // This form sets one band width for the whole map, so a later "build around" line
            // replaces an earlier one.
            if (what == "build" && head.size() == 2 && head[1] == "around" && w.size() == 1 &&
                parseDouble(w[0], real)) {
                around = static_cast<float>(real);
                continue;
            }
            // The four numbers are x, y, width and height, not two corners.
            if (head.size() != 2 || head[1] != "rect" || w.size() != 4 || !parseInt(w[0], r[0]) ||
                !parseInt(w[1], r[1]) || !parseInt(w[2], r[2]) || !parseInt(w[3], r[3])) {
                error(line, "expected \"build around: <cells>\", \"build rect: x y w h\" or \"clear rect: x y w h\"");
                continue;
            }
            (what == "build" ? buildRects : clearRects).push_back(r);
        } else if (what == "wave") {
            // "wave:" or "wave delay <seconds>:"
            double delay = 0;
            if (head.size() == 3 && head[1] == "delay" && parseDouble(head[2], delay)) {
            } else if (head.size() != 1) {
                error(line, "expected \"wave:\" or \"wave delay <seconds>:\"");
                continue;
            }
            // `waves` and `waveDelays` stay the same length, and the turn lines that follow go to
            // the last entry.
            waves.emplace_back();
            waveDelays.push_back(delay);
        } else if (what == "turn") {
            // "turn every <seconds> repeat <times>: <num> <enemy>[@<path>], ..."
            double every = 0;
            int repeat = 0;
            if (waves.empty() || head.size() != 5 || head[1] != "every" || !parseDouble(head[2], every) ||
                head[3] != "repeat" || !parseInt(head[4], repeat)) {
                error(line,
                      "expected \"turn every <seconds> repeat <times>: <num> <enemy>[@<path>], ...\" after "
                      "a wave line");
                continue;
            }
            ValueVector packs;
            for (const std::string& packText : split(rest, ',')) {
                const std::vector<std::string> pw = words(packText);
                int num = 0;
                if (pw.size() != 2 || !parseInt(pw[0], num)) {
                    error(line, "pack \"" + packText + "\" needs <num> <enemy>[@<path>]");
                    continue;
                }
                std::string name = pw[1];
                int idPath = 0;
                // The path suffix is optional: "5 tank@1" puts the pack on path 1 and "5 tank" on
                // path 0. The suffix has to be cut off before the name is looked up.
                const size_t at = name.find('@');
                if (at != std::string::npos) {
                    if (!parseInt(name.substr(at + 1), idPath)) {
                        error(line, "pack \"" + packText + "\" has a bad path number");
                        continue;
                    }
                    name.erase(at);
                }
                auto it = enemyKinds_.find(name);
                if (it == enemyKinds_.end()) {
                    error(line, "unknown enemy \"" + name + "\"");
                    continue;
                }
                ValueMap pack;
                pack["IdEnemy"] = makeInt(it->second);
                pack["IdPath"] = makeInt(idPath);
                pack["Num"] = makeInt(num);
                packs.emplace_back(std::move(pack));
            }
            ValueMap turn;
            turn["NextTime"] = makeReal(every);
            turn["Repeat"] = makeInt(repeat);
            // Only the first turn of a wave carries its delay, and the test works because the turn
            // is appended after this line. "wave delay 5:" followed by two turns gives delays of 5
            // and 0.
            turn["Delay"] = makeReal(waves.back().empty() ? waveDelays.back() : 0.0);
            turn["ArrPack"] = Value(std::move(packs));
            waves.back().emplace_back(std::move(turn));
        } else {
            error(line, "unknown line \"" + what + "\"");
        }
    }

    // Buildable ground: the band around the paths and the explicit rectangles, minus the lanes
    // (enemies walk up to one cell either side of the centre line: the clearance is half the
    // path's width, at least 1.5 cells), the scenery and the explicit clearings.
    std::array<std::array<uint8_t, ROWS>, COLUMNS> grid{};
    std::vector<std::vector<keel::Vec2>> samples;
    samples.reserve(paths.size());
    for (const auto& curve : paths) {
        samples.push_back(sampleCurve(curve));
    }
    // The order from here on matters, since each step overwrites the one before: first ground is
    // opened by the band and the rectangles, then lanes, obstacles and clearings close it. A build
    // rectangle laid across a lane therefore cannot make the lane buildable.
    if (around > 0) {
        for (const auto& s : samples) {
            markAround(grid, s, around, 1, true);
        }
    }
    for (const auto& r : buildRects) {
        // Clipping allows rectangles that hang over the edge: x = -2 with a width of 5 fills
        // columns 0 to 2. A width or height of zero or less fills nothing.
        for (int x = std::max(0, r[0]); x < std::min(COLUMNS, r[0] + r[2]); ++x) {
            for (int y = std::max(0, r[1]); y < std::min(ROWS, r[1] + r[3]); ++y) {
                grid[x][y] = 1;
            }
        }
    }
    for (size_t p = 0; p < samples.size(); ++p) {
        // A width of 3 gives a reach of 1.5 and a width of 4 gives 2. The box test closes a cell
        // even if the lane only partly overlaps it: with a sample at x = 10 and a reach of 1.5,
        // columns 8 to 11 are closed.
        markAround(grid, samples[p], std::max(1.5F, pathWidths[p] / 2.0F), 0, false);
    }
    markAround(grid, obstacles, 2.5F, 0, true);
    for (const auto& r : clearRects) {
        for (int x = std::max(0, r[0]); x < std::min(COLUMNS, r[0] + r[2]); ++x) {
            for (int y = std::max(0, r[1]); y < std::min(ROWS, r[1] + r[3]); ++y) {
                grid[x][y] = 0;
            }
        }
    }
    // Cover the buildable cells with rectangles, greedily, rows first.
    ValueVector arrBuildable;
    // Tracks cells already inside a rectangle, so that the rectangles do not overlap while each
    // buildable cell still ends up in one.
    std::array<std::array<bool, ROWS>, COLUMNS> covered{};
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < COLUMNS; ++x) {
            if (grid[x][y] == 0 || covered[x][y]) {
                continue;
            }
            int width = 0;
            // The starting cell has just passed the same test, so the width is at least 1.
            while (x + width < COLUMNS && grid[x + width][y] == 1 && !covered[x + width][y]) {
                ++width;
            }
            int height = 1;
            // Grows by a row only while the full width is free there. If row 0 is buildable at x =
            // 0 to 3 and row 1 only at 0 and 1, the result is a 4 by 1 rectangle and then a 2 by 1
            // one.
            for (; y + height < ROWS; ++height) {
                bool full = true;
                for (int i = 0; i < width && full; ++i) {
                    full = grid[x + i][y + height] == 1 && !covered[x + i][y + height];
                }
                if (!full) {
                    break;
                }
            }
            for (int i = 0; i < width; ++i) {
                for (int j = 0; j < height; ++j) {
                    covered[x + i][y + j] = true;
                }
            }
            ValueMap rect;
            rect["X"] = makeInt(x);
            rect["Y"] = makeInt(y);
            rect["Width"] = makeInt(width);
            rect["Height"] = makeInt(height);
            arrBuildable.emplace_back(std::move(rect));
        }
    }

    // Has to be in step with the wave files written below, which are numbered from 0: three waves
    // give the suffixes _0, _1 and _2.
    plist["NumWave"] = makeInt(static_cast<int>(waves.size()));
    plist["ArrPath"] = Value(std::move(arrPath));
    plist["ArrBridge"] = Value(std::move(arrBridge));
    plist["ArrBuildable"] = Value(std::move(arrBuildable));
    plist["ArrObstacle"] = Value(std::move(arrObstacle));
    plist["ArrWeapon"] = Value(std::move(arrWeapon));
    const std::string folder = "Config/Map/Map" + m + "/";
    outputs_[folder + "map" + m + ".plist"] = Value(std::move(plist));
    for (size_t wv = 0; wv < waves.size(); ++wv) {
        ValueMap wave;
        wave["ArrTurn"] = Value(std::move(waves[wv]));
        std::string name = folder;
        name += "wave" + m + "_" + std::to_string(wv) + ".plist";
        outputs_[name] = Value(std::move(wave));
    }
    return errors_.size() == before;
}

// Carries on after a failure, so one file that cannot be written does not hold back the others;
// the result is false if any failed.
bool ContentCompiler::write(const std::string& resourcesDir) const
{
    bool ok = true;
    for (const auto& [name, value] : outputs_) {
        const fs::path target = fs::path(resourcesDir) / name;
        const std::string text = keel::PlistWriter::write(value);
        std::ifstream existing(target, std::ios::binary);
        if (existing) {
            std::ostringstream old;
            old << existing.rdbuf();
            // A file whose content is already right is left alone and keeps its modification time.
            if (old.str() == text) {
                continue;
            }
        }
        std::error_code ec;
        // The error code is not tested here: if the folder does not exist, opening the temporary
        // file fails and the stream check reports it.
        fs::create_directories(target.parent_path(), ec);
        // The text goes to a file beside the target and is then renamed over it, so the target is
        // not seen half written. Being in the same folder keeps the rename within one file system.
        const fs::path temp = target.string() + ".tmp";
        {
            // The enclosing braces close the stream before the rename, which flushes the text and
            // lets go of the file; Windows can refuse to rename a file that is still open.
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << text;
            if (!out) {
                ok = false;
                continue;
            }
        }
        fs::rename(temp, target, ec);
        ok = ok && !ec;
    }
    return ok;
}

}  // namespace halyard::tools
