// The software renderer draws textured triangles (turned sprites, turned sheet frames, cut big
// pictures) and particles' scaled copies straight into its target surface, and the pixels are
// SDL's own: every scene here is drawn once by SDL (the renderer not told its surface) and once
// by Keel, into targets of each 32-bit layout a window or a capture has, from textures in the
// target's channel order (as the renderer uploads them) and in others, over a background whose
// every pixel differs, and the bytes must be the same. Where Keel cannot match SDL (a
// render-texture target, a scale, a viewport offset, a copy over an edge), SDL keeps drawing.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "TestPictures.h"
#include "render/DrawList.h"
#include "render/Texture.h"
#include "render/sdl/SdlRenderer.h"

namespace keel {
namespace {

constexpr int SIZE = 128;  // the target's side in pixels

// Colours and coverage that differ from texel to texel: opaque, half-covered and clear regions,
// so blending, modulation and the choice of texel all show. Premultiplied, as pictures are kept.
Ref<Texture> pattern(int width, int height)
{
    const Image image = test::imageOf(width, height, [](int x, int y) {
        const int band = (x / 5 + y / 7) % 4;
        const int alpha = band == 0 ? 0 : band == 1 ? 255 : band == 2 ? 96 + (x * 13 + y * 5) % 150 : 255;
        return Rgba(static_cast<uint8_t>((x * 37 + y * 11) % 256 * alpha / 255),
                    static_cast<uint8_t>((x * 5 + y * 29) % 256 * alpha / 255),
                    static_cast<uint8_t>(((255 - x * 3 - y) & 0xFF) * alpha / 255), static_cast<uint8_t>(alpha));
    });
    return Texture::create(image, "pattern");
}

// A quad of the given size centred at `c` (design units, y up, one unit a pixel), turned by
// `degrees`, showing the texture rectangle (u0, v0)-(u1, v1); swapped u or v mirror it.
void addTurned(DrawList& list, Texture* texture, Vec2 c, Vec2 size, float degrees, Rgba colour,
               BlendFunc blend = BlendFunc::alphaPremultiplied(), float u0 = 0.0F, float v0 = 0.0F, float u1 = 1.0F,
               float v1 = 1.0F)
{
    const float r = degrees * 3.14159265F / 180.0F;
    const Vec2 right(size.x / 2.0F * std::cos(r), size.x / 2.0F * std::sin(r));
    const Vec2 up(-size.y / 2.0F * std::sin(r), size.y / 2.0F * std::cos(r));
    Vertex quad[4] = {{c - right - up, colour, u0, v1},
                      {c + right - up, colour, u1, v1},
                      {c - right + up, colour, u0, v0},
                      {c + right + up, colour, u1, v0}};
    list.addQuad(texture, blend, quad);
}

struct Scene {
    const char* name;
    std::function<void(DrawList&, Texture*)> build;
    int textureWidth = 48;
    int textureHeight = 40;
};

// The scene's name, not its bytes, in the test's messages.
void PrintTo(const Scene& scene, std::ostream* out)
{
    *out << scene.name;
}

const Rgba WHITE(255, 255, 255, 255);

std::vector<Scene> scenes()
{
    return {
        {"TurnedAtManyAngles",
         [](DrawList& list, Texture* t) {
             const float angles[] = {7, 33, 89.5F, 135, 200, 271, 333};
             for (int i = 0; i < 7; ++i) {
                 addTurned(list, t, Vec2(24.0F + 13.0F * i, 30.0F + 9.0F * i), Vec2(44, 36), angles[i], WHITE);
             }
         }},
        {"Mirrored",
         [](DrawList& list, Texture* t) {
             const BlendFunc blend = BlendFunc::alphaPremultiplied();
             addTurned(list, t, Vec2(40, 40), Vec2(50, 40), 25, WHITE, blend, 1, 0, 0, 1);
             addTurned(list, t, Vec2(80, 80), Vec2(50, 40), 160, WHITE, blend, 0, 1, 1, 0);
             addTurned(list, t, Vec2(70, 40), Vec2(30, 60), 300, WHITE, blend, 0.75F, 0.8F, 0.25F, 0.1F);
         }},
        {"TintedAndFaded",
         [](DrawList& list, Texture* t) {
             addTurned(list, t, Vec2(50, 60), Vec2(60, 50), 17, Rgba(180, 90, 20, 200));
             addTurned(list, t, Vec2(70, 70), Vec2(60, 50), 242, Rgba(60, 60, 60, 60));
             addTurned(list, t, Vec2(40, 90), Vec2(40, 40), 100, Rgba(255, 255, 255, 128));
         }},
        {"ColourRunningAcross",
         [](DrawList& list, Texture* t) {
             const float r = 0.5F;
             const Vec2 c(64, 64);
             const Vec2 right(40.0F * std::cos(r), 40.0F * std::sin(r));
             const Vec2 up(-right.y, right.x);
             Vertex quad[4] = {{c - right - up, Rgba(255, 0, 0, 255), 0, 1},
                               {c + right - up, Rgba(0, 200, 0, 200), 1, 1},
                               {c - right + up, Rgba(0, 0, 90, 90), 0, 0},
                               {c + right + up, Rgba(255, 255, 255, 255), 1, 0}};
             list.addQuad(t, BlendFunc::alphaPremultiplied(), quad);
         }},
        {"AddedMultipliedOpaqueAndStraight",
         [](DrawList& list, Texture* t) {
             addTurned(list, t, Vec2(40, 40), Vec2(50, 50), 30, WHITE, BlendFunc{BlendFunc::ONE, BlendFunc::ONE});
             addTurned(list, t, Vec2(85, 45), Vec2(50, 50), 60, Rgba(200, 150, 100, 255),
                       BlendFunc{BlendFunc::DST_COLOR, BlendFunc::ZERO});
             addTurned(list, t, Vec2(45, 90), Vec2(50, 50), 120, WHITE, BlendFunc{BlendFunc::ONE, BlendFunc::ZERO});
             addTurned(list, t, Vec2(90, 90), Vec2(50, 50), 210, Rgba(255, 128, 0, 160),
                       BlendFunc::alphaNonPremultiplied());
         }},
        {"SheetFrameStoredTurned",
         [](DrawList& list, Texture* t) {
             // Upright on screen, its texture running a quarter turned: drawn as four triangles.
             Vertex quad[4] = {{{20, 20}, WHITE, 0.2F, 0.1F},
                               {{90, 20}, WHITE, 0.2F, 0.9F},
                               {{20, 70}, WHITE, 0.8F, 0.1F},
                               {{90, 70}, WHITE, 0.8F, 0.9F}};
             list.addQuad(t, BlendFunc::alphaPremultiplied(), quad);
         }},
        {"OverTheTargetsEdges",
         [](DrawList& list, Texture* t) {
             addTurned(list, t, Vec2(0, 64), Vec2(50, 40), 20, WHITE);
             addTurned(list, t, Vec2(SIZE, 64), Vec2(50, 40), 110, WHITE);
             addTurned(list, t, Vec2(64, 0), Vec2(50, 40), 200, WHITE);
             addTurned(list, t, Vec2(64, SIZE + 3), Vec2(50, 40), 290, WHITE);
             addTurned(list, t, Vec2(-10, -10), Vec2(50, 40), 45, WHITE);
         }},
        {"InsideAClip",
         [](DrawList& list, Texture* t) {
             list.pushClip(Rect(30.5F, 25.0F, 50.0F, 61.5F));
             addTurned(list, t, Vec2(55, 55), Vec2(80, 70), 35, WHITE);
             list.popClip();
             list.pushClip(Rect(200, 200, 10, 10));  // off the target: nothing shows
             addTurned(list, t, Vec2(55, 55), Vec2(80, 70), 80, WHITE);
             list.popClip();
         }},
        // A picture far into a wide texture, larger than the target: its texel times its area
        // would wrap SDL's 32-bit arithmetic, so the renderer cuts it into pieces first.
        {"BigFarIntoAWideTexture",
         [](DrawList& list, Texture* t) {
             addTurned(list, t, Vec2(64, 64), Vec2(600, 500), 30, Rgba(230, 230, 230, 230),
                       BlendFunc::alphaPremultiplied(), 1800.0F / 2048, 0, 2040.0F / 2048, 1);
         },
         2048, 64},
    };
}

struct Drawn {
    std::vector<uint8_t> pixels;
    size_t drawnDirectly = 0;
};

// The scene drawn into a fresh target of the layout over a background of distinct pixels (the
// unused byte of a layout without alpha set too, which SDL's rasteriser clears where it draws),
// through a renderer set up as `prepare` leaves it: where it returns a render texture, into that,
// shown on the target afterwards. The renderer uploads its textures as for a target of
// `orderOf` (by default the target's own layout).
Drawn draw(const DrawList& list, uint32_t format, bool ownRasteriser,
           const std::function<SDL_Texture*(SDL_Renderer*)>& prepare = nullptr,
           uint32_t orderOf = SDL_PIXELFORMAT_UNKNOWN)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, format);
    for (int y = 0; y < SIZE; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < SIZE; ++x) {
            row[x] = static_cast<uint32_t>(x * 2 + 1) | static_cast<uint32_t>(y * 2) << 8 |
                     static_cast<uint32_t>((x + y) & 0xFF) << 16 | static_cast<uint32_t>(0xC0 + x % 64) << 24;
        }
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* target = prepare ? prepare(sdl) : nullptr;
    if (target != nullptr) {
        SDL_SetRenderDrawColor(sdl, 10, 20, 30, 255);
        SDL_RenderClear(sdl);
    }
    Drawn drawn;
    {
        SdlRenderer renderer(sdl, false, orderOf == SDL_PIXELFORMAT_UNKNOWN ? format : orderOf);
        if (ownRasteriser) {
            renderer.setTargetSurface(surface);
        }
        renderer.submit(list, 1.0F, static_cast<float>(SIZE));
        drawn.drawnDirectly = renderer.getLastDrawnDirectly();
    }
    if (target != nullptr) {
        SDL_SetRenderTarget(sdl, nullptr);
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(sdl, target, nullptr, nullptr);
        SDL_DestroyTexture(target);
    }
    SDL_RenderFlush(sdl);
    const auto* bytes = static_cast<const uint8_t*>(surface->pixels);
    drawn.pixels.assign(bytes, bytes + static_cast<size_t>(surface->pitch) * SIZE);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return drawn;
}

