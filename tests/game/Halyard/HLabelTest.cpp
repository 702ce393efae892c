/*
 * Checks labels made from bitmap fonts: their alignment, wrapping, scaled height and the null
 * result for a font that cannot be used. Most tests work on the fixture's temporary content, while
 * the last one loads the game's own fonts, counts their glyphs and then inspects the pixels of a
 * rendered frame.
 */
#include <string>

#include <gtest/gtest.h>

#include "Halyard/HLabel.h"
#include "HalyardTestContent.h"
#include "HeadlessApp.h"
#include "scene/ColorLayer.h"

namespace {

class HLabelTest : public ::testing::Test {
protected:
    void SetUp() override { halyard_test::makeContent(content, headless); }

    keel::test::HeadlessApp headless{1280, 720};
    keel::test::TempDir content;
};

TEST_F(HLabelTest, CreateWithBMFontTakesTheTextFirstAndTheFontSecond)
{
    auto label = HLabel::createWithBMFont("AB A", "fonts/font.fnt", keel::TextHAlignment::RIGHT, 0, keel::Vec2());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "AB A");
    EXPECT_EQ(label->getBMFontFilePath(), "fonts/font.fnt");
    EXPECT_EQ(label->getHorizontalAlignment(), keel::TextHAlignment::RIGHT);
    EXPECT_EQ(label->getVerticalAlignment(), keel::TextVAlignment::TOP);
    // A limit of 0 means no wrapping: the text has a space in it and still stays on one line.
    EXPECT_EQ(label->getMaxLineWidth(), 0.0F);
    EXPECT_EQ(label->getStringNumLines(), 1);
    EXPECT_FALSE(label->touchEnabled);
    label->setScaleY(2.0F);
    EXPECT_FLOAT_EQ(label->getHeight(), label->getContentSize().height * 2.0F);
}

TEST_F(HLabelTest, AMaximumLineWidthWraps)
{
    // "AB" is 16 wide; a limit of 20 puts each word on its own line.
    auto label = HLabel::createWithBMFont("AB AB AB", "fonts/font.fnt", keel::TextHAlignment::LEFT, 20, keel::Vec2());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getMaxLineWidth(), 20.0F);
    EXPECT_EQ(label->getStringNumLines(), 3);
}

TEST_F(HLabelTest, AnUnusableFontGivesNullAndALogLineNamingIt)
{
    // Three ways to fail: a file that is absent, one that exists but cannot be parsed, and an
    // empty name. The last leaves no name to look for in the log, so only its null result is
    // checked.
    content.write("fonts/broken.fnt", "not a font");
    for (const char* font : {"fonts/missing.fnt", "fonts/broken.fnt", ""}) {
        headless.log().clear();
        EXPECT_FALSE(HLabel::createWithBMFont("AB", font, keel::TextHAlignment::LEFT, 0, keel::Vec2())) << font;
        if (font[0] != '\0') {
            EXPECT_TRUE(headless.log().contains(font)) << font;
        }
    }
}

TEST_F(HLabelTest, TheAlignmentConstructorKeepsBothAlignments)
{
    keel::Ref<HLabel> label(new HLabel(keel::TextHAlignment::CENTER, keel::TextVAlignment::BOTTOM));
    // A label built with the constructor has not been through createWithBMFont, so the test calls
    // init() itself; the alignments must survive that call.
    ASSERT_TRUE(label->init());
    EXPECT_EQ(label->getHorizontalAlignment(), keel::TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), keel::TextVAlignment::BOTTOM);
}

// The game's own fonts, rendered into the resources by the build.
TEST(HLabelGameFontsTest, TheGamesFontsDrawEveryPrintableCharacter)
{
    keel::test::HeadlessApp headless(1280, 720, HALYARD_RESOURCES);
    std::string printable;
    // Covers '!' (33) to '~' (126), 94 characters. The space is left out because the check below
    // expects one quad for each character.
    for (char c = 33; c < 127; ++c) {
        printable += c;
    }
    for (const char* font : {"fonts/font.fnt", "fonts/font_wave.fnt"}) {
        auto label = HLabel::createWithBMFont(printable, font, keel::TextHAlignment::LEFT, 0, keel::Vec2());
        ASSERT_TRUE(label) << font;
        EXPECT_EQ(label->getGlyphQuadCount(), printable.size()) << font;
        EXPECT_GT(label->getContentSize().height, 20.0F) << font;
    }
    EXPECT_FALSE(headless.log().contains("lacks")) << headless.logLines().size();

    // Drawn black on white, the text darkens pixels inside its box and none outside it.
    headless.scene()->addChild(keel::ColorLayer::create(keel::Rgba(255, 255, 255, 255)));
    auto label =
        HLabel::createWithBMFont("WAVE 10/20", "fonts/font_wave.fnt", keel::TextHAlignment::LEFT, 0, keel::Vec2());
    label->setColor(keel::Rgb(0, 0, 0));
    label->setPosition(640, 360);
    headless.scene()->addChild(label);
    // The frame has to be drawn before it can be captured. The label was added after the white
    // layer so that it lies on top of it.
    headless.step();
    const keel::Image frame = headless.capture();
    const keel::Rect box = label->getBoundingBox();
    int darkInside = 0;
    int darkOutside = 0;
    // Looks at every second pixel on both axes, 640 × 360 samples, which is plenty for the counts
    // below.
    for (int y = 0; y < 720; y += 2) {
        for (int x = 0; x < 1280; x += 2) {
            // Black on white makes one channel enough. Pixels in the lighter half, such as pale
            // smoothed edges, count as background.
            if (frame.getPixel(x, y).r >= 128) {
                continue;
            }
            // Image rows count down from the top while scene coordinates count up from the bottom,
            // so row 0 is y 720 and row 360 is y 360, the label's own height.
            const bool inside = box.containsPoint(keel::Vec2(static_cast<float>(x), 720.0F - static_cast<float>(y)));
            (inside ? darkInside : darkOutside) += 1;
        }
    }
    EXPECT_GT(darkInside, 100);
    EXPECT_EQ(darkOutside, 0);
}

}  // namespace
