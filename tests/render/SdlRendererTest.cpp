// The renderer's two ways of drawing plain quads — one copy per quad and one geometry call
// per batch — give the same picture, and each issues the calls it is meant to: a batch of
// quads sharing texture and blend is one SDL_RenderGeometry call.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "TestPictures.h"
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

// The disc as one quad of side 40 centred at (48, 48), turned by `degrees`.
DrawList turnedDisc(Texture* texture, float degrees, bool mayDrawUpright)
{
    const float r = degrees * 3.14159265F / 180.0F;
    const Vec2 right(20.0F * std::cos(r), 20.0F * std::sin(r));
    const Vec2 up(-right.y, right.x);
    const Vec2 c(48, 48);
    const Rgba colour(255, 255, 255, 255);
    Vertex quad[4] = {{c - right - up, colour, 0, 1},
                      {c + right - up, colour, 1, 1},
                      {c - right + up, colour, 0, 0},
                      {c + right + up, colour, 1, 0}};
    DrawList list;
    list.addQuad(texture, BlendFunc::alphaPremultiplied(), quad, mayDrawUpright);
    return list;
}

TEST(SdlRendererTest, ATurnedQuadWhoseTurnIsDecorationIsCopiedUprightOnlyWhereCopiesAreTheWay)
{
    Ref<Texture> texture = disc();
    const DrawList upright = turnedDisc(texture, 0.0F, false);
    const DrawList particle = turnedDisc(texture, 30.0F, true);
    const DrawList sprite = turnedDisc(texture, 30.0F, false);
    EXPECT_FALSE(particle.getBatches()[0].plainQuads);
    EXPECT_TRUE(particle.getBatches()[0].uprightQuads);
    EXPECT_FALSE(sprite.getBatches()[0].uprightQuads);

    // Copies: the particle comes out exactly as the unturned quad, in one copy.
    const Drawn plain = draw(upright, SdlRenderer::QuadPath::PLAIN_COPIES);
    const Drawn copied = draw(particle, SdlRenderer::QuadPath::PLAIN_COPIES);
    EXPECT_EQ(copied.calls, 1U);
    EXPECT_EQ(copied.pixels, plain.pixels);
    // Geometry draws its turn, and a quad whose turn matters keeps it on either path.
    const Drawn turned = draw(particle, SdlRenderer::QuadPath::GEOMETRY);
    EXPECT_NE(turned.pixels, plain.pixels);
    EXPECT_EQ(draw(sprite, SdlRenderer::QuadPath::PLAIN_COPIES).pixels, turned.pixels);
}

TEST(SdlRendererTest, LinesTrianglesAndPlainQuadsMixedIntoABatchDecideItsWay)
{
    Ref<Texture> texture = disc();
    DrawList withTriangles = turnedDisc(texture, 30.0F, true);
    const Vertex corner[3] = {{{0, 0}, Rgba(), 0, 0}, {{8, 0}, Rgba(), 1, 0}, {{0, 8}, Rgba(), 0, 1}};
    const uint16_t indices[3] = {0, 1, 2};
    withTriangles.addTriangles(texture, BlendFunc::alphaPremultiplied(), corner, 3, indices, 3);
    EXPECT_FALSE(withTriangles.getBatches()[0].uprightQuads);

    DrawList lines;
    lines.addLine({0, 0}, {50, 30}, 4.0F, Rgba(255, 0, 0, 255));
    EXPECT_FALSE(lines.getBatches()[0].uprightQuads);  // a line's direction is the point of it

    DrawList plain = turnedDisc(texture, 0.0F, false);
    EXPECT_TRUE(plain.getBatches()[0].plainQuads);
    EXPECT_TRUE(plain.getBatches()[0].uprightQuads);
}