// Where the two pictures first differ, for the message.
std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            const size_t pixel = i / 4;
            return "pixel (" + std::to_string(pixel % SIZE) + ", " + std::to_string(pixel / SIZE) + ") byte " +
                   std::to_string(i % 4) + ": SDL " + std::to_string(a[i]) + ", ours " + std::to_string(b[i]);
        }
    }
    return a.size() == b.size() ? "none" : "sizes differ";
}

// The target's layout and the textures', for the messages.
std::string layoutsOf(uint32_t format, uint32_t orderOf)
{
    const uint32_t texels = SdlRenderer::textureFormatFor(orderOf == SDL_PIXELFORMAT_UNKNOWN ? format : orderOf, true);
    return std::string(SDL_GetPixelFormatName(format)) + " from " + SDL_GetPixelFormatName(texels);
}

// The list drawn by SDL and by Keel's own drawing into each target layout, from textures in each
// order (UNKNOWN: the target's own): the same pixels, all of Keel's drawn straight into the
// target where it took some, none of SDL's.
void expectSdlsPixels(const DrawList& list, const std::vector<uint32_t>& formats, const std::vector<uint32_t>& orders)
{
    for (const uint32_t format : formats) {
        for (const uint32_t order : orders) {
            const std::string layout = layoutsOf(format, order);
            const Drawn sdl = draw(list, format, false, nullptr, order);
            const Drawn ours = draw(list, format, true, nullptr, order);
            EXPECT_EQ(sdl.drawnDirectly, 0U) << layout;
            EXPECT_GT(ours.drawnDirectly, 0U) << layout;
            EXPECT_TRUE(sdl.pixels == ours.pixels) << layout << ": " << firstDifference(sdl.pixels, ours.pixels);
        }
    }
}

