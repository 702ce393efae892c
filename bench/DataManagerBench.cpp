// Cost of the configuration getters once the records are cached (what the HUD, the towers and
// the upgrade panel pay every frame), of a first load from the generated property lists, and of
// the placement test.
#include <string>

#include <benchmark/benchmark.h>

#include "Data/DataManager.h"
#include "io/Files.h"

namespace {

#ifndef HALYARD_BENCH_RESOURCES
#define HALYARD_BENCH_RESOURCES "build/Resources"
#endif

void useResources()
{
    keel::Files::getInstance()->setSearchPaths({HALYARD_BENCH_RESOURCES});
}

void BM_CachedTower(benchmark::State& state)
{
    useResources();
    DataManager* data = DataManager::getInstance();
    if (data->getDataTower(3, 2) == nullptr) {
        state.SkipWithError("no generated configuration");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(data->getDataTower(3, 2));
    }
}
BENCHMARK(BM_CachedTower);

void BM_CachedMissingLevel(benchmark::State& state)
{
    // The upgrade panel asks for the level past the last every frame: a miss is not cached, so
    // this is a file-existence test each time.
    useResources();
    DataManager* data = DataManager::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(data->getDataTower(3, 5));
    }
}
BENCHMARK(BM_CachedMissingLevel);

void BM_CachedWave(benchmark::State& state)
{
    useResources();
    DataManager* data = DataManager::getInstance();
    data->getDataWave(12, 3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(data->getDataWave(12, 3));
    }
}
BENCHMARK(BM_CachedWave);

void BM_ParseMap(benchmark::State& state)
{
    // Parsing one map file, the bulk of a first request (paid once per map and process).
    useResources();
    const std::string file = DataManager::mapFileName(16);
    for (auto _ : state) {
        benchmark::DoNotOptimize(keel::Files::getInstance()->readPlist(file));
    }
}
BENCHMARK(BM_ParseMap);

void BM_IsBuildableCircle(benchmark::State& state)
{
    useResources();
    const DataMap* map = DataManager::getInstance()->getDataMap(4);
    if (map == nullptr) {
        state.SkipWithError("no generated configuration");
        return;
    }
    float x = 10.0F;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map->isBuildableCircle({x, 40.5F}, 1.6F));
        x = x > 110.0F ? 10.0F : x + 0.37F;
    }
}
BENCHMARK(BM_IsBuildableCircle);

}  // namespace

BENCHMARK_MAIN();
