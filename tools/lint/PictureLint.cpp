/*
 * Indexes what the resources provide, then looks up in that index each name the configuration, the
 * code and the art manifest ask for. The walk over the resources fills one set of relative file
 * paths and one map from frame name to sheet and size. The three checks after it only read these
 * two, so the index has to be complete before the first of them starts. Violations pile up in one
 * list in the order of the checks, and a failed lookup does not stop the run.
 */
#include "PictureLint.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CodeNames.h"
#include "Manifest.h"
#include "core/Value.h"
#include "io/Files.h"

namespace fs = std::filesystem;

namespace halyard::tools {

namespace {

// These counts are ranges from 0: towers run from Tower0_0 to Tower5_4, which makes 30 lists, and
// maps from Map0 to Map19. A kind, level or map added beyond them is not checked until its count
// is raised.
constexpr int TOWER_KINDS = 6;
constexpr int TOWER_LEVELS = 5;
constexpr int MAP_COUNT = 20;

bool endsWith(const std::string& s, const std::string& tail)
{
    // The size test must come first: with a shorter s the unsigned subtraction would wrap and
    // compare would throw for a position past the end.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool startsWith(const std::string& s, const std::string& head)
{
    // compare clamps the length to what s holds, so an s shorter than the head is simply unequal
    // and needs no size test.
    return s.compare(0, head.size(), head) == 0;
}

// Names the code composes: a prefix written in the code, the numbers put after it, and the
// endings. Only families whose prefix the code really writes are checked.
struct Family {
    const char* prefix;
    int first;
    // Inclusive: 0 to 19 stands for twenty numbers.
    int last;
    std::vector<const char*> endings;
};

const std::vector<Family>& families()
{
    // Each number is combined with each ending, so "GUI/GUIHome/" stands for 40 names, from
    // "GUI/GUIHome/0.png" and "GUI/GUIHome/0_.png" up to number 19.
    static const std::vector<Family> list = {
        {"GUI/GUIControl/BtnTower", 0, 5, {".png"}},
        {"GUI/GUIHome/", 0, 19, {".png", "_.png"}},
        {"GUI/GUIHome/select_", 0, 7, {".png"}},
        {"GUI/GUIHome/star_", 0, 3, {".png"}},
        {"GUI/GUIWin/circle_", 0, 4, {".png"}},
        {"GUI/GUIWin/misson_complete_", 0, 4, {".png"}},
        {"GUI/GUIMapInfo/btn_play_", 0, 1, {".png"}},
        {"Map/MiniMap/map_mini_", 0, 19, {".jpg"}},
        {"PackContent/Enemy", 0, 11, {".plist", ".pvr.ccz"}},
    };
    return list;
}

// A picture, sheet or font name (not configuration, particles, sounds or headers; not a
// bare ending that the code appends; not a picture the game itself writes while it runs).
bool isPictureName(const std::string& s)
{
    // The exclusions come before the endings because many excluded names would match them:
    // "Particle/Snow_Effect.plist" ends like a sheet, and a bare ".png" ends like a picture.
    if (startsWith(s, "Config/") || startsWith(s, "Particle/") || startsWith(s, "Audio/") || startsWith(s, ".") ||
        s == "Node.png") {
        return false;
    }
    // A ".txt" counts as a font only under "fonts/"; elsewhere it is left alone.
    return endsWith(s, ".png") || endsWith(s, ".jpg") || endsWith(s, ".plist") || endsWith(s, ".pvr.ccz") ||
           endsWith(s, ".fnt") || (startsWith(s, "fonts/") && endsWith(s, ".txt"));
}

// An absent key gives the same empty string as an empty value, and the configuration checks skip
// both: a picture that is not named is no violation.
std::string text(const keel::ValueMap& map, const char* key)
{
    const auto it = map.find(key);
    return it == map.end() ? std::string() : it->second.asString();
}

}  // namespace

PictureLint::PictureLint(std::string resourcesDir, std::vector<std::string> codeFolders, std::string manifestPath)
    : resourcesDir_(std::move(resourcesDir)),
      codeFolders_(std::move(codeFolders)),
      manifestPath_(std::move(manifestPath))
{}

void PictureLint::report(const std::string& file, const std::string& key, const std::string& message)
{
    violations_.push_back(file + ": " + key + ": " + message);
}

bool PictureLint::provided(const std::string& name) const
{
    // The match is exact, including folder and letter case. A frame goes by its bare key in the
    // sheet, a file by its path from the resources folder.
    return frames_.count(name) != 0 || files_.count(name) != 0;
}

std::vector<std::string> PictureLint::run()
{
    violations_.clear();
    // The lists are read below by relative names such as "Config/Tower/Tower0_0.plist", so the
    // engine's search has to point at this folder first. The setting belongs to the shared Files
    // instance and stays after the run.
    keel::Files::getInstance()->setSearchPaths({resourcesDir_});
    // Must precede the checks: with frames_ and files_ still empty, every name they look up would
    // be reported.
    collectProvided();
    checkConfiguration();
    checkCode();
    checkManifest();
    return violations_;
}

void PictureLint::collectProvided()
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(resourcesDir_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file()) {
            // generic_string writes forward slashes on every platform, which is how the names in
            // the code and the configuration are written.
            files_.insert(fs::relative(it->path(), resourcesDir_).generic_string());
        }
    }
    for (const std::string& file : files_) {
        if (!startsWith(file, "PackContent/") || !endsWith(file, ".plist")) {
            continue;
        }
        // Drops the six characters of ".plist": "PackContent/Enemy3.plist" becomes
        // "PackContent/Enemy3", the form in which the enemy and manifest checks compare sheets.
        const std::string sheet = file.substr(0, file.size() - 6);
        const keel::ValueMap plist = keel::Files::getInstance()->readValueMap(file);
        const auto frames = plist.find("frames");
        const auto metadata = plist.find("metadata");
        if (frames == plist.end() || frames->second.getType() != keel::Value::Type::MAP) {
            report(file, "frames", "a sheet without frames");
            continue;
        }
        // Missing metadata or a missing key leaves the texture empty, which the next test reports
        // like a wrong name. The frames are still indexed after that, so one bad texture name does
        // not make each picture of the sheet look absent.
        const std::string texture =
            metadata == plist.end() ? std::string() : text(metadata->second.asValueMap(), "textureFileName");
        if (texture.empty() || files_.count("PackContent/" + texture) == 0) {
            report(file, "metadata.textureFileName", "names \"" + texture + "\", which is not beside the sheet");
        }
        for (const auto& [name, entry] : frames->second.asValueMap()) {
            Frame f;
            f.sheet = sheet;
            // Reads one character, a number, one character, a number: "{64,48}" gives width 64 and
            // height 48. A frame without a size stays 0 by 0, which matters only to the manifest's
            // size check.
            std::istringstream in(text(entry.asValueMap(), "sourceSize"));
            char c = 0;
            in >> c >> f.width >> c >> f.height;
            // Frame names share one map across the sheets, so a name present in two sheets keeps
            // the one read last, in the sorted order of files_.
            frames_[name] = f;
        }
    }
}

