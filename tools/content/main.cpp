// halyard_content <content dir> <resources dir>: compiles the configuration sources into the
// game's property lists. Exit status 1 and one line per mistake when a source is wrong.
#include <cstdio>

#include "ContentCompiler.h"
#include "core/Log.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <content dir> <resources dir>\n", argv[0]);
        return 2;
    }
    halyard::tools::ContentCompiler compiler;
    if (!compiler.load(argv[1])) {
        for (const std::string& e : compiler.errors()) {
            std::fprintf(stderr, "%s\n", e.c_str());
        }
        return 1;
    }
    if (!compiler.write(argv[2])) {
        std::fprintf(stderr, "%s: cannot write the property lists\n", argv[2]);
        return 1;
    }
    return 0;
}