// A plain-quad batch is drawn texel for pixel only when every quad of it lands at exactly its
// texels' size: unscaled sprites at any place (mirrored too), never a scaled one or a stretched
// view.
TEST(SdlRendererTest, PixelExactBatchesAreThoseAtTheirTexelsSize)
{
    const Ref<Texture> texture = disc();  // 32 × 32
    const struct Case {
        const char* what;
        float side;    // design units of each quad's side
        float scale;   // pixels per design unit
        float u0, u1;  // the quads' texture columns
        bool exact;
    } cases[] = {
        {"unscaled, at fractional places", 32.0F, 1.0F, 0.0F, 1.0F, true},
        {"mirrored", 32.0F, 1.0F, 1.0F, 0.0F, true},
        {"half the columns and every row in a square: squeezed", 16.0F, 1.0F, 0.0F, 0.5F, false},
        {"a sprite scaled by 0.75", 24.0F, 1.0F, 0.0F, 1.0F, false},
        {"a view scaled by 1.5", 32.0F, 1.5F, 0.0F, 1.0F, false},
        {"a view scaled by 1.5 of a sprite drawn at 2/3", 32.0F / 1.5F, 1.5F, 0.0F, 1.0F, true},
    };
    for (const Case& c : cases) {
        DrawList list;
        for (const Vec2& at : {Vec2(10.3F, 10.7F), Vec2(50.5F, 20.25F)}) {
            Vertex quad[4] = {{at, Rgba(255, 255, 255, 255), c.u0, 1},
                              {at + Vec2(c.side, 0), Rgba(255, 255, 255, 255), c.u1, 1},
                              {at + Vec2(0, c.side), Rgba(255, 255, 255, 255), c.u0, 0},
                              {at + Vec2(c.side, c.side), Rgba(255, 255, 255, 255), c.u1, 0}};
            list.addQuad(texture, BlendFunc::alphaPremultiplied(), quad);
        }
        ASSERT_EQ(list.getBatches().size(), 1U) << c.what;
        EXPECT_EQ(SdlRenderer::isPixelExact(list, list.getBatches()[0], 32, 32, c.scale), c.exact) << c.what;
    }
    // One scaled quad among unscaled ones makes the whole batch filtered.
    DrawList mixed;
    for (const float side : {32.0F, 40.0F}) {
        Vertex quad[4] = {{Vec2(0, 0), Rgba(255, 255, 255, 255), 0, 1},
                          {Vec2(side, 0), Rgba(255, 255, 255, 255), 1, 1},
                          {Vec2(0, side), Rgba(255, 255, 255, 255), 0, 0},
                          {Vec2(side, side), Rgba(255, 255, 255, 255), 1, 0}};
        mixed.addQuad(texture, BlendFunc::alphaPremultiplied(), quad);
    }
    EXPECT_FALSE(SdlRenderer::isPixelExact(mixed, mixed.getBatches()[0], 32, 32, 1.0F));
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

// A texture whose red runs with the column and green with the row, so a pixel tells which
// texel it shows.
Ref<Texture> ramp(int width, int height)
{
    const Image image = test::imageOf(width, height, [&](int x, int y) {
        return Rgba(static_cast<uint8_t>(x * 256 / width), static_cast<uint8_t>(y * 256 / height), 200, 255);
    });
    return Texture::create(image, "ramp");
}

struct TexturedShape {
    const char* name;
    int textureWidth;
    int textureHeight;
    float u0, v0, u1, v1;  // the texels the shape shows, as texture coordinates
    float side;            // pixels
    float degrees;         // turn on screen
    bool turnedFrame;      // texture runs a quarter turned, as a rotated sheet frame
    bool asTriangle;       // the lower-left half only, as plain triangles
};

class SdlRendererTexelTest : public testing::TestWithParam<TexturedShape> {};

// Where a point at (s, t) of the shape (0..1 from its bottom-left corner) lands on screen,
// and which texture coordinate it shows.
struct ShapePoint {
    Vec2 screen;  // design units, y up
    float u, v;
};

ShapePoint shapePoint(const TexturedShape& shape, float s, float t)
{
    const float turn = shape.degrees * 3.14159265F / 180.0F;
    const Vec2 local((s - 0.5F) * shape.side, (t - 0.5F) * shape.side);
    const Vec2 screen(400.0F + local.x * std::cos(turn) - local.y * std::sin(turn),
                      400.0F + local.x * std::sin(turn) + local.y * std::cos(turn));
    if (shape.turnedFrame) {
        // A frame stored turned: the picture's bottom edge runs down the texture's left column.
        return {screen, shape.u0 + (shape.u1 - shape.u0) * t, shape.v0 + (shape.v1 - shape.v0) * s};
    }
    return {screen, shape.u0 + (shape.u1 - shape.u0) * s, shape.v1 - (shape.v1 - shape.v0) * t};
}

TEST_P(SdlRendererTexelTest, EveryPixelShowsItsOwnTexel)
{
    const TexturedShape& shape = GetParam();
    Ref<Texture> texture = ramp(shape.textureWidth, shape.textureHeight);
    const Rgba white(255, 255, 255, 255);
    Vertex corners[4];
    const float cornerAt[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        const ShapePoint point = shapePoint(shape, cornerAt[k][0], cornerAt[k][1]);
        corners[k] = {point.screen, white, point.u, point.v};
    }
    DrawList list;
    if (shape.asTriangle) {
        const uint16_t indices[3] = {0, 1, 2};
        list.addTriangles(texture, BlendFunc::alphaPremultiplied(), corners, 3, indices, 3);
    } else {
        list.addQuad(texture, BlendFunc::alphaPremultiplied(), corners);
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 800, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    {
        // As in a batch that also holds turning pictures, so that even a still one goes as geometry.
        SdlRenderer renderer(sdl, false);
        renderer.setQuadPath(SdlRenderer::QuadPath::GEOMETRY);
        renderer.submit(list, 1.0F, 800.0F);
    }
    SDL_RenderFlush(sdl);
    // How far off in colour a sample may be: two texels, and where the picture is shrunk the
    // texels one pixel covers.
    const auto tolerance = [](float span, int size, float side) {
        const float texels = span * static_cast<float>(size);
        return static_cast<int>((2.0F + 1.5F * texels / side) * 256.0F / static_cast<float>(size)) + 1;
    };
    // A grid of points inside the shape, clear of its edges.
    int wrong = 0;
    int sampled = 0;
    std::string firstWrong;
    for (float s = 0.1F; s < 0.95F; s += 0.1F) {
        for (float t = 0.1F; t < 0.95F; t += 0.1F) {
            if (shape.asTriangle && s + t > 0.9F) {
                continue;
            }
            const ShapePoint point = shapePoint(shape, s, t);
            const int x = static_cast<int>(point.screen.x);
            const int y = static_cast<int>(800.0F - point.screen.y);
            const auto* pixel = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
            // The texel itself, or one of its neighbours: SDL rounds the corners' texture
            // coordinates to whole texels.
            const auto shown = [](float coordinate, int size) {
                const int texel = std::clamp(static_cast<int>(coordinate * static_cast<float>(size)), 0, size - 1);
                return texel * 256 / size;
            };
            const int red = shown(point.u, shape.textureWidth);
            const int green = shown(point.v, shape.textureHeight);
            const int redStep = tolerance(std::fabs(shape.u1 - shape.u0), shape.textureWidth, shape.side);
            const int greenStep = tolerance(std::fabs(shape.v1 - shape.v0), shape.textureHeight, shape.side);
            ++sampled;
            if (std::abs(pixel[0] - red) > redStep || std::abs(pixel[1] - green) > greenStep || pixel[2] != 200) {
                if (wrong++ == 0) {
                    firstWrong = "at s " + std::to_string(s) + " t " + std::to_string(t) + ": red " +
                                 std::to_string(pixel[0]) + " green " + std::to_string(pixel[1]) + " blue " +
                                 std::to_string(pixel[2]) + ", want " + std::to_string(red) + " " +
                                 std::to_string(green) + " 200";
                }
            }
        }
    }
    // No pixel inside the shape is left undrawn, as where two pieces of a cut shape fail to meet.
    int holes = 0;
    const float turn = shape.degrees * 3.14159265F / 180.0F;
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 800; ++x) {
            const float dx = static_cast<float>(x) + 0.5F - 400.0F;
            const float dy = 800.0F - (static_cast<float>(y) + 0.5F) - 400.0F;
            const float s = (dx * std::cos(turn) + dy * std::sin(turn)) / shape.side + 0.5F;
            const float t = (-dx * std::sin(turn) + dy * std::cos(turn)) / shape.side + 0.5F;
            const bool inside =
                s > 0.03F && s < 0.97F && t > 0.03F && t < 0.97F && (!shape.asTriangle || s + t < 0.97F);
            if (inside && static_cast<const uint8_t*>(surface->pixels)[y * surface->pitch + x * 4 + 2] != 200) {
                ++holes;
            }
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    EXPECT_EQ(holes, 0);
    EXPECT_GE(sampled, 30);
    EXPECT_EQ(wrong, 0) << firstWrong;
}

// The large cases multiply a texel coordinate near 2048 by an area of 600 × 600 pixels, which
// overflows SDL's software rasteriser unless the renderer cuts them; the small ones are the
// everyday sprites.
INSTANTIATE_TEST_SUITE_P(
    SoftwareRenderer, SdlRendererTexelTest,
    testing::Values(
        TexturedShape{"SmallTurning", 2048, 512, 1800.0F / 2048, 0, 2040.0F / 2048, 1, 60, 30, false, false},
        TexturedShape{"LargeTurningFarRight", 2048, 512, 1800.0F / 2048, 0, 2040.0F / 2048, 1, 600, 30, false, false},
        TexturedShape{"LargeTurningFarDown", 512, 2048, 0, 1800.0F / 2048, 1, 2040.0F / 2048, 600, 45, false, false},
        TexturedShape{"LargeStill", 2048, 512, 1840.0F / 2048, 0, 2040.0F / 2048, 0.25F, 787, 0, false, false},
        TexturedShape{"LargeUpsideDown", 2048, 512, 1840.0F / 2048, 0, 2040.0F / 2048, 0.25F, 787, 180, false, false},
        TexturedShape{"LargeMirroredTurning", 2048, 512, 2040.0F / 2048, 0, 1800.0F / 2048, 1, 600, 200, false, false},
        TexturedShape{"SmallTurnedFrame", 2048, 512, 1800.0F / 2048, 0, 2040.0F / 2048, 1, 60, 0, true, false},
        TexturedShape{"LargeTurnedFrame", 2048, 512, 1800.0F / 2048, 0, 2040.0F / 2048, 1, 600, 0, true, false},
        TexturedShape{"LargeTurnedFrameTurning", 2048, 512, 1800.0F / 2048, 0, 2040.0F / 2048, 1, 600, 20, true, false},
        TexturedShape{"LargeTriangle", 2048, 512, 1800.0F / 2048, 0, 2040.0F / 2048, 1, 700, 10, false, true}),
    [](const testing::TestParamInfo<TexturedShape>& shape) { return std::string(shape.param.name); });

// A picture with a colour of its own in every pixel, 64 wide: opaque, or with its last column
// transparent (a texture that has alpha; the quads show only its first 32 columns).
Ref<Texture> gradient(bool withTransparentColumn)
{
    const int width = 64;
    Image image;
    image.width = width;
    image.height = 32;
    image.rgba.resize(static_cast<size_t>(width) * 32U * 4U);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.rgba[static_cast<size_t>(y * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(y * 7 + 3);
            p[2] = static_cast<uint8_t>(255 - x * 2);
            p[3] = withTransparentColumn && x == width - 1 ? 0 : 255;
        }
    }
    return Texture::create(image, "gradient");
}

// The first 32 columns of the texture, upright at `at` or turned by `degrees` around its centre.
void addPicture(DrawList& list, Texture* texture, Vec2 at, Rgba colour, float degrees = 0.0F,
                BlendFunc blend = BlendFunc::alphaPremultiplied())
{
    const float u1 = 32.0F / static_cast<float>(texture->getPixelsWide());
    const float r = degrees * 3.14159265F / 180.0F;
    const Vec2 right(16.0F * std::cos(r), 16.0F * std::sin(r));
    const Vec2 up(-right.y, right.x);
    const Vec2 c = at + Vec2(16, 16);
    Vertex quad[4] = {{c - right - up, colour, 0, 1},
                      {c + right - up, colour, u1, 1},
                      {c - right + up, colour, 0, 0},
                      {c + right + up, colour, u1, 0}};
    list.addQuad(texture, blend, quad);
}

TEST(SdlRendererTest, OpaquePicturesAtFullColourDrawUnblendedAndShowTheSamePixels)
{
    Ref<Texture> opaque = gradient(false);
    Ref<Texture> blended = gradient(true);
    ASSERT_FALSE(opaque->hasAlpha());
    ASSERT_TRUE(blended->hasAlpha());

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        const SdlRenderer renderer(sdl, false);
        const Rgba full(255, 255, 255, 255);
        const struct {
            const char* what;
            Texture* texture;
            Rgba colour;
            BlendFunc blend;
            SDL_BlendMode want;
        } cases[] = {
            {"opaque, full colour", opaque, full, BlendFunc::alphaPremultiplied(), SDL_BLENDMODE_NONE},
            {"opaque, straight alpha", opaque, full, BlendFunc::alphaNonPremultiplied(), SDL_BLENDMODE_NONE},
            {"opaque, faded", opaque, Rgba(200, 200, 200, 200), BlendFunc::alphaPremultiplied(), SDL_BLENDMODE_BLEND},
            {"opaque, tinted", opaque, Rgba(255, 128, 255, 255), BlendFunc::alphaPremultiplied(), SDL_BLENDMODE_BLEND},
            {"opaque, additive", opaque, full, BlendFunc::additive(), SDL_BLENDMODE_ADD},
            {"with alpha", blended, full, BlendFunc::alphaPremultiplied(), SDL_BLENDMODE_BLEND},
        };
        for (const auto& c : cases) {
            DrawList list;
            addPicture(list, c.texture, Vec2(0, 0), c.colour, 0.0F, c.blend);
            addPicture(list, c.texture, Vec2(40, 0), full, 0.0F, c.blend);  // one faded quad fades the batch
            EXPECT_EQ(renderer.blendModeFor(list, list.getBatches()[0]), c.want) << c.what;
        }
        const struct {
            Rgba colour;
            SDL_BlendMode want;
        } fills[] = {{Rgba(10, 20, 30, 255), SDL_BLENDMODE_NONE}, {Rgba(10, 20, 30, 254), SDL_BLENDMODE_BLEND}};
        for (const auto& fill : fills) {
            DrawList untextured;
            const Vec2 corners[4] = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};
            untextured.addColorQuad(corners, fill.colour, BlendFunc::alphaPremultiplied());
            EXPECT_EQ(renderer.blendModeFor(untextured, untextured.getBatches()[0]), fill.want)
                << static_cast<int>(fill.colour.a);
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);

    // Over a half-covered background, upright (a copy) and turned (rasterised triangles), on
    // both ways of drawing quads: the unblended picture is the blended one, pixel for pixel.
    for (const float degrees : {0.0F, 30.0F}) {
        for (const auto path : {SdlRenderer::QuadPath::PLAIN_COPIES, SdlRenderer::QuadPath::GEOMETRY}) {
            DrawList lists[2];
            Texture* textures[2] = {opaque, blended};
            for (int k = 0; k < 2; ++k) {
                const Vec2 corners[4] = {{0, 0}, {96, 0}, {0, 48}, {96, 48}};
                lists[k].addColorQuad(corners, Rgba(100, 0, 0, 128), BlendFunc::alphaPremultiplied());
                addPicture(lists[k], textures[k], Vec2(20, 30), Rgba(255, 255, 255, 255), degrees);
            }
            const Drawn unblended = draw(lists[0], path);
            const Drawn blending = draw(lists[1], path);
            EXPECT_EQ(unblended.pixels, blending.pixels) << degrees << " degrees";
            size_t pictured = 0;  // the picture is there: its corner colour shows
            for (size_t i = 0; i + 3 < unblended.pixels.size(); i += 4) {
                pictured += unblended.pixels[i + 1] >= 3 && unblended.pixels[i + 2] > 90 ? 1U : 0U;
            }
            EXPECT_GT(pictured, 600U) << degrees << " degrees";
        }
    }
}

// Plain quads around a turned one in a single batch: a sprite (or fill) before, the turned sprite
// (or a line) over it, another plain one over that; `apart` draws the middle one in a batch of
// its own (a clip that covers the whole target), `swapped` draws the last one first.
DrawList mixedBatch(Texture* texture, bool apart, bool swapped)
{
    DrawList list;
    const Rgba colour(200, 180, 160, 200);
    const auto plain = [&](Vec2 at) {
        if (texture != nullptr) {
            addPicture(list, texture, at, colour);
        } else {
            const Vec2 corners[4] = {at, at + Vec2(32, 0), at + Vec2(0, 32), at + Vec2(32, 32)};
            list.addColorQuad(corners, colour, BlendFunc::alphaPremultiplied());
        }
    };
    const Vec2 first(10, 10);
    const Vec2 last(40, 36);
    plain(swapped ? last : first);
    if (apart) {
        list.pushClip(Rect(-100, -100, 400, 400));
    }
    if (texture != nullptr) {
        addPicture(list, texture, Vec2(24, 22), Rgba(255, 255, 255, 255), 30.0F);
    } else {
        list.addLine({5, 60}, {80, 15}, 9.0F, Rgba(20, 200, 90, 230));
    }
    if (apart) {
        list.popClip();
    }
    plain(swapped ? first : last);
    return list;
}

TEST(SdlRendererTest, APlainQuadCopiesAlikeWhetherOrNotATurnedOneSharesItsBatch)
{
    Ref<Texture> texture = disc();
    Texture* kinds[2] = {texture, nullptr};
    for (Texture* kind : kinds) {
        const char* what = kind != nullptr ? "sprites" : "fills and a line";
        const DrawList mixed = mixedBatch(kind, false, false);
        ASSERT_EQ(mixed.getBatches().size(), 1U) << what;
        ASSERT_FALSE(mixed.getBatches()[0].uprightQuads) << what;
        const DrawList apart = mixedBatch(kind, true, false);
        ASSERT_EQ(apart.getBatches().size(), 3U) << what;

        const Drawn split = draw(mixed, SdlRenderer::QuadPath::PLAIN_COPIES);
        EXPECT_EQ(split.calls, 3U) << what;  // a copy, the rasterised turned shape, a copy
        EXPECT_EQ(split.pixels, draw(apart, SdlRenderer::QuadPath::PLAIN_COPIES).pixels) << what;
        // The shapes overlap, so the order shows; the runs keep it.
        EXPECT_NE(split.pixels, draw(mixedBatch(kind, false, true), SdlRenderer::QuadPath::PLAIN_COPIES).pixels)
            << what;
    }
}

// What lies under an opaque picture over the whole target is not drawn, and the picture is the
// same; a picture that is faded, clipped or one pixel short of the target hides nothing.
TEST(SdlRendererTest, AnOpaquePictureOverTheWholeTargetHidesWhatLiesBeneath)
{
    Ref<Texture> opaque = gradient(false);
    Ref<Texture> translucent = disc();
    const struct {
        const char* what;
        Rect cover;  // of the 96 × 96 target
        Rgba colour;
        Rect clip;  // empty: none
        bool hides;
    } cases[] = {
        {"the whole target", Rect(0, 0, 96, 96), Rgba(255, 255, 255, 255), Rect(), true},
        {"past every edge", Rect(-10, -5, 120, 110), Rgba(255, 255, 255, 255), Rect(), true},
        {"clipped to the target", Rect(0, 0, 96, 96), Rgba(255, 255, 255, 255), Rect(0, 0, 96, 96), true},
        {"one pixel short", Rect(0, 0, 95, 96), Rgba(255, 255, 255, 255), Rect(), false},
        {"faded", Rect(0, 0, 96, 96), Rgba(250, 250, 250, 250), Rect(), false},
        {"clipped to a part", Rect(0, 0, 96, 96), Rgba(255, 255, 255, 255), Rect(0, 0, 96, 60), false},
    };
    for (const auto& c : cases) {
        DrawList lists[2];  // with and without the shapes beneath
        for (int k = 0; k < 2; ++k) {
            if (k == 0) {
                const Vec2 fill[4] = {{0, 0}, {96, 0}, {0, 40}, {96, 40}};
                lists[k].addColorQuad(fill, Rgba(100, 0, 0, 255), BlendFunc::alphaPremultiplied());
                addPicture(lists[k], translucent, Vec2(20, 30), Rgba(255, 255, 255, 255));
            }
            const bool clipped = c.clip.size.width > 0.0F;
            if (clipped) {
                lists[k].pushClip(c.clip);
            }
            const Rgba colour = c.colour;
            const float x0 = c.cover.getMinX();
            const float x1 = c.cover.getMaxX();
            const float y0 = c.cover.getMinY();
            const float y1 = c.cover.getMaxY();
            Vertex quad[4] = {{{x0, y0}, colour, 0, 1},
                              {{x1, y0}, colour, 0.5F, 1},
                              {{x0, y1}, colour, 0, 0},
                              {{x1, y1}, colour, 0.5F, 0}};
            lists[k].addQuad(opaque, BlendFunc::alphaPremultiplied(), quad);
            if (clipped) {
                lists[k].popClip();
            }
            addPicture(lists[k], translucent, Vec2(50, 50), Rgba(255, 255, 255, 255));  // on top
        }
        const Drawn all = draw(lists[0], SdlRenderer::QuadPath::PLAIN_COPIES);
        const Drawn above = draw(lists[1], SdlRenderer::QuadPath::PLAIN_COPIES);
        EXPECT_EQ(all.calls, above.calls + (c.hides ? 0U : 2U)) << c.what;
        EXPECT_EQ(all.pixels == above.pixels, c.hides) << c.what;
    }
}

// The scaled backdrop drawn from its kept copy, frame after frame and after it moves, shows the
// pixels of the same list drawn without keeping anything, on a window's pixel format and on the
// captures'; a frame without a backdrop lets the copy go.
TEST(SdlRendererTest, AScaledBackdropDrawnFromItsKeptCopyShowsTheSamePixels)
{
    Ref<Texture> opaque = gradient(false);
    Ref<Texture> translucent = disc();
    const auto frame = [&](float shift, bool withBackdrop) {
        DrawList list;
        if (withBackdrop) {
            // 48 × 32 texels over 131 × 117 pixels, from a fractional corner past the target's.
            const Rgba white(255, 255, 255, 255);
            const float x0 = -17.3F + shift;
            const float y0 = -9.6F;
            Vertex quad[4] = {{{x0, y0}, white, 0.1F, 1},
                              {{x0 + 131, y0}, white, 0.85F, 1},
                              {{x0, y0 + 117}, white, 0.1F, 0},
                              {{x0 + 131, y0 + 117}, white, 0.85F, 0}};
            list.addQuad(opaque, BlendFunc::alphaPremultiplied(), quad);
        }
        addPicture(list, translucent, Vec2(30, 20), Rgba(200, 200, 200, 200));
        return list;
    };
    for (const uint32_t format : {uint32_t{SDL_PIXELFORMAT_RGB888}, uint32_t{SDL_PIXELFORMAT_RGBA32}}) {
        SDL_Surface* surfaces[2] = {SDL_CreateRGBSurfaceWithFormat(0, 96, 96, 32, format),
                                    SDL_CreateRGBSurfaceWithFormat(0, 96, 96, 32, format)};
        SDL_Renderer* sdl[2] = {SDL_CreateSoftwareRenderer(surfaces[0]), SDL_CreateSoftwareRenderer(surfaces[1])};
        {
            SdlRenderer keeping(sdl[0], true, format);
            SdlRenderer fresh(sdl[1], false, format);  // keeps no copies
            const auto pixels = [&](SdlRenderer& renderer, int k, const DrawList& list) {
                SDL_SetRenderDrawColor(sdl[k], 0, 0, 80, 255);
                SDL_RenderClear(sdl[k]);
                renderer.submit(list, 1.0F, 96.0F);
                SDL_RenderFlush(sdl[k]);
                const auto* bytes = static_cast<const uint8_t*>(surfaces[k]->pixels);
                return std::vector<uint8_t>(bytes, bytes + static_cast<size_t>(surfaces[k]->pitch) * 96U);
            };
            const struct {
                float shift;
                bool withBackdrop;
                bool kept;
            } frames[] = {{0.0F, true, true}, {0.0F, true, true}, {3.0F, true, true}, {0.0F, false, false}};
            for (const auto& f : frames) {
                const DrawList list = frame(f.shift, f.withBackdrop);
                EXPECT_EQ(pixels(keeping, 0, list), pixels(fresh, 1, list))
                    << SDL_GetPixelFormatName(format) << ", shifted by " << f.shift;
                EXPECT_EQ(keeping.keepsBackdrop(), f.kept);
                EXPECT_FALSE(fresh.keepsBackdrop());
            }
        }
        for (int k = 0; k < 2; ++k) {
            SDL_DestroyRenderer(sdl[k]);
            SDL_FreeSurface(surfaces[k]);
        }
    }
}

TEST(SdlRendererTest, ShapesWhollyOutsideTheViewAreLeftOutAndThosePartlyInsideAreDrawn)
{
    Ref<Texture> texture = disc();
    const Rgba full(255, 255, 255, 255);
    const auto fill = [&](DrawList& list) {
        // Partly in view past each edge, then wholly outside each edge.
        const Vec2 partly[4] = {{-20, 30}, {84, 30}, {30, -20}, {30, 84}};
        const Vec2 outside[4] = {{-40, 30}, {104, 30}, {30, -40}, {30, 104}};
        for (const Vec2& at : partly) {
            addPicture(list, texture, at, full);
        }
        for (const Vec2& at : outside) {
            addPicture(list, texture, at, full);
        }
        // A turned picture just outside, and one whose corner reaches in.
        addPicture(list, texture, Vec2(-40, 60), full, 45.0F);
        addPicture(list, texture, Vec2(-25, 60), full, 45.0F);
        // A line and triangles beyond the top.
        list.addLine(Vec2(0, 120), Vec2(96, 120), 4.0F, full);
        const Vertex triangle[3] = {{{10, 100}, full, 0, 0}, {{20, 100}, full, 1, 0}, {{10, 110}, full, 0, 1}};
        const uint16_t indices[3] = {0, 1, 2};
        list.addTriangles(texture, BlendFunc::alphaPremultiplied(), triangle, 3, indices, 3);
    };
    DrawList everything;
    fill(everything);
    DrawList culled;
    culled.setView(Rect(0, 0, 96, 96));
    fill(culled);

    EXPECT_EQ(everything.getTriangleCount(), 23U);
    EXPECT_EQ(culled.getTriangleCount(), 10U);  // the four partly in view and the corner reaching in
    for (const auto path : {SdlRenderer::QuadPath::PLAIN_COPIES, SdlRenderer::QuadPath::GEOMETRY}) {
        const Drawn all = draw(everything, path);
        const Drawn some = draw(culled, path);
        EXPECT_EQ(all.pixels, some.pixels);
        EXPECT_LT(some.calls, all.calls);
    }

    // A quad drawn upright may reach past its turned corners: it is kept while it might show.
    DrawList upright;
    upright.setView(Rect(0, 0, 96, 96));
    const Vec2 c(-9, 48);  // a 40 × 2 sliver turned a quarter: its corners end at x = -8
    const Vec2 right(0, 20);
    const Vec2 up(-1, 0);
    Vertex sliver[4] = {{c - right - up, full, 0, 1},
                        {c + right - up, full, 1, 1},
                        {c - right + up, full, 0, 0},
                        {c + right + up, full, 1, 0}};
    upright.addQuad(texture, BlendFunc::alphaPremultiplied(), sliver, true);
    EXPECT_EQ(upright.getTriangleCount(), 2U);
    DrawList turned;
    turned.setView(Rect(0, 0, 96, 96));
    turned.addQuad(texture, BlendFunc::alphaPremultiplied(), sliver, false);
    EXPECT_EQ(turned.getTriangleCount(), 0U);
}

}  // namespace
}  // namespace keel
