// Frames drawn off-screen by SDL's software renderer and checked by pixels: placement of
// colour quads and textured quads (design units, y up, at any window scale), blending,
// clipping, and the capture of a whole running scene.
#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "render/DrawList.h"
#include "render/Texture.h"
#include "render/sdl/OffscreenCapture.h"
#include "scene/ColorLayer.h"

namespace keel {
namespace {

void expectColor(const Image& image, int x, int y, Rgba want, int tolerance = 2)
{
    const Rgba got = image.getPixel(x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.a, want.a, tolerance) << "at " << x << "," << y;
}

void addRect(DrawList& list, const Rect& r, Rgba color, BlendFunc blend = BlendFunc::alphaPremultiplied())
{
    const Vec2 corners[4] = {
        {r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()}, {r.getMinX(), r.getMaxY()}, {r.getMaxX(), r.getMaxY()}};
    list.addColorQuad(corners, color, blend);
}

// 8 × 8 texture in quadrants: red top-left, green top-right, blue bottom-left, white
// bottom-right. (SDL's software triangles sample textures of 2 × 2 wrongly; 8 × 8 is fine.)
Ref<Texture> quadrants()
{
    Image image;
    image.width = 8;
    image.height = 8;
    image.rgba.resize(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &image.rgba[static_cast<size_t>(y * 8 + x) * 4];
            const bool left = x < 4;
            const bool top = y < 4;
            p[0] = (top && left) || (!top && !left) ? 255 : 0;
            p[1] = (top && !left) || (!top && !left) ? 255 : 0;
            p[2] = !top ? 255 : 0;
            p[3] = 255;
        }
    }
    return Texture::create(image, "quadrants");
}

constexpr Rgba RED(255, 0, 0, 255);
constexpr Rgba GREEN(0, 255, 0, 255);
constexpr Rgba BLUE(0, 0, 255, 255);
constexpr Rgba WHITE(255, 255, 255, 255);
constexpr Rgba BLACK(0, 0, 0, 255);

// Corners bl, br, tl, tr of a quad of the quadrant texture, with the uv of each corner.
void addTextured(DrawList& list, Texture* texture, const Vec2 (&corners)[4], const float (&uv)[4][2])
{
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i].position = corners[i];
        quad[i].u = uv[i][0];
        quad[i].v = uv[i][1];
    }
    list.addQuad(texture, BlendFunc::alphaPremultiplied(), quad);
}

constexpr float UPRIGHT[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};

TEST(OffscreenCaptureTest, ColourQuadsLandWhereTheirDesignUnitsSayAtEveryScale)
{
    DrawList list;
    addRect(list, Rect(100, 50, 200, 100), RED);  // x 100..300, y 50..150 (y up)
    const struct Case {
        int width;
        int height;
        float scale;
    } cases[] = {{1280, 720, 1.0F}, {640, 360, 0.5F}, {1920, 1080, 1.5F}};
    for (const Case& c : cases) {
        const Image image = OffscreenCapture::render(list, c.width, c.height, c.scale);
        ASSERT_TRUE(image.isValid());
        const auto px = [&](float design) { return static_cast<int>(design * c.scale); };
        const auto py = [&](float design) { return c.height - 1 - static_cast<int>(design * c.scale); };
        expectColor(image, px(101), py(51), RED);     // bottom-left inside
        expectColor(image, px(299), py(149), RED);    // top-right inside
        expectColor(image, px(99), py(100), BLACK);   // left of it
        expectColor(image, px(200), py(48), BLACK);   // below it (y up: nearer the bottom row)
        expectColor(image, px(200), py(152), BLACK);  // above it
    }
}

