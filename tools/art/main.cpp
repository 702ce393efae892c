// halyard_art <content dir> <resources dir> --key <k0,k1,k2,k3> --fonts <bold.ttf> <regular.ttf>
//             (--part <i>/<n> [--digest <file>] | --contact <out.png> [--only <text> [--zoom <z>]])
// Draws part i of n of the game's pictures (content/art/pictures.txt) into the resources, or
// writes the contact sheet of everything the resources hold (with --only, of the pictures
// whose names contain the text, enlarged z times: 4 unless given). With --digest, a part whose
// inputs (the tool itself, the art sources, the fonts, the generated configuration, the key)
// hash to what the file holds from the last run, and whose files are all there, is not drawn
// again: a rebuild of the engine that leaves the tool's code as it was redraws nothing. Any mistake in a source is
// printed as "<file>:<line>: <what>" and nothing is written; the exit code is then 1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ArtBuild.h"
#include "Canvas.h"
#include "core/Log.h"

int main(int argc, char** argv)
{
    if (argc < 9) {
        std::fprintf(stderr,
                     "usage: %s <content dir> <resources dir> --key <k0,k1,k2,k3> --fonts <bold.ttf> <regular.ttf> "
                     "(--part <i>/<n> [--digest <file>] | --contact <out.png> [--only <text> [--zoom <z>]])\n",
                     argv[0]);
        return 2;
    }
    keel::setLogEcho(true);
    const std::string content = argv[1];
    const std::string resources = argv[2];
    std::string keyText;
    std::string bold;
    std::string regular;
    std::string part;
    std::string contact;
    std::string only;
    std::string digestFile;
    double zoom = 4.0;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--key" && i + 1 < argc) {
            keyText = argv[++i];
        } else if (arg == "--fonts" && i + 2 < argc) {
            bold = argv[++i];
            regular = argv[++i];
        } else if (arg == "--part" && i + 1 < argc) {
            part = argv[++i];
        } else if (arg == "--contact" && i + 1 < argc) {
            contact = argv[++i];
        } else if (arg == "--digest" && i + 1 < argc) {
            digestFile = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--zoom" && i + 1 < argc) {
            zoom = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "halyard_art: unknown argument \"%s\"\n", arg.c_str());
            return 2;
        }
    }
    const auto key = halyard::tools::parseKey(keyText);
    if (!key) {
        std::fprintf(stderr, "halyard_art: the key \"%s\" is not four 32-bit numbers\n", keyText.c_str());
        return 2;
    }
    if (!halyard::tools::Fonts::init(bold, regular)) {
        std::fprintf(stderr, "halyard_art: cannot open the fonts %s and %s\n", bold.c_str(), regular.c_str());
        return 2;
    }
    halyard::tools::ArtBuild build(content, resources, key);
    bool ok = build.load();
    if (ok && !contact.empty()) {
        ok = build.contactSheet(contact, only, zoom > 0 ? zoom : 4.0);
    } else if (ok) {
        const size_t slash = part.find('/');
        const int index = slash == std::string::npos ? -1 : std::atoi(part.substr(0, slash).c_str());
        const int parts = slash == std::string::npos ? 0 : std::atoi(part.substr(slash + 1).c_str());
        if (parts < 1 || index < 0 || index >= parts) {
            std::fprintf(stderr, "halyard_art: --part wants <i>/<n> with 0 <= i < n\n");
            return 2;
        }
        if (digestFile.empty()) {
            ok = build.run(index, parts);
        } else {
            std::vector<std::string> inputs = {"/proc/self/exe", content + "/art/pictures.txt",
                                               content + "/art/palette.txt", bold, regular};
            std::error_code error;
            std::vector<std::string> config;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(resources + "/Config", error)) {
                if (entry.is_regular_file()) {
                    config.push_back(entry.path().string());
                }
            }
            std::sort(config.begin(), config.end());
            inputs.insert(inputs.end(), config.begin(), config.end());
            bool drawn = false;
            ok = build.runIfChanged(index, parts, halyard::tools::inputDigest(inputs, keyText + "|" + part), digestFile,
                                    drawn);
        }
    }
    for (const std::string& e : build.errors()) {
        std::fprintf(stderr, "%s\n", e.c_str());
    }
    halyard::tools::Fonts::shutdown();
    return ok ? 0 : 1;
}
