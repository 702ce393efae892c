// Sprites, labels, progress timers and drawn lines captured off-screen and checked by
// pixels. The window is at the design size, so a design point (x, y) is pixel (x, 720 − y).
#include <string>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "TestPictures.h"
#include "scene/Label.h"
#include "scene/ProgressTimer.h"
#include "scene/ScrollView.h"
#include "scene/Sprite.h"

namespace keel {
namespace {

// Builds small scenes from solid or four-coloured pictures, steps the headless application once,
// and compares single pixels of the captured frame with the colours that the geometry predicts.
// Tests change nodes, call frameNow, and then probe with expectAt, which captures the frame on the
// first probe and reuses it for the rest. Probe points lie a few units inside or outside an
// expected edge, so a shift, a wrong turn or a missing clip changes a colour while rounding at the
// edges does not.
constexpr Rgba RED(255, 0, 0, 255);
constexpr Rgba GREEN(0, 255, 0, 255);
constexpr Rgba BLUE(0, 0, 255, 255);
constexpr Rgba WHITE(255, 255, 255, 255);
constexpr Rgba BLACK(0, 0, 0, 255);

// Holds the application, the shared test picture and the cached frame for one test. Members are
// built in declaration order and destroyed in reverse, so the application outlives the picture.
class SceneNodesRenderTest : public ::testing::Test {
protected:
    // The colour of the last frame at a design point.
    Rgba at(float x, float y)
    {
        // Capturing is put off until the first probe and done once per frame, however many points
        // are checked.
        if (!captured) {
            frame = headless.capture();
            captured = true;
        }
        // Row 720 − y is the pixel just below height y, so y must be above 0: y = 195 reads row
        // 525, but y = 0 would give row 720, one past the last.
        return frame.getPixel(static_cast<int>(x), static_cast<int>(720.0F - y));
    }
    // Compares red, green and blue only; the alpha of want is ignored. The tolerance absorbs
    // rounding in blending and tinting.
    void expectAt(float x, float y, Rgba want, int tolerance = 3)
    {
        const Rgba got = at(x, y);
        EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
    }
    // Needed after every change to the scene. Without clearing captured, the next probe would
    // still read the old frame.
    void frameNow()
    {
        headless.step();
        captured = false;
    }

