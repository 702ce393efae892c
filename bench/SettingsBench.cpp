// What the spine's per-use services cost: a localised text once the table is filled (screens
// look texts up when they are shown), the grouped money text (the HUD writes it on every money
// change) and a typed settings read and write through the desktop's SQLite text store (the
// world map reads a score and stars per map; a win writes three values).
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "Halyard/Utility/HLocalizedString.h"
#include "Halyard/Utility/HUtility.h"
#include "Platform/CrossPlatform.h"
#include "io/Files.h"

namespace {

#ifndef HALYARD_BENCH_RESOURCES
#define HALYARD_BENCH_RESOURCES "build/Resources"
#endif

// A private writable folder for the settings store of this run.
void useTemporaryWritableDir()
{
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/halyard-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        dir = made != nullptr ? made : "/tmp";
        keel::Files::getInstance()->setWritableDir(dir);
    }
}

void BM_LocalizedLookup(benchmark::State& state)
{
    keel::Files::getInstance()->setSearchPaths({HALYARD_BENCH_RESOURCES});
    if (HLocalizedString("GAME_NAME_ANDROID", "") == "GAME_NAME_ANDROID") {
        state.SkipWithError("no generated Localized_en");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(HLocalizedString("MESSAGE_CONFIRM_EXIT_GAME", ""));
    }
}
BENCHMARK(BM_LocalizedLookup);

void BM_StandardizeNumber(benchmark::State& state)
{
    int value = 1234567;
    for (auto _ : state) {
        benchmark::DoNotOptimize(HUtility::standardizeNumber(value));
        value += 10;
    }
}
BENCHMARK(BM_StandardizeNumber);

void BM_SettingsRead(benchmark::State& state)
{
    useTemporaryWritableDir();
    CrossPlatform::setIntForKey("Score3", 17);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CrossPlatform::getIntForKey("Score3", 0));
    }
}
BENCHMARK(BM_SettingsRead);

// Every write is a committed, synced transaction: this is the price of never losing one.
void BM_SettingsWrite(benchmark::State& state)
{
    useTemporaryWritableDir();
    int value = 0;
    for (auto _ : state) {
        CrossPlatform::setIntForKey("Score3", ++value);
    }
}
BENCHMARK(BM_SettingsWrite)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
