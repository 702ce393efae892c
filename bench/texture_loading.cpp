// Frame times while the texture cache loads a batch of large pictures in the background: the
// main thread keeps stepping frames (a scene of moving sprites drawn off-screen by the
// software renderer) and must not stall while the worker reads and decodes.
//
//   texture_loading [google-benchmark flags]
// Counters: worst_frame_ms and mean_frame_ms over the frames of one batch, frames until
// the batch has arrived, and (for comparison) the same scene's frames with nothing loading.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "app/Application.h"
#include "app/Backend.h"
#include "core/Log.h"
#include "io/Files.h"
#include "render/ImageCodec.h"
#include "render/TextureCache.h"
#include "render/sdl/SdlRenderer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

constexpr int PICTURES = 8;
constexpr int SIDE = 2048;  // 16 MiB of pixels each
constexpr int SPRITES = 1000;

// The batch on disk: PNGs of noise-ish gradients (so they do not compress to nothing).
std::vector<std::string> writePictures()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "keel_texture_loading_bench";
    std::filesystem::create_directories(dir);
    std::vector<std::string> paths;
    // The fixed seed repeats the same noise whenever the whole batch is written anew.
    std::mt19937 random(7);
    for (int i = 0; i < PICTURES; ++i) {
        const std::string path = (dir / ("large_" + std::to_string(i) + ".png")).string();
        paths.push_back(path);
        // Pictures left by an earlier run are reused, so a change to SIDE or to the pattern shows
        // only once the old files are deleted.
        if (std::filesystem::exists(path)) {
            continue;
        }
        keel::Image image;
        image.width = SIDE;
        image.height = SIDE;
        image.rgba.resize(static_cast<size_t>(SIDE) * SIDE * 4U);
        // p steps over bytes, four to a pixel: p = 8196 is pixel 2049, so x = 1 and y = 1. The
        // casts wrap at 256, which repeats the gradients across the picture, and the mask keeps
        // the blue noise within 0 to 63.
        for (size_t p = 0; p < image.rgba.size(); p += 4) {
            const size_t x = (p / 4) % SIDE;
            const size_t y = (p / 4) / SIDE;
            image.rgba[p] = static_cast<uint8_t>(x + static_cast<size_t>(i) * 30U);
            image.rgba[p + 1] = static_cast<uint8_t>(y);
            image.rgba[p + 2] = static_cast<uint8_t>(random() & 0x3FU);
            image.rgba[p + 3] = 255;
        }
        keel::ImageCodec::savePng(image, path);
    }
    return paths;
}

