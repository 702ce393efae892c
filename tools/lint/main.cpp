// halyard_lint <resources dir> [<code dir>...]: checks the generated content, and that every
// content name written in the code under the code folders exists; prints one line per
// violation ("<file>: <key>: <message>") and exits 1 when there is any.
#include <cstdio>
#include <string>
#include <vector>

#include "ContentLint.h"
#include "core/Log.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <resources dir> [<code dir>...]\n", argv[0]);
        return 2;
    }
    keel::setLogEcho(false);
    halyard::tools::ContentLint lint(argv[1]);
    lint.setCodeFolders(std::vector<std::string>(argv + 2, argv + argc));
    const auto violations = lint.run();
    for (const auto& v : violations) {
        std::printf("%s\n", v.c_str());
    }
    if (!violations.empty()) {
        std::printf("content lint: %zu violation(s)\n", violations.size());
        return 1;
    }
    std::printf("content lint: the content is sound\n");
    return 0;
}
