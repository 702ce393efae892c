// The content names written in the game's source code: every string literal of the C++
// sources (.cpp, .h) under some folders, with the file and line it stands on, so the lint can
// check that each name the code reads exists. Comments and character literals are skipped;
// escapes are kept as written (content names have none). Adjacent literals are not joined.
#pragma once

#include <string>
#include <vector>

namespace halyard::tools {

class CodeNames {
public:
    struct Name {
        std::string text;
        std::string file;  // the folder's own name, then the path inside it ("Classes/Game/GameManager.cpp")
        int line = 0;
    };

    // Every literal under the folders (files in path order); `prefix`, when given, keeps only
    // the literals that start with it.
    static std::vector<Name> collect(const std::vector<std::string>& folders, const std::string& prefix = "");
    // The literals of one source text, with `file` as their file.
    static std::vector<Name> scan(const std::string& source, const std::string& file);
};

}  // namespace halyard::tools