    test::HeadlessApp headless;
    Ref<Texture> picture = Texture::create(test::quadrantImage(40, 20, RED, GREEN, BLUE, WHITE));
    Image frame;
    bool captured = false;
};

TEST_F(SceneNodesRenderTest, SpritePlacementUnderAnchorScaleAndRotation)
{
    auto plain = Sprite::createWithTexture(picture);  // 180..220 × 190..210
    plain->setPosition(200, 200);
    auto cornered = Sprite::createWithTexture(picture);  // anchor at its corner: 300..340 × 200..220
    cornered->setAnchorPoint(Vec2(0, 0));
    cornered->setPosition(300, 200);
    auto scaled = Sprite::createWithTexture(picture);  // 420..580 × 160..240
    scaled->setPosition(500, 200);
    scaled->setScale(4.0F);
    auto turned = Sprite::createWithTexture(picture);  // a quarter turn clockwise: 690..710 × 180..220
    turned->setPosition(700, 200);
    turned->setRotation(90.0F);
    for (Sprite* s : {plain.get(), cornered.get(), scaled.get(), turned.get()}) {
        headless.scene()->addChild(s);
    }
    frameNow();
    // These four probes fix the layout of the picture that the other tests build on: red bottom
    // left, green bottom right, blue top left, white top right.
    expectAt(185, 195, RED);
    expectAt(215, 195, GREEN);
    expectAt(185, 205, BLUE);
    expectAt(215, 205, WHITE);
    expectAt(175, 200, BLACK);
    expectAt(225, 200, BLACK);
    expectAt(305, 205, RED);
    expectAt(335, 215, WHITE);
    expectAt(295, 205, BLACK);
    expectAt(430, 170, RED);
    expectAt(570, 230, WHITE);
    expectAt(415, 200, BLACK);
    // Clockwise: the picture's top edge faces right, its bottom-left corner goes to the top left.
    expectAt(695, 215, RED);
    expectAt(705, 215, BLUE);
    expectAt(695, 185, GREEN);
    expectAt(705, 185, WHITE);
    expectAt(715, 200, BLACK);
}

TEST_F(SceneNodesRenderTest, OpacityTintAndATransformedParent)
{
    auto faded = Sprite::createWithTexture(picture);
    faded->setPosition(200, 200);
    faded->setOpacity(128);
    auto tinted = Sprite::createWithTexture(Texture::create(test::solidImage(16, 16, WHITE)));
    tinted->setPosition(300, 200);
    tinted->setColor(Rgb(255, 128, 0));
    auto parent = Node::create();
    parent->setPosition(500, 300);
    parent->setScale(2.0F);
    parent->setRotation(90.0F);
    auto child = Sprite::createWithTexture(picture);
    // The parent scales (20, 0) to (40, 0), the clockwise quarter turn makes it (0, −40), and
    // adding (500, 300) gives the world position. The sprite then covers 480..520 × 220..300.
    child->setPosition(20, 0);  // world (500, 260), 40 wide × 80 high after the turn
    parent->addChild(child);
    headless.scene()->addChild(faded);
    headless.scene()->addChild(tinted);
    headless.scene()->addChild(parent);
    frameNow();
    // Over the black background the opacity scales each channel: 255 × 128 / 255 = 128.
    expectAt(185, 195, Rgba(128, 0, 0, 255));
    expectAt(215, 205, Rgba(128, 128, 128, 255));
    expectAt(300, 200, Rgba(255, 128, 0, 255));
    // The turn carries the red bottom-left corner to the top left and the white top-right corner
    // to the bottom right.
    expectAt(490, 290, RED);
    expectAt(510, 230, WHITE);
    expectAt(500, 310, BLACK);
}

TEST_F(SceneNodesRenderTest, HigherZOrderDrawsOnTop)
{
    auto under = Sprite::createWithTexture(Texture::create(test::solidImage(40, 40, BLUE)));
    auto over = Sprite::createWithTexture(Texture::create(test::solidImage(20, 20, RED)));
    under->setPosition(200, 200);
    over->setPosition(210, 210);
    // Added before the lower sprite on purpose: insertion order alone would put blue on top, so
    // red at (212, 212) proves that the z order decides.
    headless.scene()->addChild(over, 2);
    headless.scene()->addChild(under, 1);
    frameNow();
    expectAt(212, 212, RED);
    expectAt(185, 185, BLUE);
    // Changed after a frame has been drawn, so the children must be ordered again for the next
    // one. The small sprite, 200..220 both ways, then disappears behind the large one.
    over->setLocalZOrder(0);
    frameNow();
    expectAt(212, 212, BLUE);
}

TEST_F(SceneNodesRenderTest, RotatedSheetFrameIsDrawnUpright)
{
    Image sheet = test::solidImage(64, 64, Rgba(0, 0, 0, 0));
    test::blit(sheet, test::rotatedClockwise(test::quadrantImage(40, 20, RED, GREEN, BLUE, WHITE)), 8, 4);
    // The rect gives the upright size, 40 × 20, although the turned picture fills 20 × 40 in the
    // sheet, from (8, 4) to (28, 44). Drawn correctly, it is indistinguishable from the plain
    // sprite.
    auto sheetFrame = SpriteFrame::create(Texture::create(sheet), Rect(8, 4, 40, 20), true, Vec2(), Size(40, 20));
    auto sprite = Sprite::createWithFrame(sheetFrame);
    sprite->setPosition(200, 200);
    headless.scene()->addChild(sprite);
    frameNow();
    expectAt(185, 195, RED);
    expectAt(215, 195, GREEN);
    expectAt(185, 205, BLUE);
    expectAt(215, 205, WHITE);
}

TEST_F(SceneNodesRenderTest, FlippedSpritesMirrorUprightAndRotatedFrames)
{
    Image sheet = test::solidImage(64, 64, Rgba(0, 0, 0, 0));
    // Fills rows 40..59. The turned copy below fills rows 0..39, so the two do not overlap.
    test::blit(sheet, test::quadrantImage(40, 20, RED, GREEN, BLUE, WHITE), 0, 40);
    test::blit(sheet, test::rotatedClockwise(test::quadrantImage(40, 20, RED, GREEN, BLUE, WHITE)), 8, 0);
    Ref<Texture> texture = Texture::create(sheet);
    struct Case {
        bool rotated;
        bool flipX;
        bool flipY;
        Rgba bottomLeft;
        Rgba topRight;
    };
    // Unflipped, the bottom left is red and the top right white; these two corners are enough to
    // tell all flips apart. On a turned frame the flip must follow the picture's axes, not the
    // sheet's: swapping them would make flipX show blue at the bottom left instead of green.
    const Case cases[] = {{false, true, false, GREEN, BLUE},
                          {false, false, true, BLUE, GREEN},
                          {true, true, false, GREEN, BLUE},
                          {true, false, true, BLUE, GREEN},
                          {true, true, true, WHITE, RED}};
    float x = 100;
    for (const Case& c : cases) {
        const Rect rect = c.rotated ? Rect(8, 0, 40, 20) : Rect(0, 40, 40, 20);
        auto sprite = Sprite::createWithFrame(SpriteFrame::create(texture, rect, c.rotated, Vec2(), rect.size));
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setPosition(x, 300);
        headless.scene()->addChild(sprite);
        x += 100;
    }
    frameNow();
    // Back to the first position, so that this loop visits the sprites in the order they were
    // placed. At 100 apart and 40 wide, they never touch.
    x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotated " << c.rotated << " flip " << c.flipX << c.flipY);
        expectAt(x - 15, 295, c.bottomLeft);
        expectAt(x + 15, 305, c.topRight);
        x += 100;
    }
}

TEST_F(SceneNodesRenderTest, LabelGlyphsAlignmentAndWrapping)
{
    // One 8 × 10 block glyph "A" advancing 10, and a space advancing 10.
    auto font = BitmapFont::parse(
        "common lineHeight=12 base=10 pages=1\npage id=0 file=\"f.png\"\n"
        "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=10 page=0\n",
        "block.fnt");
    ASSERT_TRUE(font);
    // Supplies page 0 directly in place of the file named in the font text. Solid white makes
    // every glyph a full block that takes on exactly the label's colour.
    font->setPageTexture(0, Texture::create(test::solidImage(16, 16, WHITE)));
    auto label = Label::create();
    label->setBitmapFont(font);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(100, 100);
    // The glyphs of "A AA" start at 0, 20 and 30, and the last is 8 wide, hence 38. The shorter
    // line is therefore moved right by 38 − 8 = 30.
    label->setString("A AA\nA");  // widths 38 and 8
    label->setAlignment(TextHAlignment::RIGHT);
    label->setColor(Rgb(0, 255, 0));
    headless.scene()->addChild(label);
    frameNow();
    // First line at the top (y 112..124 → glyph 114..124), right-aligned second line.
    expectAt(104, 118, GREEN);
    expectAt(114, 118, BLACK);  // the space
    expectAt(124, 118, GREEN);
    expectAt(134, 118, GREEN);
    expectAt(104, 106, BLACK);  // the second line starts 30 to the right
    expectAt(134, 106, GREEN);

    // "A AA" is too wide for 20 and breaks at its space, while "AA" needs only 18. The newline in
    // the string still counts, which makes three lines. With the anchor at the bottom, the label
    // grows upward from 24 to 36 high.
    label->setMaxLineWidth(20.0F);  // "A", "AA", "A"
    label->setAlignment(TextHAlignment::LEFT);
    frameNow();
    EXPECT_EQ(label->getStringNumLines(), 3);
    expectAt(104, 130, GREEN);  // line 1: 126..136
    expectAt(114, 130, BLACK);
    expectAt(114, 118, GREEN);  // line 2: "AA"
    expectAt(104, 106, GREEN);  // line 3
    expectAt(114, 106, BLACK);
}

// One setting of a progress timer and the quarters of the picture it should leave visible. The
// name also becomes part of the test's name, so it must be unique in the list.
struct BarCase {
    const char* name;
    ProgressTimerType type;
    Vec2 midpoint;
    Vec2 rate;
    float percentage;
    // Which quarter-cells of the 40 × 20 picture show (left/right, bottom/top), by column.
    bool leftBottom, rightBottom, leftTop, rightTop;
};

// Adds the BarCase parameter to the shared fixture, so each case runs with its own application and
// scene.
class ProgressRenderTest : public SceneNodesRenderTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ProgressRenderTest, ShowsTheRightPart)
{
    const BarCase& c = GetParam();
    auto timer = ProgressTimer::create(Sprite::createWithTexture(Texture::create(test::solidImage(40, 20, WHITE))));
    timer->setType(c.type);
    timer->setMidpoint(c.midpoint);
    timer->setBarChangeRate(c.rate);
    timer->setPercentage(c.percentage);
    timer->setPosition(200, 200);  // 180..220 × 190..210
    headless.scene()->addChild(timer);
    frameNow();
    // One probe per quarter, well away from the dividing lines at x = 200 and y = 200 where a
    // half-filled bar ends. The radial cases expect a clockwise sweep from the top: 50 shows the
    // right half, 75 adds the bottom left, and the top left comes last.
    expectAt(185, 193, c.leftBottom ? WHITE : BLACK);
    expectAt(215, 193, c.rightBottom ? WHITE : BLACK);
    expectAt(185, 207, c.leftTop ? WHITE : BLACK);
    expectAt(215, 207, c.rightTop ? WHITE : BLACK);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ProgressRenderTest,
    ::testing::Values(
        BarCase{"horizontal 0", ProgressTimerType::BAR, {0, 0}, {1, 0}, 0, false, false, false, false},
        BarCase{"horizontal 50", ProgressTimerType::BAR, {0, 0}, {1, 0}, 50, true, false, true, false},
        BarCase{"horizontal 100", ProgressTimerType::BAR, {0, 0}, {1, 0}, 100, true, true, true, true},
        BarCase{"vertical 0", ProgressTimerType::BAR, {0, 0}, {0, 1}, 0, false, false, false, false},
        BarCase{"vertical 50", ProgressTimerType::BAR, {0, 0}, {0, 1}, 50, true, true, false, false},
        BarCase{"vertical 100", ProgressTimerType::BAR, {0, 0}, {0, 1}, 100, true, true, true, true},
        BarCase{"radial 0", ProgressTimerType::RADIAL, {0.5F, 0.5F}, {1, 1}, 0, false, false, false, false},
        BarCase{"radial 50", ProgressTimerType::RADIAL, {0.5F, 0.5F}, {1, 1}, 50, false, true, false, true},
        BarCase{"radial 75", ProgressTimerType::RADIAL, {0.5F, 0.5F}, {1, 1}, 75, true, true, false, true},
        BarCase{"radial 100", ProgressTimerType::RADIAL, {0.5F, 0.5F}, {1, 1}, 100, true, true, true, true}),
    [](const ::testing::TestParamInfo<BarCase>& param) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "radial
        // 50" becomes "radial_50".
        std::string name = param.param.name;
        for (char& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

TEST_F(SceneNodesRenderTest, DrawHookLinesHaveTheirWidthAndColourInTheDrawOrder)
{
    auto back = Sprite::createWithTexture(Texture::create(test::solidImage(40, 40, BLUE)));
    back->setPosition(200, 200);
    auto front = Sprite::createWithTexture(Texture::create(test::solidImage(20, 20, GREEN)));
    front->setPosition(260, 200);
    // The hook node sits inside a moved parent; it draws in world coordinates.
    auto parent = Node::create();
    parent->setPosition(50, 50);
    auto lines = Node::create();
    // The transform passed in goes unused, so the parent's (50, 50) must not move the lines. If it
    // did, the first would lie at y = 250 and the probes at y = 200 would miss it.
    lines->setDrawHook([](DrawList& list, const AffineTransform&) {
        list.addLine(Vec2(100, 200), Vec2(300, 200), 6.0F, Rgba(255, 0, 0, 255));
        list.addLine(Vec2(400, 100), Vec2(400, 300), 2.0F, Rgba(255, 255, 0, 128));
    });
    parent->addChild(lines);
    headless.scene()->addChild(back, 0);
    headless.scene()->addChild(parent, 1);
    headless.scene()->addChild(front, 2);
    frameNow();
    expectAt(150, 200, RED);
    expectAt(150, 202, RED);
    expectAt(150, 206, BLACK);  // 3 either side of the centre line
    expectAt(200, 200, RED);    // over the blue sprite drawn before it
    expectAt(200, 210, BLUE);
    expectAt(260, 200, GREEN);                      // under the green one drawn after it
    // The line's colour is given with straight alpha: 255 × 128 / 255 = 128 in red and green.
    expectAt(400, 150, Rgba(128, 128, 0, 255), 4);  // half-transparent yellow on black
    expectAt(404, 150, BLACK);
}

TEST_F(SceneNodesRenderTest, ScrollViewShowsOnlyItsWindowOfTheContent)
{
    // A 400 × 300 ground in quadrants seen through a 200 × 100 window at (100, 100).
    auto ground = Sprite::createWithTexture(Texture::create(test::quadrantImage(400, 300, RED, GREEN, BLUE, WHITE)));
    // At the initial offset the content's bottom-left corner sits at the window's, so the ground
    // reaches from (100, 100) to (500, 400) and only the clip can hide what lies beyond (300,
    // 200).
    auto view = ScrollView::create(Size(200, 100), ground);
    view->setPosition(100, 100);
    headless.scene()->addChild(view);
    frameNow();
    expectAt(150, 150, RED);
    expectAt(250, 150, RED);    // the ground's left half is 200 wide
    expectAt(305, 150, BLACK);  // right of the window
    expectAt(150, 205, BLACK);  // above it
    expectAt(95, 150, BLACK);   // left of it
    // Scrolled to its top-right corner, the window shows the white quadrant.
    view->setContentOffset(Vec2(-200, -200));
    // The offset is window size minus content size, (200 − 400, 100 − 300), the furthest scroll
    // without a gap. The window then shows 200..400 × 200..300 of the ground, all within its white
    // quadrant.
    frameNow();
    expectAt(150, 150, WHITE);
    expectAt(290, 190, WHITE);
    expectAt(150, 205, BLACK);
}

}  // namespace
}  // namespace keel