class SurfaceRasteriserTest : public testing::TestWithParam<Scene> {};

TEST_P(SurfaceRasteriserTest, DrawsSdlsOwnPixelsIntoEveryLayout)
{
    const Scene& scene = GetParam();
    Ref<Texture> texture = pattern(scene.textureWidth, scene.textureHeight);
    DrawList list;
    scene.build(list, texture);
    // Textures in the target's own order, and in orders that differ from it (all four between them).
    expectSdlsPixels(
        list, {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_BGRA8888},
        {SDL_PIXELFORMAT_UNKNOWN, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGBA8888});
}

INSTANTIATE_TEST_SUITE_P(SoftwareRenderer, SurfaceRasteriserTest, testing::ValuesIn(scenes()),
                         [](const testing::TestParamInfo<Scene>& scene) { return std::string(scene.param.name); });

// A particle: a square turned quad whose turn is decoration, drawn upright as a copy at its size.
void addParticle(DrawList& list, Texture* texture, Vec2 c, float side, float degrees, Rgba colour,
                 BlendFunc blend = BlendFunc::alphaPremultiplied())
{
    const float r = degrees * 3.14159265F / 180.0F;
    const Vec2 right(side / 2.0F * std::cos(r), side / 2.0F * std::sin(r));
    const Vec2 up(-right.y, right.x);
    Vertex quad[4] = {{c - right - up, colour, 0, 1},
                      {c + right - up, colour, 1, 1},
                      {c - right + up, colour, 0, 0},
                      {c + right + up, colour, 1, 0}};
    list.addQuad(texture, blend, quad, true);
}

