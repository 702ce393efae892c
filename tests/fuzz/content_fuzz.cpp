// The designer's configuration sources from arbitrary bytes, through the content compiler and
// into the game's records: the first byte picks the source the rest replaces ('t' the towers,
// 'e' the enemies, anything else a map), the other sources are the shipped ones. Compiling never
// crashes; what it accepts survives the property-list round trip the build and the game make,
// and the game builds its records from it without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "ContentCompiler.h"
#include "Data/DataManager.h"
#include "core/Log.h"
#include "io/PlistReader.h"
#include "io/PlistWriter.h"

namespace fs = std::filesystem;

namespace {

// A private copy of the shipped sources, made once; each input overwrites one file of it.
const std::string& contentCopy()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/halyard-content-fuzz-XXXXXX";
        const std::string made = ::mkdtemp(pattern) != nullptr ? pattern : "/tmp/halyard-content-fuzz";
        fs::create_directories(made + "/maps");
        fs::copy(std::string(HALYARD_SOURCE_DIR) + "/content/config", made + "/config", fs::copy_options::recursive);
        return made;
    }();
    return dir;
}

void restore(const std::string& relative)
{
    fs::copy_file(std::string(HALYARD_SOURCE_DIR) + "/content/" + relative, contentCopy() + "/" + relative,
                  fs::copy_options::overwrite_existing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (keel::setLogEcho(false), true);
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    const std::string dir = contentCopy();
    for (const char* shipped : {"config/towers.txt", "config/enemies.txt", "maps/map00.txt"}) {
        restore(shipped);
    }
    const char which = static_cast<char>(data[0]);
    const std::string relative = which == 't'   ? "config/towers.txt"
                                 : which == 'e' ? "config/enemies.txt"
                                                : "maps/map00.txt";
    std::ofstream(dir + "/" + relative, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

    halyard::tools::ContentCompiler compiler;
    const bool loaded = compiler.load(dir);
    for (const auto& [name, root] : compiler.outputs()) {
        const std::string text = keel::PlistWriter::write(root);
        const keel::Value back = keel::PlistReader::parse(text, name);
        if (loaded && back != root) {
            std::abort();  // the build would write what the game cannot read back
        }
        if (back.getType() != keel::Value::Type::MAP) {
            continue;
        }
        const keel::ValueMap& dict = back.asValueMap();
        if (name.find("/Map/") != std::string::npos && name.find("/map") != std::string::npos) {
            if (const keel::Ref<DataMap> map = DataManager::buildDataMap(0, dict, name)) {
                volatile bool b = map->isBuildableCircle({64.0F, 50.0F}, 2.0F);
                (void)b;
            }
        } else if (name.find("/wave") != std::string::npos) {
            DataManager::buildDataWave(0, 0, dict, name);
        } else if (name.find("Enemy") != std::string::npos) {
            DataManager::buildDataEnemy(0, dict, name);
        } else if (name.find("Tower") != std::string::npos) {
            DataManager::buildDataTower(0, 0, dict, name);
        }
    }
    return 0;
}
