// Checks that every picture, sheet and font the game reads by name is there: the names the
// configuration gives (tower, enemy, map, bridge and obstacle pictures), the names written in
// the game's code (whole names, and the families the code composes from a prefix, such as
// "GUI/GUIHome/" + map + ".png"), and every picture of the art manifest at its listed size in
// its listed sheet. A name is provided by a frame of any sheet in PackContent/ or by a file of
// the resources; an enemy's frames must be in that kind's own sheet, which is what the battle
// loads. Violations read "<file>: <key or name>: <message>".
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace halyard::tools {

class PictureLint {
public:
    // The code under `codeFolders` and the art manifest at `manifestPath` are read.
    PictureLint(std::string resourcesDir, std::vector<std::string> codeFolders, std::string manifestPath);

    std::vector<std::string> run();

private:
    struct Frame {
        std::string sheet;
        int width = 0;
        int height = 0;
    };

    void collectProvided();
    void checkConfiguration();
    void checkCode();
    void checkManifest();
    // True when a sheet frame or a file of that name exists.
    bool provided(const std::string& name) const;
    void report(const std::string& file, const std::string& key, const std::string& message);

    std::string resourcesDir_;
    std::vector<std::string> codeFolders_;
    std::string manifestPath_;
    std::map<std::string, Frame> frames_;  // frame name → its sheet and size
    std::set<std::string> files_;          // every file, relative to the resources
    std::vector<std::string> violations_;
};

}  // namespace halyard::tools
