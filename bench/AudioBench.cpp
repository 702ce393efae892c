// Cost of playing sound effects through SDL2_mixer (on SDL's dummy driver): a plain effect, a
// pitched effect whose resampled copy is cached, and the first play at a new pitch, which pays
// for resampling the whole effect (a 1 s, 44.1 kHz stereo effect here).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "audio/AudioEngine.h"
#include "audio/SdlMixerAudioBackend.h"
#include "io/Files.h"

namespace {

// A 1 s, 44.1 kHz stereo 16-bit tone in a WAV file; returns its folder.
std::string writeEffect()
{
    static const std::string folder = [] {
        char path[] = "/tmp/keel-audio-bench-XXXXXX";
        if (mkdtemp(path) == nullptr) {
            return std::string();
        }
        const std::string file = std::string(path) + "/effect.wav";
        std::FILE* out = std::fopen(file.c_str(), "wb");
        const uint32_t frames = 44100;
        const uint32_t dataBytes = frames * 4;
        auto u32 = [out](uint32_t v) { std::fwrite(&v, 4, 1, out); };
        auto u16 = [out](uint16_t v) { std::fwrite(&v, 2, 1, out); };
        std::fwrite("RIFF", 1, 4, out);
        u32(36 + dataBytes);
        std::fwrite("WAVEfmt ", 1, 8, out);
        u32(16);
        u16(1);
        u16(2);
        u32(44100);
        u32(44100 * 4);
        u16(4);
        u16(16);
        std::fwrite("data", 1, 4, out);
        u32(dataBytes);
        for (uint32_t i = 0; i < frames; ++i) {
            const auto s = static_cast<int16_t>(8000.0 * std::sin(i * 0.0627));
            std::fwrite(&s, 2, 1, out);
            std::fwrite(&s, 2, 1, out);
        }
        std::fclose(out);
        return std::string(path) + "/";
    }();
    return folder;
}

keel::AudioEngine* openMixer(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    keel::Files::getInstance()->setSearchPaths({writeEffect()});
    keel::AudioEngine* engine = keel::AudioEngine::getInstance();
    if (std::string(engine->getBackend()->getName()) != "sdl2_mixer") {
        state.SkipWithError("no mixer");
        return nullptr;
    }
    engine->preloadEffect("effect.wav");
    return engine;
}

void BM_PlayEffect(benchmark::State& state)
{
    keel::AudioEngine* engine = openMixer(state);
    if (engine == nullptr) {
        return;
    }
    const float pitch = static_cast<float>(state.range(0)) / 100.0F;
    for (auto _ : state) {
        const unsigned id = engine->playEffect("effect.wav", false, pitch);
        engine->stopEffect(id);
    }
}
BENCHMARK(BM_PlayEffect)->Arg(100)->Arg(150);

void BM_PlayEffectAtNewPitch(benchmark::State& state)
{
    keel::AudioEngine* engine = openMixer(state);
    if (engine == nullptr) {
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // Unloading between plays drops the cached copies, so every timed play resamples.
        const float pitch = 0.5F + static_cast<float>(step++ % 50) * 0.01F;
        state.PauseTiming();
        engine->unloadEffect("effect.wav");
        engine->preloadEffect("effect.wav");
        state.ResumeTiming();
        const unsigned id = engine->playEffect("effect.wav", false, pitch);
        engine->stopEffect(id);
    }
}
BENCHMARK(BM_PlayEffectAtNewPitch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