TEST(OffscreenCaptureTest, TexturedQuadsKeepTheirOrientationOnEveryPath)
{
    Ref<Texture> texture = quadrants();
    // Upright: the image's top row at the top of the screen.
    const Vec2 upright[4] = {{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    // Mirrored in x by its uv (a flipped sprite): a plain copy with a flip.
    constexpr float MIRRORED[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    // Turned 90° clockwise: the image's top-left corner moves to the top-right.
    const Vec2 turned[4] = {{0, 100}, {0, 0}, {100, 100}, {100, 0}};
    const struct Case {
        const char* name;
        const Vec2 (*corners)[4];
        const float (*uv)[4][2];
        Rgba topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"upright", &upright, &UPRIGHT, RED, GREEN, BLUE, WHITE},
        {"mirrored", &upright, &MIRRORED, GREEN, RED, WHITE, BLUE},
        {"turned", &turned, &UPRIGHT, BLUE, RED, WHITE, GREEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        addTextured(list, texture, *c.corners, *c.uv);
        const Image image = OffscreenCapture::render(list, 200, 200, 1.0F);
        // The quad covers pixels x 0..99 and rows 100..199 (y up from the bottom).
        expectColor(image, 25, 125, c.topLeft);
        expectColor(image, 75, 125, c.topRight);
        expectColor(image, 25, 175, c.bottomLeft);
        expectColor(image, 75, 175, c.bottomRight);
        expectColor(image, 150, 50, BLACK);
    }
}

TEST(OffscreenCaptureTest, BlendFunctionsMixWithWhatIsBelow)
{
    const struct Case {
        const char* name;
        Rgba color;  // premultiplied for the premultiplied function
        BlendFunc blend;
        Rgba want;
    } cases[] = {
        {"half-transparent over blue", Rgba(128, 0, 0, 128), BlendFunc::alphaPremultiplied(), Rgba(128, 0, 127, 255)},
        {"straight alpha", Rgba(255, 0, 0, 128), BlendFunc::alphaNonPremultiplied(), Rgba(128, 0, 127, 255)},
        {"additive", Rgba(255, 0, 0, 255), BlendFunc::additive(), Rgba(255, 0, 255, 255)},
        {"opaque replaces", Rgba(0, 255, 0, 255), BlendFunc::disabled(), Rgba(0, 255, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        addRect(list, Rect(0, 0, 64, 64), BLUE);
        addRect(list, Rect(0, 0, 32, 64), c.color, c.blend);
        const Image image = OffscreenCapture::render(list, 64, 64, 1.0F);
        expectColor(image, 10, 30, c.want, 3);
        expectColor(image, 50, 30, BLUE);
    }
}

TEST(OffscreenCaptureTest, ClipRectanglesCutWhatIsDrawnInsideThem)
{
    DrawList list;
    list.pushClip(Rect(10, 10, 30, 20));  // x 10..40, y 10..30
    addRect(list, Rect(0, 0, 100, 100), RED);
    list.pushClip(Rect(35, 0, 100, 100));  // intersects to x 35..40
    addRect(list, Rect(0, 0, 100, 100), GREEN);
    list.popClip();
    list.popClip();
    addRect(list, Rect(90, 90, 10, 10), BLUE);  // outside every clip again
    const Image image = OffscreenCapture::render(list, 100, 100, 1.0F);
    expectColor(image, 12, 100 - 12, RED);
    expectColor(image, 37, 100 - 12, GREEN);
    expectColor(image, 5, 100 - 5, BLACK);    // outside the clip
    expectColor(image, 50, 100 - 20, BLACK);  // right of the clip
    expectColor(image, 12, 100 - 35, BLACK);  // above the clip
    expectColor(image, 95, 4, BLUE);
}

TEST(OffscreenCaptureTest, DisjointClipsShowNothing)
{
    DrawList list;
    list.pushClip(Rect(10.5F, 10.5F, 20, 20));
    list.pushClip(Rect(50.5F, 50.5F, 20, 20));  // no overlap with the outer clip
    addRect(list, Rect(0, 0, 100, 100), RED);
    list.popClip();
    list.popClip();
    const Image image = OffscreenCapture::render(list, 100, 100, 1.0F);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(image.getPixel(x, y), BLACK) << x << "," << y;
        }
    }
}

TEST(OffscreenCaptureTest, LinesAndTrianglesAreRasterised)
{
    DrawList list;
    list.addLine(Vec2(10, 50), Vec2(90, 50), 10.0F, WHITE);
    const Vertex triangle[3] = {{Vec2(10, 60), RED, 0, 0}, {Vec2(90, 60), RED, 0, 0}, {Vec2(50, 95), RED, 0, 0}};
    const uint16_t indices[3] = {0, 1, 2};
    list.addTriangles(nullptr, BlendFunc::alphaPremultiplied(), triangle, 3, indices, 3);
    const Image image = OffscreenCapture::render(list, 100, 100, 1.0F);
    expectColor(image, 50, 100 - 50, WHITE);
    expectColor(image, 50, 100 - 58, BLACK);  // past the line's half width
    expectColor(image, 50, 100 - 70, RED);
    expectColor(image, 15, 100 - 90, BLACK);  // outside the triangle's slope
}

TEST(OffscreenCaptureTest, TheRunningSceneIsCapturedAtTheWindowSize)
{
    test::HeadlessApp headless(640, 480);  // 4:3 → the visible height is 960 design units
    Ref<ColorLayer> background = ColorLayer::create(Rgba(0, 0, 255, 255));
    Ref<ColorLayer> corner = ColorLayer::create(Rgba(255, 0, 0, 255), 100, 100);
    corner->setPosition(1180, 860);  // the top-right corner of the visible design space
    headless.scene()->addChild(background);
    headless.scene()->addChild(corner);
    headless.step();
    const Image image = headless.capture();
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    expectColor(image, 320, 240, BLUE);
    expectColor(image, 635, 5, RED);
    expectColor(image, 585, 55, BLUE);
}

TEST(OffscreenCaptureTest, AbsurdSizesAreRefused)
{
    DrawList list;
    LogCapture log;
    EXPECT_FALSE(OffscreenCapture::render(list, 0, 10, 1.0F).isValid());
    EXPECT_FALSE(OffscreenCapture::render(list, 100000, 100000, 1.0F).isValid());
    EXPECT_EQ(log.count("OffscreenCapture"), 2U);
}

}  // namespace
}  // namespace keel
