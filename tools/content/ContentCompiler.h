// Turns the designer's configuration sources (content/config/*.txt, content/maps/map*.txt) into
// the game's configuration property lists. The sources are line-based text with "#" comments;
// their grammar is described at the top of each source file. The output is deterministic: the
// same sources give the same bytes. Mistakes in a source are reported as "file:line: message"
// and make the run fail; nothing is written then.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/Value.h"

namespace halyard::tools {

class ContentCompiler {
public:
    // Reads every source below `contentDir`. False when any of them has a mistake (see errors()).
    bool load(const std::string& contentDir);
    // The property lists by file name relative to the content folder ("Config/Enemy/Enemy0.plist").
    const std::map<std::string, keel::Value>& outputs() const { return outputs_; }
    const std::vector<std::string>& errors() const { return errors_; }

    // Writes every output below `resourcesDir`, replacing a file only when its bytes change.
    bool write(const std::string& resourcesDir) const;

private:
    struct Line {
        std::string file;
        int number = 0;
        std::string text;
    };

    bool loadTowers(const std::string& path);
    bool loadEnemies(const std::string& path);
    bool loadMap(const std::string& path, int index);
    std::vector<Line> readLines(const std::string& path);
    void error(const Line& line, const std::string& message);

    std::map<std::string, int> towerKinds_;  // name → kind
    std::map<std::string, int> enemyKinds_;  // name → kind
    std::map<std::string, keel::Value> outputs_;
    std::vector<std::string> errors_;
};

}  // namespace halyard::tools