std::vector<Scene> particleScenes()
{
    return {
        {"ScaledUpAndDown",
         [](DrawList& list, Texture* t) {
             const float sides[] = {9, 23, 31, 47, 70, 101};
             for (int i = 0; i < 6; ++i) {
                 addParticle(list, t, Vec2(20.0F + 17.0F * i, 25.0F + 15.0F * i), sides[i], 40.0F * i, WHITE);
             }
         }},
        {"TintedFadedAddedAndMultiplied",
         [](DrawList& list, Texture* t) {
             addParticle(list, t, Vec2(40, 40), 50, 10, Rgba(200, 100, 30, 220));
             addParticle(list, t, Vec2(60, 50), 44, 80, Rgba(40, 40, 40, 40));
             addParticle(list, t, Vec2(80, 70), 60, 0, Rgba(255, 180, 60, 255),
                         BlendFunc{BlendFunc::ONE, BlendFunc::ONE});
             addParticle(list, t, Vec2(50, 85), 36, 30, Rgba(120, 200, 255, 255),
                         BlendFunc{BlendFunc::DST_COLOR, BlendFunc::ZERO});
             addParticle(list, t, Vec2(90, 30), 28, 60, Rgba(255, 255, 255, 255), BlendFunc::alphaNonPremultiplied());
             addParticle(list, t, Vec2(100, 100), 26, 20, WHITE, BlendFunc{BlendFunc::ONE, BlendFunc::ZERO});
         }},
        // Those over an edge or a clip's edge, and those at the texture's own size, are SDL's
        // copies between ours, in order.
        {"OverEdgesInAClipAndAtTheirOwnSize",
         [](DrawList& list, Texture* t) {
             addParticle(list, t, Vec2(5, 60), 30, 15, WHITE);
             addParticle(list, t, Vec2(20, 60), 30, 25, Rgba(128, 128, 128, 128));
             addParticle(list, t, Vec2(64, SIZE - 4), 30, 35, WHITE);
             addParticle(list, t, Vec2(64, 64), 32, 45, WHITE);  // the texture's own size: unscaled
             addParticle(list, t, Vec2(70, 66), 40, 55, Rgba(200, 200, 200, 200));
             list.pushClip(Rect(40, 30, 50, 50));
             addParticle(list, t, Vec2(60, 50), 20, 0, WHITE);  // inside
             addParticle(list, t, Vec2(85, 50), 20, 0, WHITE);  // across the clip's edge
             list.popClip();
         },
         32, 32},
    };
}

class SurfaceRasteriserParticleTest : public testing::TestWithParam<Scene> {};

