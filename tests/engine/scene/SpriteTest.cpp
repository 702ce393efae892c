/*
 * Checks what sprites put into the draw list: corner positions, texture coordinates, colours,
 * order and batches. Most tests put a sprite into a headless scene, run one frame with step() and
 * read the app's last draw list; a few ask the sprite for its local quad or size directly. The
 * test pictures have a different colour in each quarter, so sampling a quad shows at once whether
 * the picture is turned, mirrored or cut wrongly. Frames come from a small sheet that holds the
 * same picture upright and turned. The last test compares a sprite changed after drawing with a
 * new one given the same change.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "TestPictures.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

namespace keel {
namespace {

constexpr Rgba RED(255, 0, 0, 255);
constexpr Rgba GREEN(0, 255, 0, 255);
constexpr Rgba BLUE(0, 0, 255, 255);
constexpr Rgba WHITE(255, 255, 255, 255);

// The quarters are red at the bottom left, green at the bottom right, blue at the top left and
// white at the top right. The default 40 × 20 is wider than high, so swapped sides show up in the
// corners.
Ref<Texture> quadrantTexture(int w = 40, int h = 20)
{
    return Texture::create(test::quadrantImage(w, h, RED, GREEN, BLUE, WHITE));
}

// Allows a thousandth of a unit, as rotations do not come out exact in float. It uses EXPECT, so
// the remaining corners are still checked after a miss.
void expectNear(const Vec2& actual, const Vec2& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// --- placement ------------------------------------------------------------------------

struct PlacementCase {
    const char* name;
    Vec2 parentPosition;
    float parentScale;
    float parentRotation;
    Vec2 position;
    Vec2 anchor;
    float scaleX;
    float scaleY;
    float rotation;   // clockwise degrees
    Vec2 corners[4];  // expected bl, br, tl, tr in the world
};

class SpritePlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(SpritePlacementTest, QuadCornersInTheWorld)
{
    test::HeadlessApp headless;
    const PlacementCase& c = GetParam();
    auto parent = Node::create();
    parent->setPosition(c.parentPosition);
    parent->setScale(c.parentScale);
    parent->setRotation(c.parentRotation);
    auto sprite = Sprite::createWithTexture(quadrantTexture());  // 40 × 20
    ASSERT_TRUE(sprite);
    sprite->setPosition(c.position);
    sprite->setAnchorPoint(c.anchor);
    sprite->setScale(c.scaleX, c.scaleY);
    sprite->setRotation(c.rotation);
    // The sprite goes under a parent with its own position, scale and rotation, so the corners
    // show both transforms combined.
    parent->addChild(sprite);
    headless.scene()->addChild(parent);
    headless.step();

    const DrawList& list = headless.app().getLastDrawList();
    // One sprite is one quad: four vertices and two triangles of three indices.
    ASSERT_EQ(list.getVertices().size(), 4U);
    ASSERT_EQ(list.getIndices().size(), 6U);
    Vertex quad[4];
    test::quadAt(list, 0, quad);
    const char* names[4] = {"bottom-left", "bottom-right", "top-left", "top-right"};
    for (int i = 0; i < 4; ++i) {
        expectNear(quad[i].position, c.corners[i], names[i]);
    }
    // Whatever the transform, the corners show the picture the right way round.
    EXPECT_EQ(test::sampleQuad(*sprite->getTexture(), quad, 0.25F, 0.25F), RED);
    EXPECT_EQ(test::sampleQuad(*sprite->getTexture(), quad, 0.75F, 0.25F), GREEN);
    EXPECT_EQ(test::sampleQuad(*sprite->getTexture(), quad, 0.25F, 0.75F), BLUE);
    EXPECT_EQ(test::sampleQuad(*sprite->getTexture(), quad, 0.75F, 0.75F), WHITE);
}

// Worked by hand. "scaled" is 40 × 2 = 80 wide and 20 × 0.5 = 10 high around (100, 100). In "moved
// scaled parent" the corner is (10, 20) + 2 × (5, 5) = (20, 30). A clockwise quarter turn takes
// (x, y) to (y, -x), so under "rotated parent" the position (10, 0) becomes (0, -10) and the
// corner lands at (200, 190).
INSTANTIATE_TEST_SUITE_P(
    Transforms, SpritePlacementTest,
    ::testing::Values(
        PlacementCase{"centre anchor",
                      {0, 0},
                      1,
                      0,
                      {100, 100},
                      {0.5F, 0.5F},
                      1,
                      1,
                      0,
                      {{80, 90}, {120, 90}, {80, 110}, {120, 110}}},
        PlacementCase{"corner anchor",
                      {0, 0},
                      1,
                      0,
                      {100, 100},
                      {0, 0},
                      1,
                      1,
                      0,
                      {{100, 100}, {140, 100}, {100, 120}, {140, 120}}},
        PlacementCase{"top right anchor",
                      {0, 0},
                      1,
                      0,
                      {100, 100},
                      {1, 1},
                      1,
                      1,
                      0,
                      {{60, 80}, {100, 80}, {60, 100}, {100, 100}}},
        PlacementCase{
            "scaled", {0, 0}, 1, 0, {100, 100}, {0.5F, 0.5F}, 2, 0.5F, 0, {{60, 95}, {140, 95}, {60, 105}, {140, 105}}},
        // Clockwise by 90: the picture's right side points down.
        PlacementCase{"rotated 90",
                      {0, 0},
                      1,
                      0,
                      {100, 100},
                      {0.5F, 0.5F},
                      1,
                      1,
                      90,
                      {{90, 120}, {90, 80}, {110, 120}, {110, 80}}},
        PlacementCase{
            "moved scaled parent", {10, 20}, 2, 0, {5, 5}, {0, 0}, 1, 1, 0, {{20, 30}, {100, 30}, {20, 70}, {100, 70}}},
        PlacementCase{"rotated parent",
                      {200, 200},
                      1,
                      90,
                      {10, 0},
                      {0, 0},
                      1,
                      1,
                      0,
                      {{200, 190}, {200, 150}, {220, 190}, {220, 150}}}),
    [](const ::testing::TestParamInfo<PlacementCase>& param) {
        std::string name = param.param.name;
        // Blanks are not allowed in GoogleTest's parameterized test names, so they become
        // underscores.
        for (char& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

// --- colour -------------------------------------------------------------------------------

TEST(SpriteColorTest, TintAndOpacityArePremultipliedIntoTheVertices)
{
    test::HeadlessApp headless;
    auto parent = Node::create();
    // Without this the parent's opacity would not reach the sprite, and the alpha below would stay
    // at 255.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    auto sprite = Sprite::createWithTexture(quadrantTexture());
    sprite->setColor(Rgb(255, 128, 0));
    sprite->setOpacity(255);
    parent->addChild(sprite);
    headless.scene()->addChild(parent);
    headless.step();
    const DrawList& list = headless.app().getLastDrawList();
    ASSERT_EQ(list.getVertices().size(), 4U);
    for (const Vertex& v : list.getVertices()) {
        // The sprite's own opacity is full, so the parent's 128 is the alpha. The tint is scaled
        // by it: 255 × 128 / 255 = 128 for red and 128 × 128 / 255, about 64, for green.
        EXPECT_EQ(v.color.a, 128);
        EXPECT_EQ(v.color.r, 128);
        EXPECT_EQ(v.color.g, 64);
        EXPECT_EQ(v.color.b, 0);
    }

    // A straight-alpha blend keeps the colour as it is.
    sprite->setBlendFunc(BlendFunc::alphaNonPremultiplied());
    headless.step();
    const Vertex& v = headless.app().getLastDrawList().getVertices().at(0);
    // The alpha is still 128, but this time red and green are the full tint, as the blend function
    // multiplies by alpha itself.
    EXPECT_EQ(v.color, Rgba(255, 128, 0, 128));
    EXPECT_EQ(headless.app().getLastDrawList().getBatches().at(0).blend, BlendFunc::alphaNonPremultiplied());

    // Fully transparent: nothing to draw.
    sprite->setOpacity(0);
    // The sprite is left out altogether and does not emit four invisible vertices.
    headless.step();
    EXPECT_TRUE(headless.app().getLastDrawList().getVertices().empty());
}

// --- draw order -----------------------------------------------------------------------------

TEST(SpriteOrderTest, OverlappingSpritesAreEmittedInZOrderThenArrival)
{
    test::HeadlessApp headless;
    // Three textures keep the sprites from sharing a batch, so the order of the batches is the
    // order of drawing.
    Ref<Texture> red = Texture::create(test::solidImage(8, 8, RED));
    Ref<Texture> green = Texture::create(test::solidImage(8, 8, GREEN));
    Ref<Texture> blue = Texture::create(test::solidImage(8, 8, BLUE));
    auto front = Sprite::createWithTexture(red);
    auto middle = Sprite::createWithTexture(green);
    auto back = Sprite::createWithTexture(blue);
    for (Sprite* s : {front.get(), middle.get(), back.get()}) {
        s->setPosition(50, 50);
    }
    // Added in the order front, back, middle, so the expected order blue, red, green cannot come
    // from arrival alone.
    headless.scene()->addChild(front, 5);
    headless.scene()->addChild(back, -1);
    headless.scene()->addChild(middle, 5);  // same z as front, added later: drawn after it
    headless.step();
    const auto& batches = headless.app().getLastDrawList().getBatches();
    ASSERT_EQ(batches.size(), 3U);
    EXPECT_EQ(batches[0].texture, blue.get());
    EXPECT_EQ(batches[1].texture, red.get());
    EXPECT_EQ(batches[2].texture, green.get());

    // From -1 to 10, above the two at 5. The change must show in the very next frame.
    headless.scene()->reorderChild(back, 10);
    headless.step();
    EXPECT_EQ(headless.app().getLastDrawList().getBatches().back().texture, blue.get());
}

TEST(SpriteOrderTest, SpritesOfOneTextureShareABatch)
{
    test::HeadlessApp headless;
    Ref<Texture> sheet = quadrantTexture();
    for (int i = 0; i < 10; ++i) {
        // Ten sprites of one quarter of the sheet, placed apart. Only the shared texture decides
        // whether they can be drawn together.
        auto s = Sprite::createWithTexture(sheet, Rect(0, 0, 20, 10));
        s->setPosition(static_cast<float>(i * 30), 100);
        headless.scene()->addChild(s);
    }
    headless.step();
    const auto& batches = headless.app().getLastDrawList().getBatches();
    ASSERT_EQ(batches.size(), 1U);
    // Ten quads of six indices each.
    EXPECT_EQ(batches[0].indexCount, 60U);
    EXPECT_TRUE(batches[0].plainQuads);
}

// --- frames ---------------------------------------------------------------------------------

// A 64 × 64 sheet with one picture (40 × 20, four quadrants) stored upright at (0, 0) and the
// same picture stored turned clockwise at (40, 0), covering 20 × 40 there.
Ref<Texture> sheetTexture()
{
    // The rest of the sheet is transparent, so a sprite that reads outside its picture samples a
    // colour none of the checks expects. The turned copy ends at 40 + 20 = 60 and fits into the
    // 64.
    Image sheet = test::solidImage(64, 64, Rgba(0, 0, 0, 0));
    const Image picture = test::quadrantImage(40, 20, RED, GREEN, BLUE, WHITE);
    test::blit(sheet, picture, 0, 0);
    test::blit(sheet, test::rotatedClockwise(picture), 40, 0);
    return Texture::create(sheet);
}

// rect gives the position in the sheet but the size of the upright picture. The rotated case
// therefore says 40 × 20 although it covers 20 × 40 there.
struct FrameCase {
    const char* name;
    Rect rect;
    bool rotated;
};

class SpriteFrameDisplayTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(SpriteFrameDisplayTest, ShowsThePictureUpright)
{
    test::HeadlessApp headless;
    const FrameCase& c = GetParam();
    Ref<Texture> sheet = sheetTexture();
    // An original size equal to the rectangle and a zero offset mean nothing was trimmed away.
    auto frame = SpriteFrame::create(sheet, c.rect, c.rotated, Vec2(), c.rect.size);
    ASSERT_TRUE(frame);
    auto sprite = Sprite::createWithFrame(frame);
    ASSERT_TRUE(sprite);
    // The same for both cases: how the picture is stored must not turn the sprite's own size
    // around.
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    sprite->setPosition(100, 100);
    headless.scene()->addChild(sprite);
    headless.step();
    Vertex quad[4];
    test::quadAt(headless.app().getLastDrawList(), 0, quad);
    // The sprite is centred on (100, 100), so its 40 × 20 reach from (80, 90) to (120, 110).
    expectNear(quad[0].position, Vec2(80, 90), "bottom-left");
    expectNear(quad[3].position, Vec2(120, 110), "top-right");
    EXPECT_EQ(test::sampleQuad(*sheet, quad, 0.25F, 0.25F), RED);
    EXPECT_EQ(test::sampleQuad(*sheet, quad, 0.75F, 0.25F), GREEN);
    EXPECT_EQ(test::sampleQuad(*sheet, quad, 0.25F, 0.75F), BLUE);
    EXPECT_EQ(test::sampleQuad(*sheet, quad, 0.75F, 0.75F), WHITE);
}

INSTANTIATE_TEST_SUITE_P(Sheets, SpriteFrameDisplayTest,
                         ::testing::Values(FrameCase{"upright", Rect(0, 0, 40, 20), false},
                                           FrameCase{"rotated", Rect(40, 0, 40, 20), true}),
                         [](const ::testing::TestParamInfo<FrameCase>& param) {
                             return std::string(param.param.name);
                         });

// Two opposite corners are enough, as each of the four flip settings gives a different pair of
// colours.
struct FlipCase {
    const char* name;
    bool flipX;
    bool flipY;
    Rgba bottomLeft;
    Rgba topRight;
};

class SpriteFlipTest : public ::testing::TestWithParam<FlipCase> {};

TEST_P(SpriteFlipTest, MirrorsRotatedAndUprightFramesAlike)
{
    test::HeadlessApp headless;
    const FlipCase& c = GetParam();
    Ref<Texture> sheet = sheetTexture();
    // Both stored copies must give the same colours. In the turned copy the picture's x runs along
    // the texture's y, so a flip that only swapped u would mirror the wrong axis.
    for (const bool rotated : {false, true}) {
        const Rect rect = rotated ? Rect(40, 0, 40, 20) : Rect(0, 0, 40, 20);
        auto sprite = Sprite::createWithFrame(SpriteFrame::create(sheet, rect, rotated, Vec2(), rect.size));
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        Vertex quad[4];
        // Asks for the quad in the sprite's own space, so neither a scene nor a frame has to run.
        sprite->getLocalQuad(quad);
        // For an untrimmed picture a flip swaps the texture coordinates and leaves the positions
        // alone.
        expectNear(quad[0].position, Vec2(0, 0), "flipping keeps the corners");
        EXPECT_EQ(test::sampleQuad(*sheet, quad, 0.25F, 0.25F), c.bottomLeft) << (rotated ? "rotated" : "upright");
        EXPECT_EQ(test::sampleQuad(*sheet, quad, 0.75F, 0.75F), c.topRight) << (rotated ? "rotated" : "upright");
    }
}

// Flipped in x, the green from the bottom right comes to the bottom left and the blue from the top
// left to the top right.
INSTANTIATE_TEST_SUITE_P(Flips, SpriteFlipTest,
                         ::testing::Values(FlipCase{"none", false, false, RED, WHITE},
                                           FlipCase{"x", true, false, GREEN, BLUE},
                                           FlipCase{"y", false, true, BLUE, GREEN},
                                           FlipCase{"both", true, true, WHITE, RED}),
                         [](const ::testing::TestParamInfo<FlipCase>& param) { return std::string(param.param.name); });

TEST(SpriteFrameTest, TrimmedFrameKeepsItsOriginalSizeAndOffset)
{
    test::HeadlessApp headless;
    Ref<Texture> sheet = sheetTexture();
    // A 40 × 20 picture trimmed out of a 60 × 40 original, its centre 4 right and 2 down.
    auto frame = SpriteFrame::create(sheet, Rect(0, 0, 40, 20), false, Vec2(4, -2), Size(60, 40));
    auto sprite = Sprite::createWithFrame(frame);
    EXPECT_EQ(sprite->getContentSize(), Size(60, 40));
    Vertex quad[4];
    sprite->getLocalQuad(quad);
    // Centred, the picture would start at (60 - 40) / 2 = 10 and (40 - 20) / 2 = 10. The offset
    // (4, -2) moves that to (14, 8), and the far corner follows 40 and 20 further on.
    expectNear(quad[0].position, Vec2(14, 8), "bottom-left");
    expectNear(quad[3].position, Vec2(54, 28), "top-right");

    // Flipped in x the trimmed part mirrors about the content's centre.
    sprite->setFlippedX(true);
    sprite->getLocalQuad(quad);
    // The offset's x changes sign, so the left edge is 10 - 4 = 6, while y stays at 8. Here the
    // positions do move, unlike with an untrimmed frame.
    expectNear(quad[0].position, Vec2(6, 8), "flipped bottom-left");
    expectNear(quad[3].position, Vec2(46, 28), "flipped top-right");
}

TEST(SpriteFrameTest, SettingANewFrameChangesPictureAndSize)
{
    test::HeadlessApp headless;
    Ref<Texture> sheet = sheetTexture();
    auto first = SpriteFrame::create(sheet, Rect(0, 0, 20, 10));
    auto second = SpriteFrame::create(sheet, Rect(40, 0, 40, 20), true, Vec2(), Size(40, 20));
    auto sprite = Sprite::createWithFrame(first);
    EXPECT_TRUE(sprite->showsFrame(first));
    // Goes from an upright 20 × 10 frame to a rotated 40 × 20 one, so size, rotation and the frame
    // itself must all be replaced together.
    sprite->setFrame(second);
    EXPECT_TRUE(sprite->showsFrame(second));
    EXPECT_FALSE(sprite->showsFrame(first));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_EQ(sprite->getFrame(), second);
}

TEST(SpriteFrameTest, FramesOutsideTheirTextureAreRefused)
{
    test::HeadlessApp headless;
    Ref<Texture> sheet = sheetTexture();  // 64 × 64
    // In turn: 30 + 40 = 70 is past the right edge, the origin is negative, the width is zero, and
    // 50 + 20 = 70 is past the bottom edge.
    const Rect bad[] = {Rect(30, 0, 40, 20), Rect(-1, 0, 10, 10), Rect(0, 0, 0, 10), Rect(0, 50, 20, 20)};
    for (const Rect& r : bad) {
        EXPECT_FALSE(SpriteFrame::create(sheet, r)) << r.origin.x << "," << r.origin.y;
    }
    // Rotated, a 40 × 30 picture needs 30 × 40 in the texture.
    EXPECT_TRUE(SpriteFrame::create(sheet, Rect(30, 0, 40, 30), true, Vec2(), Size(40, 30)));
    // Turned, this needs 30 across from x = 40 and would end at 70. The one before it ends at 30 +
    // 30 = 60 and fits, though its unturned width of 40 would not.
    EXPECT_FALSE(SpriteFrame::create(sheet, Rect(40, 0, 40, 30), true, Vec2(), Size(40, 30)));
    EXPECT_FALSE(SpriteFrame::create(nullptr, Rect(0, 0, 1, 1)));
    // Four bad rectangles, the rotated one and the missing texture make six refusals, and each has
    // to leave a log line.
    EXPECT_GE(headless.log().count("SpriteFrame:"), 6U);
}

TEST(SpriteTest, WithoutAPictureItIsAnEmptyNode)
{
    test::HeadlessApp headless;
    auto sprite = Sprite::create();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5F, 0.5F));
    // A name that is not in the cache fails the call and is logged, but the sprite stays usable:
    // it goes into the scene below and simply draws nothing.
    EXPECT_FALSE(sprite->initWithFrameName("missing.png"));
    EXPECT_TRUE(headless.log().contains("missing.png"));
    // The creating function gives back an empty reference and not a sprite without a picture, so
    // callers can test the result.
    EXPECT_FALSE(Sprite::createWithTexture(nullptr));
    headless.scene()->addChild(sprite);
    headless.step();
    EXPECT_TRUE(headless.app().getLastDrawList().getVertices().empty());
}

TEST(SpriteTest, SettingATextureShowsAllOfIt)
{
    test::HeadlessApp headless;
    Ref<Texture> texture = quadrantTexture();
    auto sprite = Sprite::createWithTexture(texture, Rect(0, 0, 20, 10));
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    // Must not be skipped as "no change": the texture is the same, but the rectangle has to grow
    // from a quarter to the whole.
    sprite->setTexture(texture);  // the same texture again: now the whole of it
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 40, 20));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    sprite->setTexture(nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    // Clearing the texture clears the size with it, so the old 40 × 20 does not linger.
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
}

TEST(SpriteTest, BoundingBoxFollowsContentSizeAndScale)
{
    test::HeadlessApp headless;
    auto sprite = Sprite::createWithTexture(quadrantTexture());
    sprite->setPosition(100, 50);
    sprite->setScale(2.0F);
    const Rect box = sprite->getBoundingBox();
    // The 40 × 20 picture is doubled to 80 × 40 around its centre at (100, 50), so the box starts
    // at 100 - 40 = 60 and 50 - 20 = 30.
    EXPECT_FLOAT_EQ(box.getMinX(), 60.0F);
    EXPECT_FLOAT_EQ(box.getMinY(), 30.0F);
    EXPECT_FLOAT_EQ(box.size.width, 80.0F);
    EXPECT_FLOAT_EQ(box.size.height, 40.0F);
}

// A sprite keeps the quad it worked out for the visits to come: every change of picture, flip
// or size after it has been drawn must draw as a sprite made in that state does.
TEST(SpriteTest, AChangeAfterADrawDrawsAsAFreshSpriteInThatState)
{
    // One way to change a sprite. It is kept as a function so that the same change can be applied
    // to the drawn sprite and to the fresh one.
    struct Case {
        const char* change;
        std::function<void(Sprite&)> apply;
    };
    Ref<Texture> sheet = sheetTexture();
    // Of another size than the sheet's rectangle, so that a quad kept from before differs in
    // position as well as in texture coordinates.
    Ref<Texture> other = quadrantTexture(16, 8);
    // Two of the functions hold other and sheet by reference; both textures are declared above and
    // outlive the loop.
    const Case cases[] = {
        {"flipped in x", [](Sprite& s) { s.setFlippedX(true); }},
        {"flipped in y", [](Sprite& s) { s.setFlippedY(true); }},
        {"another rectangle", [](Sprite& s) { s.setTextureRect(Rect(40, 0, 20, 10)); }},
        {"a rotated rectangle", [](Sprite& s) { s.setTextureRect(Rect(40, 0, 40, 20), true, Size(40, 20)); }},
        {"another texture", [&other](Sprite& s) { s.setTexture(other); }},
        {"a trimmed frame",
         [&sheet](Sprite& s) {
             s.setFrame(SpriteFrame::create(sheet, Rect(0, 0, 20, 10), false, Vec2(3, -2), Size(30, 20)));
         }},
        {"a larger content size", [](Sprite& s) { s.setContentSize(Size(60, 30)); }},
    };
    // Draws the sprite as the scene's only child and returns a copy of its vertices, as the next
    // frame replaces the list. Anything but four vertices gives an empty result, which the callers
    // catch by checking the size.
    const auto drawn = [](test::HeadlessApp& headless, const Ref<Sprite>& sprite) {
        headless.scene()->removeAllChildren();
        headless.scene()->addChild(sprite);
        headless.step();
        const DrawList& list = headless.app().getLastDrawList();
        std::vector<Vertex> quad;
        if (list.getVertices().size() == 4U) {
            quad = list.getVertices();
        }
        return quad;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        test::HeadlessApp headless;
        auto sprite = Sprite::createWithTexture(sheet, Rect(0, 0, 40, 20));
        sprite->setPosition(200, 100);
        // This first draw is what makes the sprite work out and keep its quad. Without it there
        // would be nothing stale to detect, and the comparison would pass whatever the change did.
        ASSERT_EQ(drawn(headless, sprite).size(), 4U);  // drawn once before the change
        c.apply(*sprite);
        const std::vector<Vertex> after = drawn(headless, sprite);

        // Starts from the same picture and position, but takes the change before its first draw,
        // so its quad cannot come from an earlier state.
        auto fresh = Sprite::createWithTexture(sheet, Rect(0, 0, 40, 20));
        fresh->setPosition(200, 100);
        c.apply(*fresh);
        const std::vector<Vertex> expected = drawn(headless, fresh);
        ASSERT_EQ(after.size(), 4U);
        ASSERT_EQ(expected.size(), 4U);
        for (size_t i = 0; i < 4; ++i) {
            // Compared exactly and without a tolerance: both sprites go through the same
            // calculation from the same state, so any difference is a leftover of the old quad.
            EXPECT_EQ(after[i].position, expected[i].position) << "corner " << i;
            EXPECT_EQ(after[i].u, expected[i].u) << "corner " << i;
            EXPECT_EQ(after[i].v, expected[i].v) << "corner " << i;
        }
    }
}

}  // namespace
}  // namespace keel
