// The renderer's two ways of drawing plain quads — one copy per quad and one geometry call
// per batch — give the same picture, and each issues the calls it is meant to: a batch of
// quads sharing texture and blend is one SDL_RenderGeometry call.
#include <cstdlib>

#include <SDL.h>
#include <gtest/gtest.h>

#include "render/DrawList.h"
#include "render/Texture.h"
#include "render/sdl/SdlRenderer.h"

namespace keel {
namespace {

// A soft-edged disc, so blending and edges both show in the comparison.
Ref<Texture> disc()
{
    Image image;
    image.width = 32;
    image.height = 32;
    image.rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &image.rgba[static_cast<size_t>(y * 32 + x) * 4];
            const int dx = x - 16;
            const int dy = y - 16;
            p[0] = static_cast<uint8_t>(x * 8);
            p[1] = static_cast<uint8_t>(y * 8);
            p[2] = 128;
            p[3] = dx * dx + dy * dy < 144 ? 255 : (dx * dx + dy * dy < 256 ? 128 : 0);
        }
    }
    return Texture::create(image, "disc");
}

// Three sprites of one texture (one batch), then a colour quad (a second batch).
DrawList scene(Texture* texture)
{
    DrawList list;
    const Vec2 places[3] = {{10, 10}, {30, 20}, {50, 40}};
    for (const Vec2& at : places) {
        Vertex quad[4] = {{at, Rgba(200, 200, 200, 200), 0, 1},
                          {at + Vec2(32, 0), Rgba(200, 200, 200, 200), 1, 1},
                          {at + Vec2(0, 32), Rgba(200, 200, 200, 200), 0, 0},
                          {at + Vec2(32, 32), Rgba(200, 200, 200, 200), 1, 0}};
        list.addQuad(texture, BlendFunc::alphaPremultiplied(), quad);
    }
    const Vec2 corners[4] = {{0, 70}, {96, 70}, {0, 90}, {96, 90}};
    list.addColorQuad(corners, Rgba(0, 100, 0, 128), BlendFunc::alphaPremultiplied());
    return list;
}

struct Drawn {
    std::vector<uint8_t> pixels;
    size_t calls = 0;
};

Drawn draw(const DrawList& list, SdlRenderer::QuadPath path)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 96, 96, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(sdl, 0, 0, 80, 255);
    SDL_RenderClear(sdl);
    Drawn drawn;
    {
        SdlRenderer renderer(sdl, false);
        renderer.setQuadPath(path);
        renderer.submit(list, 1.0F, 96.0F);
        drawn.calls = renderer.getLastCallCount();
    }
    SDL_RenderFlush(sdl);
    const auto* bytes = static_cast<const uint8_t*>(surface->pixels);
    drawn.pixels.assign(bytes, bytes + static_cast<size_t>(surface->pitch) * 96U);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return drawn;
}

TEST(SdlRendererTest, CopiesAndGeometryDrawTheSamePicture)
{
    Ref<Texture> texture = disc();
    const DrawList list = scene(texture);
    ASSERT_EQ(list.getBatches().size(), 2U);
    ASSERT_TRUE(list.getBatches()[0].plainQuads);

    const Drawn copies = draw(list, SdlRenderer::QuadPath::PLAIN_COPIES);
    const Drawn geometry = draw(list, SdlRenderer::QuadPath::GEOMETRY);
    EXPECT_EQ(copies.calls, 4U);    // one copy per sprite, one fill
    EXPECT_EQ(geometry.calls, 2U);  // one call per batch
    ASSERT_EQ(copies.pixels.size(), geometry.pixels.size());
    // Rasterising triangles may round an edge pixel differently; colours must agree.
    size_t differing = 0;
    for (size_t i = 0; i < copies.pixels.size(); ++i) {
        if (std::abs(copies.pixels[i] - geometry.pixels[i]) > 8) {
            ++differing;
        }
    }
    EXPECT_LT(differing, copies.pixels.size() / 100);
}

TEST(SdlRendererTest, TheSoftwareRendererChoosesCopiesAndStandardBlendModes)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        SdlRenderer renderer(sdl, true);
        EXPECT_TRUE(renderer.isSoftware());
        EXPECT_FALSE(renderer.hasCustomBlendModes());
        EXPECT_EQ(renderer.getQuadPath(), SdlRenderer::QuadPath::PLAIN_COPIES);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST(SdlRendererTest, AnAdoptingRendererKeepsItsCopyUntilItGoes)
{
    Ref<Texture> texture = disc();
    const DrawList list = scene(texture);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 96, 96, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        SdlRenderer capture(sdl, false);
        capture.submit(list, 1.0F, 96.0F);
        EXPECT_EQ(texture->getRendererHandle(), nullptr);  // a capture never takes the handle
        SdlRenderer window(sdl, true);
        window.submit(list, 1.0F, 96.0F);
        void* handle = texture->getRendererHandle();
        EXPECT_NE(handle, nullptr);
        window.submit(list, 1.0F, 96.0F);
        EXPECT_EQ(texture->getRendererHandle(), handle);  // uploaded once, reused
        capture.submit(list, 1.0F, 96.0F);
        EXPECT_EQ(texture->getRendererHandle(), handle);  // another renderer leaves it alone
    }
    EXPECT_EQ(texture->getRendererHandle(), nullptr);  // released with its renderer
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace keel