TEST_P(SurfaceRasteriserParticleTest, CopiesSdlsOwnPixelsIntoTheLayoutsSdlScalesItself)
{
    const Scene& scene = GetParam();
    Ref<Texture> texture = pattern(scene.textureWidth, scene.textureHeight);
    DrawList list;
    scene.build(list, texture);
    ASSERT_TRUE(list.getBatches()[0].uprightQuads);
    // The target's own order (an unblended copy from a picture in the target's own layout is SDL's
    // stretch, the rest its scaling blits) and orders that differ from it.
    expectSdlsPixels(list, {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_ARGB8888},
                     {SDL_PIXELFORMAT_UNKNOWN, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_BGRA8888});
    // Into RGBA32 (a capture's) SDL scales through its generic blit, which steps otherwise.
    EXPECT_EQ(draw(list, SDL_PIXELFORMAT_RGBA32, true).drawnDirectly, 0U);
}

INSTANTIATE_TEST_SUITE_P(SoftwareRenderer, SurfaceRasteriserParticleTest, testing::ValuesIn(particleScenes()),
                         [](const testing::TestParamInfo<Scene>& scene) { return std::string(scene.param.name); });

// A render texture, a render scale or a viewport offset moves where pixels land; SDL keeps
// drawing those triangles, and the picture is the one SDL alone draws.
TEST(SdlRendererTest, SdlKeepsDrawingTrianglesWherePixelsDoNotMapOneToOneOntoTheSurface)
{
    Ref<Texture> texture = pattern(48, 40);
    DrawList list;
    addTurned(list, texture, Vec2(50, 60), Vec2(60, 50), 30, WHITE);
    struct Case {
        const char* name;
        std::function<SDL_Texture*(SDL_Renderer*)> prepare;
    };
    const Case cases[] = {
        {"render texture",
         [](SDL_Renderer* sdl) {
             SDL_Texture* target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, SIZE, SIZE);
             SDL_SetRenderTarget(sdl, target);
             return target;
         }},
        {"render scale",
         [](SDL_Renderer* sdl) {
             SDL_RenderSetScale(sdl, 2.0F, 2.0F);
             return static_cast<SDL_Texture*>(nullptr);
         }},
        {"viewport offset",
         [](SDL_Renderer* sdl) {
             const SDL_Rect viewport{16, 8, SIZE - 16, SIZE - 8};
             SDL_RenderSetViewport(sdl, &viewport);
             return static_cast<SDL_Texture*>(nullptr);
         }},
    };
    for (const Case& c : cases) {
        const Drawn sdl = draw(list, SDL_PIXELFORMAT_RGB888, false, c.prepare);
        const Drawn ours = draw(list, SDL_PIXELFORMAT_RGB888, true, c.prepare);
        EXPECT_EQ(ours.drawnDirectly, 0U) << c.name;
        EXPECT_TRUE(sdl.pixels == ours.pixels) << c.name << ": " << firstDifference(sdl.pixels, ours.pixels);
    }
    // The same renderer untouched draws them itself.
    EXPECT_EQ(draw(list, SDL_PIXELFORMAT_RGB888, true).drawnDirectly, 2U);
}

// A triangle whose corners all lie on the texture's right edge (u = 1) shows its last column:
// SDL's rasteriser reads one texel past each row there (the next row's first, past the end on
// the last row); ours keeps to the texture.
TEST(SdlRendererTest, ATriangleAlongTheTexturesFarEdgeShowsItsLastColumn)
{
    Image image;
    image.width = 8;
    image.height = 8;
    image.rgba.resize(8U * 8U * 4U);
    for (size_t i = 0; i < 64; ++i) {
        const bool last = i % 8 == 7;
        const uint8_t texel[4] = {static_cast<uint8_t>(last ? 255 : 0), static_cast<uint8_t>(last ? 0 : 255), 0, 255};
        std::memcpy(&image.rgba[i * 4], texel, 4);
    }
    Ref<Texture> texture = Texture::create(image, "edge");
    const Vertex corners[3] = {{{10, 12}, WHITE, 1, 0}, {{60, 17}, WHITE, 1, 1}, {{23, 70}, WHITE, 1, 0.5F}};
    const uint16_t indices[3] = {0, 1, 2};
    DrawList list;
    list.addTriangles(texture, BlendFunc::alphaPremultiplied(), corners, 3, indices, 3);
    const Drawn drawn = draw(list, SDL_PIXELFORMAT_RGBA32, true);
    EXPECT_EQ(drawn.drawnDirectly, 1U);
    size_t red = 0;
    size_t green = 0;
    for (size_t i = 0; i + 3 < drawn.pixels.size(); i += 4) {
        red += drawn.pixels[i] == 255 && drawn.pixels[i + 1] == 0 && drawn.pixels[i + 3] == 255 ? 1 : 0;
        green += drawn.pixels[i] == 0 && drawn.pixels[i + 1] == 255 && drawn.pixels[i + 3] == 255 ? 1 : 0;
    }
    EXPECT_GT(red, 500U);
    EXPECT_EQ(green, 0U);
}

