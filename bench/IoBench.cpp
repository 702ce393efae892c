// Cost of reading property lists (a map-sized list of waypoints, parse only and through Files),
// of writing one back, and of the durable settings store: a committed write (fsync included)
// and a read.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "io/Files.h"
#include "io/KeyValueStore.h"
#include "io/PlistReader.h"
#include "io/PlistWriter.h"

namespace {

// About what a large map file holds: paths of waypoints, rectangles and obstacles.
keel::Value mapLike(int paths, int waypoints)
{
    keel::ValueVector arrPath;
    for (int p = 0; p < paths; ++p) {
        keel::ValueVector path;
        for (int w = 0; w < waypoints; ++w) {
            // X is a real number while Y and Width are integers, so both number kinds are written
            // and parsed. Path 2, waypoint 9 gives X 13.5 and Y 20 + 2 = 22.
            path.emplace_back(keel::ValueMap{
                {"X", keel::Value(w * 1.5)}, {"Y", keel::Value(p * 10 + w % 7)}, {"Width", keel::Value(3)}});
        }
        arrPath.emplace_back(std::move(path));
    }
    return keel::Value(keel::ValueMap{{"ArrPath", keel::Value(std::move(arrPath))},
                                      {"ImgMesh", keel::Value("Map/mesh3.png")},
                                      {"NumWave", keel::Value(12)}});
}

std::string tempDir()
{
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array rather
    // than a pointer to a literal.
    char pattern[] = "/tmp/halyard-bench-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    // Copied into a string because dir points into the local array. The trailing slash lets
    // callers append a file name directly.
    return dir != nullptr ? std::string(dir) + "/" : std::string("/tmp/");
}

void BM_PlistParse(benchmark::State& state)
{
    // Built before the loop so that only parsing is timed. The argument counts paths of 100
    // waypoints: 10 gives 1000 waypoints.
    const std::string text = keel::PlistWriter::write(mapLike(static_cast<int>(state.range(0)), 100));
    for (auto _ : state) {
        keel::Value root = keel::PlistReader::parse(text, "bench");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_PlistParse)->Arg(1)->Arg(10)->Arg(100);

void BM_PlistReadValueMapFromFile(benchmark::State& state)
{
    const std::string dir = tempDir();
    keel::Files* files = keel::Files::getInstance();
    files->setSearchPaths({dir});
    keel::PlistWriter::writeToFile(mapLike(10, 100), dir + "map.plist");
    for (auto _ : state) {
        keel::ValueMap map = files->readValueMap("map.plist");
        benchmark::DoNotOptimize(map);
    }
    // Files is a shared instance, so it is reset before the folder its search path names is
    // deleted.
    files->reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlistReadValueMapFromFile);

void BM_PlistWrite(benchmark::State& state)
{
    const keel::Value value = mapLike(10, 100);
    for (auto _ : state) {
        std::string text = keel::PlistWriter::write(value);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_PlistWrite);

void BM_StoreDurableWrite(benchmark::State& state)
{
    // The inner scope destroys the store before remove_all deletes the folder holding its
    // database.
    const std::string dir = tempDir();
    {
        keel::KeyValueStore store(dir + "bench.sqlite");
        int i = 0;
        for (auto _ : state) {
            // The keys cycle through 20 names, so the store stops growing while the value still
            // changes: write 20 goes to Score0 again, replacing 0 with 20. Building the key string
            // is part of the measured time.
            benchmark::DoNotOptimize(store.setInt("Score" + std::to_string(i % 20), i));
            ++i;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreDurableWrite)->Unit(benchmark::kMicrosecond);

void BM_StoreRead(benchmark::State& state)
{
    const std::string dir = tempDir();
    {
        keel::KeyValueStore store(dir + "bench.sqlite");
        // Filled before timing so that every read finds its key: read 23 asks for Score3, which
        // holds 3.
        for (int i = 0; i < 20; ++i) {
            store.setInt("Score" + std::to_string(i), i);
        }
        int i = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(store.getInt("Score" + std::to_string(i % 20)));
            ++i;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreRead);

}  // namespace

BENCHMARK_MAIN();
