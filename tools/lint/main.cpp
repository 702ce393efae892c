// halyard_lint <resources dir> [<code dir>...] [--manifest <pictures.txt>]: checks the generated
// content, that every content name written in the code under the code folders exists, and,
// given the art manifest, every picture, sheet and font name of the code and the configuration
// and every picture of the manifest; prints one line per violation ("<file>: <key>:
// <message>") and exits 1 when there is any.
#include <cstdio>
#include <string>
#include <vector>

#include "ContentLint.h"
#include "PictureLint.h"
#include "core/Log.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <resources dir> [<code dir>...] [--manifest <pictures.txt>]\n", argv[0]);
        return 2;
    }
    keel::setLogEcho(false);
    std::vector<std::string> codeFolders;
    std::string manifest;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--manifest" && i + 1 < argc) {
            manifest = argv[++i];
        } else {
            codeFolders.emplace_back(argv[i]);
        }
    }
    halyard::tools::ContentLint lint(argv[1]);
    lint.setCodeFolders(codeFolders);
    auto violations = lint.run();
    if (!manifest.empty()) {
        halyard::tools::PictureLint pictures(argv[1], codeFolders, manifest);
        const auto more = pictures.run();
        violations.insert(violations.end(), more.begin(), more.end());
    }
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
