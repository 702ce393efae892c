// Cost of reading the localisation file's text into its table: the shipped file, and one value
// of 1 MB made only of line-break escapes (which must take time in proportion to its size).
#include <fstream>
#include <iterator>
#include <string>

#include <benchmark/benchmark.h>

#include "Halyard/Utility/HLocalizedString.h"

namespace {

void BM_ParseShippedFile(benchmark::State& state)
{
    std::ifstream in(std::string(HALYARD_BENCH_RESOURCES) + "/Localized_en", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string found;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseLocalizedStrings(text, "MESSAGE_RATE", &found));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseShippedFile);

void BM_ParseEscapes(benchmark::State& state)
{
    std::string escapes;
    while (escapes.size() < static_cast<size_t>(state.range(0))) {
        escapes += "\\n";
    }
    const std::string text = "\"LONG\" = \"" + escapes + "\";\n";
    std::string found;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseLocalizedStrings(text, "LONG", &found));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseEscapes)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
