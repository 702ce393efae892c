// Turns the effect designer's sources (content/particles) into the game's particle files:
// one emitter property list "Particle/<Name>.plist" per "<Name>.txt" and one texture
// "Particle/<texture>.png" per line of "textures.txt", which the lists name beside them.
// The grammar is in content/particles/README.md. Every source is read and checked before
// anything is written: a mistake is reported as "file:line: reason" and nothing is written.
// The output is deterministic (the same sources give the same bytes).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ParticleTextures.h"
#include "core/Value.h"

namespace halyard::tools {

class ParticleCompiler {
public:
    // Reads every source in `sourceDir`. False when any has a mistake (see errors()).
    bool load(const std::string& sourceDir);
    // The files to write, by name relative to the resources folder ("Particle/Fire_Effect.plist").
    const std::map<std::string, std::string>& outputs() const { return outputs_; }
    const std::vector<std::string>& errors() const { return errors_; }

    // Writes every output below `resourcesDir` (through a temporary file, replacing a file only
    // when its bytes change) and removes files of "Particle/" that no source makes any more.
    // False, writing nothing, when nothing was loaded.
    bool write(const std::string& resourcesDir) const;

private:
    struct Line {
        std::string file;
        int number = 0;
        std::string key;
        std::string value;
    };

    bool loadTextures(const std::string& path);
    bool loadEffect(const std::string& path, const std::string& name);
    std::vector<Line> readLines(const std::string& path);
    void error(const Line& line, const std::string& message);

    std::map<std::string, ParticleTextures::Recipe> textures_;
    std::map<std::string, std::string> outputs_;
    std::vector<std::string> errors_;
};

}  // namespace halyard::tools