void PictureLint::checkConfiguration()
{
    keel::Files* files = keel::Files::getInstance();
    for (int kind = 0; kind < TOWER_KINDS; ++kind) {
        for (int level = 0; level < TOWER_LEVELS; ++level) {
            const std::string file =
                "Config/Tower/Tower" + std::to_string(kind) + "_" + std::to_string(level) + ".plist";
            const keel::ValueMap tower = files->readValueMap(file);
            for (const char* key : {"Img", "ImgFloor", "BulletImg"}) {
                const std::string name = text(tower, key);
                if (!name.empty() && !provided(name)) {
                    report(file, key, "\"" + name + "\": no sheet frame or file provides it");
                }
            }
        }
    }
    // Enemy kinds are taken from the files found, not from a fixed count, so a new enemy list is
    // checked without a change here.
    for (const std::string& file : files_) {
        if (!startsWith(file, "Config/Enemy/Enemy") || !endsWith(file, ".plist")) {
            continue;
        }
        // 18 is the length of "Config/Enemy/Enemy" and 6 that of ".plist":
        // "Config/Enemy/Enemy3.plist" has 25 characters, which leaves 1, the "3".
        const std::string kind = file.substr(18, file.size() - 18 - 6);
        const std::string sheet = "PackContent/Enemy" + kind;
        const keel::ValueMap enemy = files->readValueMap(file);
        const auto frames = enemy.find("NumFrame");
        // Without "NumFrame" the count is 0 and no frame is looked for.
        const int count = frames == enemy.end() ? 0 : frames->second.asInt();
        for (int i = 0; i < count; ++i) {
            const std::string name = text(enemy, "Img") + std::to_string(i) + ".png";
            const auto f = frames_.find(name);
            // Being provided somewhere is not enough here, so the sheet is compared too: a frame
            // that sits in another kind's sheet is reported as well.
            if (f == frames_.end() || f->second.sheet != sheet) {
                report(file, "Img",
                       "\"" + name + "\": frame " + std::to_string(i) + " of " + std::to_string(count) + " is not in " +
                           sheet + ".plist");
            }
        }
    }
    for (int map = 0; map < MAP_COUNT; ++map) {
        const std::string m = std::to_string(map);
        const std::string file = "Config/Map/Map" + m + "/map" + m + ".plist";
        const keel::ValueMap data = files->readValueMap(file);
        for (const char* key : {"ImgGround", "ImgMesh"}) {
            const std::string name = text(data, key);
            // Loaded before the battle as a texture file, so a sheet frame will not do.
            if (!name.empty() && files_.count(name) == 0) {
                report(file, key, "\"" + name + "\": no file provides it");
            }
        }
        for (const char* list : {"ArrBridge", "ArrObstacle"}) {
            const auto it = data.find(list);
            if (it == data.end()) {
                continue;
            }
            const keel::ValueVector& items = it->second.asValueVector();
            for (size_t i = 0; i < items.size(); ++i) {
                const std::string name = text(items[i].asValueMap(), "Img");
                if (!name.empty() && !provided(name)) {
                    // The key carries the item's index, as in "ArrObstacle[2].Img", because the
                    // items of a list share the same key.
                    report(file, std::string(list) + "[" + std::to_string(i) + "].Img",
                           "\"" + name + "\": no sheet frame or file provides it");
                }
            }
        }
    }
}

