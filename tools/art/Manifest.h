// The list of every picture of the game (content/art/pictures.txt): name, pixel size, the sheet
// that holds it (or none for a file of its own), the recipe that draws it and the recipe's
// parameters. Lines with ranges ("{i=0..19}") are expanded here, so every entry is one picture.
// A line that cannot be read is reported as "<file>:<line>: <what is wrong>" and the load
// fails; the entries are then not to be used. Shared by the drawing tool and the lint.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace halyard::tools {

struct ManifestEntry {
    std::string name;  // "GUI/GUIControl/BtnPlay.png"
    int width = 0;     // pixels
    int height = 0;
    std::string sheet;  // "PackContent/Graphic", or empty for a file of its own
    std::string recipe;
    std::map<std::string, std::string> params;
    int line = 0;  // where it was written, for messages

    // The parameter, or `fallback` when the line does not give it.
    std::string text(const std::string& key, const std::string& fallback = "") const;
    // A parameter as a label: underscores become spaces.
    std::string label(const std::string& key, const std::string& fallback = "") const;
    int integer(const std::string& key, int fallback = 0) const;
    // "a,b,c" as numbers; empty when absent or not numbers.
    std::vector<float> numbers(const std::string& key) const;
};

class Manifest {
public:
    static constexpr int MAX_SIDE = 4096;

    // Reads the manifest. False when any line is wrong; errors() says which and why.
    bool load(const std::string& path);
    // Reads manifest text directly (`file` names it in messages).
    bool parse(const std::string& text, const std::string& file);

    const std::vector<ManifestEntry>& entries() const { return entries_; }
    const std::vector<std::string>& errors() const { return errors_; }
    // The entry of that name, or null.
    const ManifestEntry* find(const std::string& name) const;
    // The sheets in the order they first appear.
    std::vector<std::string> sheets() const;

private:
    void error(int line, const std::string& message);

    std::string file_;
    std::vector<ManifestEntry> entries_;
    std::map<std::string, size_t> byName_;
    std::vector<std::string> errors_;
};

}  // namespace halyard::tools