// A window's software renderer (SDL's dummy video driver) draws into the window's surface: the
// turned sprite is drawn there by ours, as SDL draws it, and again into the surface the window
// has after it is resized.
TEST(SdlRendererTest, AWindowsSoftwareRendererDrawsTurnedSpritesIntoTheWindowsSurface)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("turned", 0, 0, SIZE, SIZE, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    Ref<Texture> texture = pattern(48, 40);
    const int sides[] = {SIZE, SIZE + 40};
    for (const int side : sides) {
        SDL_SetWindowSize(window, side, side);
        DrawList list;
        addTurned(list, texture, Vec2(50, 60), Vec2(60, 50), 30, WHITE);
        addTurned(list, texture, Vec2(static_cast<float>(side) - 20.0F, 40), Vec2(60, 50), 150, WHITE);
        SDL_SetRenderDrawColor(sdl, 10, 20, 30, 255);
        SDL_RenderClear(sdl);
        size_t drawnDirectly = 0;
        uint32_t texels = SDL_PIXELFORMAT_UNKNOWN;
        {
            SdlRenderer renderer(sdl, false);
            renderer.submit(list, 1.0F, static_cast<float>(side));
            drawnDirectly = renderer.getLastDrawnDirectly();
            texels = renderer.getTextureFormat();
        }
        std::vector<uint8_t> shown(static_cast<size_t>(side) * static_cast<size_t>(side) * 4U);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(), side * 4);

        // SDL alone, into a surface of the window's size and layout.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_GetWindowPixelFormat(window));
        SDL_Renderer* alone = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderDrawColor(alone, 10, 20, 30, 255);
        SDL_RenderClear(alone);
        {
            SdlRenderer renderer(alone, false, surface->format->format);
            renderer.submit(list, 1.0F, static_cast<float>(side));
        }
        std::vector<uint8_t> expected(shown.size());
        SDL_RenderReadPixels(alone, nullptr, SDL_PIXELFORMAT_RGBA32, expected.data(), side * 4);
        SDL_DestroyRenderer(alone);
        SDL_FreeSurface(surface);

        EXPECT_EQ(drawnDirectly, 4U) << side;
        EXPECT_TRUE(shown == expected) << side;
        // Its textures are in the window's channel order, with alpha, which SDL blits fastest.
        int bits = 0;
        uint32_t masks[2][4] = {};
        SDL_PixelFormatEnumToMasks(SDL_GetWindowPixelFormat(window), &bits, &masks[0][0], &masks[0][1], &masks[0][2],
                                   &masks[0][3]);
        SDL_PixelFormatEnumToMasks(texels, &bits, &masks[1][0], &masks[1][1], &masks[1][2], &masks[1][3]);
        EXPECT_EQ(bits, 32) << SDL_GetPixelFormatName(texels);
        EXPECT_TRUE(masks[0][0] == masks[1][0] && masks[0][1] == masks[1][1] && masks[0][2] == masks[1][2])
            << SDL_GetPixelFormatName(texels) << " for a window of "
            << SDL_GetPixelFormatName(SDL_GetWindowPixelFormat(window));
        EXPECT_NE(masks[1][3], 0U) << SDL_GetPixelFormatName(texels);
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace keel
