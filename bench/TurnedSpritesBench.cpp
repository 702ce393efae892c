// Turned sprites and particles on the software renderer at 1280 × 720 in a window's pixel layout:
// Keel drawing them straight into the target (SurfaceRasteriser) against SDL drawing the same
// calls itself (SDL_RenderGeometry's triangles, SDL_RenderCopy's scaled blits), which is what a
// plain SDL program drawing them gets. The pictures are the same to the byte (tests/render); the
// figure is the time per frame and per pixel covered.
#include <cmath>
#include <cstdint>
#include <memory>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "render/DrawList.h"
#include "render/Texture.h"
#include "render/sdl/SdlRenderer.h"

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr float SIDE = 48.0F;  // pixels, as an enemy on the battlefield

// A sheet of soft-edged discs with colour in every texel, premultiplied.
keel::Ref<keel::Texture> sheet()
{
    keel::Image image;
    image.width = 256;
    image.height = 256;
    image.rgba.resize(256U * 256U * 4U);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int dx = x % 64 - 32;
            const int dy = y % 64 - 32;
            const int d = dx * dx + dy * dy;
            const int alpha = d < 600 ? 255 : (d < 1024 ? (1024 - d) * 255 / 424 : 0);
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * 256U + static_cast<size_t>(x)) * 4U];
            p[0] = static_cast<uint8_t>(x * alpha / 255);
            p[1] = static_cast<uint8_t>(y * alpha / 255);
            p[2] = static_cast<uint8_t>(128 * alpha / 255);
            p[3] = static_cast<uint8_t>(alpha);
        }
    }
    return keel::Texture::create(image, "sheet");
}

// `count` quads spread over the target, each turned its own way, each a frame of the sheet; as
// particles they vary in size and colour too.
keel::DrawList scene(keel::Texture* texture, int count, bool particles)
{
    keel::DrawList list;
    for (int i = 0; i < count; ++i) {
        const float turn = static_cast<float>(i) * 0.7F;
        const float side = particles ? 16.0F + static_cast<float>(i * 7 % 48) : SIDE;
        const keel::Vec2 c(40.0F + static_cast<float>(i * 97 % (WIDTH - 80)),
                           40.0F + static_cast<float>(i * 61 % (HEIGHT - 80)));
        const keel::Vec2 right(side / 2.0F * std::cos(turn), side / 2.0F * std::sin(turn));
        const keel::Vec2 up(-right.y, right.x);
        const float u0 = static_cast<float>(i % 4) * 0.25F;
        const float v0 = static_cast<float>(i / 4 % 4) * 0.25F;
        const auto fade = static_cast<uint8_t>(particles ? 120 + i * 13 % 136 : 255);
        const keel::Rgba colour(fade, static_cast<uint8_t>(fade * 3 / 4), static_cast<uint8_t>(fade / 2), fade);
        keel::Vertex quad[4] = {{c - right - up, colour, u0, v0 + 0.25F},
                                {c + right - up, colour, u0 + 0.25F, v0 + 0.25F},
                                {c - right + up, colour, u0, v0},
                                {c + right + up, colour, u0 + 0.25F, v0}};
        list.addQuad(texture, keel::BlendFunc::alphaPremultiplied(), quad, particles);
    }
    return list;
}

void drawFrames(benchmark::State& state, bool particles, bool directly)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888);
    keel::SdlRenderer::enableBatching();
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    keel::Ref<keel::Texture> texture = sheet();
    const int count = static_cast<int>(state.range(0));
    const keel::DrawList list = scene(texture, count, particles);
    double pixels = 0.0;
    {
        auto renderer = std::make_unique<keel::SdlRenderer>(sdl, true, SDL_PIXELFORMAT_RGB888);
        if (directly) {
            renderer->setTargetSurface(surface);
        }
        renderer->prepare(texture);
        for (int i = 0; i < count; ++i) {
            const float side = particles ? 16.0F + static_cast<float>(i * 7 % 48) : SIDE;
            pixels += static_cast<double>(side * side);
        }
        for (auto _ : state) {
            SDL_SetRenderDrawColor(sdl, 30, 60, 30, 255);
            SDL_RenderClear(sdl);
            renderer->submit(list, 1.0F, static_cast<float>(HEIGHT));
            SDL_RenderFlush(sdl);
        }
        state.counters["drawn_directly"] = static_cast<double>(renderer->getLastDrawnDirectly());
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(pixels * static_cast<double>(state.iterations()) * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

void BM_TurnedSprites_SdlTriangles(benchmark::State& state)
{
    drawFrames(state, false, false);
}
void BM_TurnedSprites_Keel(benchmark::State& state)
{
    drawFrames(state, false, true);
}
void BM_Particles_SdlScaledCopies(benchmark::State& state)
{
    drawFrames(state, true, false);
}
void BM_Particles_Keel(benchmark::State& state)
{
    drawFrames(state, true, true);
}

}  // namespace

BENCHMARK(BM_TurnedSprites_SdlTriangles)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnedSprites_Keel)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Particles_SdlScaledCopies)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Particles_Keel)->Arg(400)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
