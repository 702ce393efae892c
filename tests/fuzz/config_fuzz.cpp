// Configuration property lists from arbitrary bytes: whatever the file holds, building a tower,
// an enemy, a map and a wave from it never crashes, and the records it gives answer their
// questions (the placement test above all) without misbehaving.
#include <cstddef>
#include <cstdint>

#include "Data/DataManager.h"
#include "core/Log.h"
#include "core/Value.h"
#include "io/PlistReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        keel::setLogEcho(false);
        return true;
    }();
    (void)quiet;
    const keel::Value root = keel::PlistReader::parse(reinterpret_cast<const char*>(data), size, "fuzz.plist");
    if (root.getType() != keel::Value::Type::MAP) {
        return 0;
    }
    const keel::ValueMap& dict = root.asValueMap();
    if (const keel::Ref<DataTower> tower = DataManager::buildDataTower(1, 0, dict, "fuzz.plist")) {
        volatile float s = tower->getSize() + tower->getRange();
        (void)s;
    }
    const keel::Ref<DataEnemy> enemy = DataManager::buildDataEnemy(7, dict, "fuzz.plist");
    volatile float health = enemy->getHealth(false) + enemy->getHealth(true);
    (void)health;
    if (const keel::Ref<DataMap> map = DataManager::buildDataMap(3, dict, "fuzz.plist")) {
        for (const keel::Ref<DataPath>& path : map->getListPath()) {
            for (const keel::Ref<DataDestination>& d : path->getListDestination()) {
                volatile bool b = map->isBuildableCircle({d.get()->getX(), d.get()->getY()}, 1.6F);
                (void)b;
            }
        }
        for (const keel::Ref<DataObstacle>& o : map->getListObstacle()) {
            volatile bool b = map->isBuildableCircle({o->getX(), o->getY()}, static_cast<float>(map->getHealth() % 7));
            (void)b;
        }
    }
    const keel::Ref<DataWave> wave = DataManager::buildDataWave(3, 0, dict, "fuzz.plist");
    size_t packs = 0;
    for (const keel::Ref<DataTurn>& turn : wave->getListTurn()) {
        packs += turn->getListPack().size();
    }
    volatile size_t sink = packs;
    (void)sink;
    return 0;
}