class OffscreenBackend : public keel::Backend {
public:
    OffscreenBackend()
    {
        // SDL settles whether a renderer batches when it creates it, so this comes before
        // SDL_CreateSoftwareRenderer.
        keel::SdlRenderer::enableBatching();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<keel::SdlRenderer>(sdl_, true);
    }
    // Teardown runs against the order of creation: renderer_ was built on sdl_, and sdl_ draws
    // into surface_, so each goes before what it depends on.
    ~OffscreenBackend() override
    {
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    bool open(const std::string&, const keel::Size&) override { return true; }
    void pollEvents(keel::Application&) override {}
    void present(const keel::DrawList& list, keel::Application&) override
    {
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        renderer_->submit(list, 1.0F, 720.0F);
        // Nothing is shown on a screen, so the flush is what makes SDL carry out the queued
        // drawing here, inside the time that frame() measures.
        SDL_RenderFlush(sdl_);
    }
    // The clock stands still; frame() passes the time step to stepFrame itself.
    double now() const override { return 0.0; }
    bool isRealTime() const override { return false; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<keel::SdlRenderer> renderer_;
};

// The application is given a plain pointer to backend. The destructor resets the application
// before any member goes, and backend, declared first, is destroyed last.
struct Scene {
    OffscreenBackend backend;
    keel::Ref<keel::Scene> scene;
    std::vector<keel::Ref<keel::Sprite>> sprites;
    keel::Ref<keel::Texture> sheet;

    Scene()
    {
        keel::Application* app = keel::Application::getInstance();
        // Both benchmarks use the one application, so it is reset before this scene's backend and
        // nodes go in.
        app->reset();
        app->setBackend(&backend);
        keel::Image image;
        image.width = 32;
        image.height = 32;
        // The value fills alpha too, so the sprites are partly transparent (200 of 255).
        image.rgba.assign(32 * 32 * 4, 200);
        // All sprites share this texture, and the Ref held here keeps it alive when the benchmark
        // empties the texture cache.
        sheet = keel::Texture::create(image, "sprite");
        scene = keel::Scene::create();
        for (int i = 0; i < SPRITES; ++i) {
            keel::Ref<keel::Sprite> sprite = keel::Sprite::createWithTexture(sheet);
            scene->addChild(sprite);
            sprites.push_back(sprite);
        }
        app->runWithScene(scene);
    }
    ~Scene() { keel::Application::getInstance()->reset(); }

    // One frame: move every sprite, step the application; milliseconds it took.
    double frame(int index)
    {
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < sprites.size(); ++i) {
            // Each frame shifts a sprite by 3 in x and 2 in y, wrapping at 1280 and 720, so no
            // sprite keeps its position. Sprite 100 in frame 10 stands at 3730 % 1280 = 1170 and
            // 5320 % 720 = 280.
            sprites[i]->setPosition(static_cast<float>((i * 37 + static_cast<size_t>(index) * 3) % 1280),
                                    static_cast<float>((i * 53 + static_cast<size_t>(index) * 2) % 720));
        }
        keel::Application::getInstance()->stepFrame(1.0F / 60.0F);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
};

// The time reported for an iteration spans a whole batch, sleeps included; stalls of the main
// thread show in the counters, which add up only what frame() measured. The pictures are written
// before the loop, outside the timing.
void BM_FramesWhileLoading(benchmark::State& state)
{
    keel::setLogEcho(false);
    const std::vector<std::string> paths = writePictures();
    Scene scene;
    keel::TextureCache* cache = keel::TextureCache::getInstance();
    // worst, total and frames run on over all iterations, while framesPerBatch keeps the last
    // batch alone.
    double worst = 0.0;
    double total = 0.0;
    long frames = 0;
    long framesPerBatch = 0;
    for (auto _ : state) {
        // Emptied first, so that every iteration loads the pictures again instead of finding those
        // of the previous one.
        cache->removeAllTextures();
        int arrived = 0;
        for (const std::string& path : paths) {
            // The callback holds a reference to arrived, a plain int local to this iteration: it
            // must run on this thread, and the loop below must not end before all callbacks have
            // run.
            cache->loadAsync(path, [&arrived](keel::Texture*) { ++arrived; });
        }
        long batchFrames = 0;
        while (arrived < PICTURES) {
            const double ms = scene.frame(static_cast<int>(frames));
            worst = std::max(worst, ms);
            total += ms;
            ++frames;
            ++batchFrames;
            // Frames come at 60 Hz: leave the rest of each interval to the worker.
            const double rest = 1000.0 / 60.0 - ms;
            // A 4 ms frame leaves 12.67 ms, cut to a 12 ms sleep. A 20 ms frame leaves a negative
            // rest, which must not reach the unsigned cast.
            if (rest > 0.0) {
                SDL_Delay(static_cast<Uint32>(rest));
            }
        }
        framesPerBatch = batchFrames;
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = frames > 0 ? total / static_cast<double>(frames) : 0.0;
    state.counters["frames_per_batch"] = static_cast<double>(framesPerBatch);
}

// The baseline: one frame per iteration with no sleep between, so the reported time is that of a
// frame.
void BM_FramesIdle(benchmark::State& state)
{
    keel::setLogEcho(false);
    Scene scene;
    double worst = 0.0;
    double total = 0.0;
    long frames = 0;
    for (auto _ : state) {
        const double ms = scene.frame(static_cast<int>(frames));
        worst = std::max(worst, ms);
        total += ms;
        ++frames;
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = frames > 0 ? total / static_cast<double>(frames) : 0.0;
}

}  // namespace

// The worst frame tends to grow with the number of frames sampled, so fixed counts keep runs
// comparable: 3 batches here, 300 single frames below.
BENCHMARK(BM_FramesWhileLoading)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FramesIdle)->Unit(benchmark::kMillisecond)->Iterations(300);

BENCHMARK_MAIN();