void PictureLint::checkCode()
{
    std::set<std::pair<std::string, std::string>> seen;  // (file, name): one report per file
    for (const CodeNames::Name& literal : CodeNames::collect(codeFolders_)) {
        const std::string& name = literal.text;
        const std::string where = literal.file + ":" + std::to_string(literal.line);
        // Only the first occurrence collected from a file is checked, and its line is the one
        // reported. The same name in another file is checked again.
        if (!seen.insert({literal.file, name}).second) {
            continue;
        }
        if (isPictureName(name)) {
            if (!provided(name)) {
                report(where, "\"" + name + "\"", "no sheet frame or file provides it");
            } else if (endsWith(name, ".fnt") || endsWith(name, ".txt")) {
                // A font needs its page too: "page id=0 file=..." beside it.
                std::ifstream font(fs::path(resourcesDir_) / name);
                std::string line;
                while (std::getline(font, line)) {
                    const size_t at = line.find("file=\"");
                    if (line.rfind("page ", 0) == 0 && at != std::string::npos) {
                        // The page is named relative to the font: "fonts/a.fnt" with file="a.png"
                        // gives "fonts/a.png". For a font without a folder rfind returns npos, and
                        // adding 1 wraps it to 0, so the folder part is empty. The 6 skips the
                        // characters of file=".
                        const std::string page =
                            name.substr(0, name.rfind('/') + 1) + line.substr(at + 6, line.find('"', at + 6) - at - 6);
                        if (files_.count(page) == 0) {
                            report(where, "\"" + name + "\"", "its page \"" + page + "\" is missing");
                        }
                    }
                }
            }
            continue;
        }
        for (const Family& family : families()) {
            // The whole literal must equal the prefix, so longer names that merely begin with it
            // are not expanded.
            if (name != family.prefix) {
                continue;
            }
            for (int i = family.first; i <= family.last; ++i) {
                for (const char* ending : family.endings) {
                    const std::string composed = name + std::to_string(i) + ending;
                    if (!provided(composed)) {
                        report(where, "\"" + name + "\" + " + std::to_string(i) + " + \"" + ending + "\"",
                               "\"" + composed + "\": no sheet frame or file provides it");
                    }
                }
            }
        }
    }
}

void PictureLint::checkManifest()
{
    Manifest manifest;
    if (!manifest.load(manifestPath_)) {
        // The loader's errors are taken over as they stand, and no entry is compared after a
        // failed load.
        for (const std::string& e : manifest.errors()) {
            violations_.push_back(e);
        }
        return;
    }
    for (const ManifestEntry& e : manifest.entries()) {
        const std::string where = manifestPath_.substr(manifestPath_.rfind('/') + 1) + ":" + std::to_string(e.line);
        // An entry without a sheet is a file of its own: only its presence is checked, not its
        // size.
        if (e.sheet.empty()) {
            if (files_.count(e.name) == 0) {
                report(where, e.name, "the file is not in the resources");
            }
            continue;
        }
        const auto f = frames_.find(e.name);
        // The tests go from presence to sheet to size, so an entry yields at most one report, the
        // most basic one. The size is compared only once the frame is known to be in the listed
        // sheet.
        if (f == frames_.end()) {
            report(where, e.name, "no frame of that name in " + e.sheet + ".plist");
        } else if (f->second.sheet != e.sheet) {
            report(where, e.name, "is in " + f->second.sheet + ".plist, not in " + e.sheet + ".plist");
        } else if (f->second.width != e.width || f->second.height != e.height) {
            report(where, e.name,
                   "is " + std::to_string(f->second.width) + "x" + std::to_string(f->second.height) + ", not " +
                       std::to_string(e.width) + "x" + std::to_string(e.height));
        }
    }
}

}  // namespace halyard::tools
