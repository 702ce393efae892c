/*
 * Checks how a label lays out and draws text from a bitmap font, and which font texts the reader
 * accepts, against numbers worked out by hand from one small font. The label fixture parses that
 * font, gives its single page a plain texture and builds labels from it. Sizes, line counts and
 * quad counts can be read straight after the setters, but positions, texels and colours come from
 * the last draw list, so those tests first add the label to the scene and run a frame. The reader
 * tests need no label: they parse texts directly and look at the resulting font or the captured
 * log.
 */
#include <string>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "TestPictures.h"
#include "scene/Label.h"

namespace keel {
namespace {

// Glyphs: A is 6 × 8 drawn 1 right of the pen and 2 below the line top, advancing 8; B is
// 6 × 8 with no x offset, advancing 7, pulled 2 closer after an A; a space advances 4.
const char* const FONT_TEXT =
    "info face=\"Test\" size=10 bold=0\n"
    "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"test font.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=6 height=8 xoffset=1 yoffset=2 xadvance=8 page=0 chnl=15\n"
    "char id=66 x=8 y=16 width=6 height=8 xoffset=0 yoffset=2 xadvance=7 page=0 chnl=15\r\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

// Each test parses its own font, so anything a font remembers, such as having already logged a
// missing glyph, does not carry over to the next test.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        font = BitmapFont::parse(FONT_TEXT, "test.fnt");
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use the font
        // without checking it.
        ASSERT_TRUE(font);
        // The size matches scaleW and scaleH, so a texture coordinate is a pixel position from the
        // font text divided by 64.
        page = Texture::create(test::solidImage(64, 64, Rgba(255, 255, 255, 255)));
        font->setPageTexture(0, page);
    }

    // The zero anchor puts the label's position at its bottom-left corner, so an expected glyph
    // corner is that position plus the glyph's place in the text. The font check is an EXPECT
    // because a fatal assertion needs a function returning void.
    Ref<Label> makeLabel(const std::string& text)
    {
        auto label = Label::create();
        EXPECT_TRUE(label->setBitmapFont(font));
        label->setAnchorPoint(Vec2(0, 0));
        label->setString(text);
        return label;
    }

    // Left edge and top edge (node space) of each glyph quad, from the last frame.
    std::vector<Vec2> glyphCorners(const Label& label)
    {
        std::vector<Vec2> out;
        // This is the whole frame's list, so the label must be the only thing drawn, and a frame
        // must have run since its last change.
        const auto& vertices = headless.app().getLastDrawList().getVertices();
        for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
            out.push_back(label.convertToNodeSpace(vertices[i + 2].position));  // top-left corner
        }
        return out;
    }

    // Declared first, so it is constructed before and destroyed after the font and texture
    // references below.
    test::HeadlessApp headless;
    Ref<BitmapFont> font;
    Ref<Texture> page;
};

TEST_F(LabelTest, GlyphsSitAtOffsetsWithKerningAndTheirTexels)
{
    auto label = makeLabel("AB");
    label->setPosition(100, 100);
    headless.scene()->addChild(label);
    headless.step();
    // A advances 8, the pair is pulled 2 closer and B advances 7: 8 − 2 + 7 = 13. The height is
    // the line height of 10, not the glyphs' 8.
    EXPECT_EQ(label->getContentSize(), Size(13, 10));
    const DrawList& list = headless.app().getLastDrawList();
    ASSERT_EQ(list.getVertices().size(), 8U);
    Vertex a[4];
    Vertex b[4];
    test::quadAt(list, 0, a);
    test::quadAt(list, 4, b);
    // A quad's vertices run bottom-left, bottom-right, top-left, top-right. The line top is at
    // 110, the y offset of 2 puts the glyph's top at 108, and its height of 8 puts the bottom at
    // 100.
    EXPECT_EQ(a[0].position, Vec2(101, 100));
    EXPECT_EQ(a[3].position, Vec2(107, 108));
    EXPECT_EQ(b[0].position, Vec2(106, 100));  // 8 advance − 2 kerning
    EXPECT_EQ(b[3].position, Vec2(112, 108));
    // Texture v grows downwards while y grows upwards, so the top vertices carry the smaller v.
    EXPECT_FLOAT_EQ(a[2].u, 0.0F);
    EXPECT_FLOAT_EQ(a[2].v, 0.0F);
    EXPECT_FLOAT_EQ(a[1].u, 6.0F / 64.0F);
    EXPECT_FLOAT_EQ(a[1].v, 8.0F / 64.0F);
    EXPECT_FLOAT_EQ(b[2].u, 8.0F / 64.0F);
    EXPECT_FLOAT_EQ(b[2].v, 16.0F / 64.0F);
    // Both glyphs sample the same page, so they must share one batch.
    ASSERT_EQ(list.getBatches().size(), 1U);
    EXPECT_EQ(list.getBatches()[0].texture, page.get());
}

TEST_F(LabelTest, ImageOffsetMovesTheTexelsNotTheGlyphs)
{
    auto label = Label::create();
    // The offset shifts the glyph's rectangle within the texture: A starts at (0, 0) in the font
    // text, so its top-left texel becomes (16, 32).
    label->setBitmapFont(font, Vec2(16, 32));
    label->setString("A");
    headless.scene()->addChild(label);
    headless.step();
    Vertex a[4];
    test::quadAt(headless.app().getLastDrawList(), 0, a);
    EXPECT_FLOAT_EQ(a[2].u, 16.0F / 64.0F);
    EXPECT_FLOAT_EQ(a[2].v, 32.0F / 64.0F);
    EXPECT_EQ(label->getContentSize(), Size(8, 10));
}

struct AlignCase {
    const char* name;
    TextHAlignment h;
    TextVAlignment v;
    // Left empty, there is no box: the label is as large as its text and the lines align within
    // the widest one.
    Size dimensions;
    Vec2 firstLine;   // top-left of the first line's A
    Vec2 secondLine;  // top-left of the second line's A
    Size contentSize;
};

// The parameter interface is mixed in because LabelTest already derives from testing::Test;
// TestWithParam would add a second copy of that base.
class LabelAlignmentTest : public LabelTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlignmentTest, LinesSitWhereTheAlignmentPutsThem)
{
    const AlignCase& c = GetParam();
    auto label = makeLabel("A\nAB");  // widths 8 and 13
    label->setAlignment(c.h, c.v);
    label->setDimensions(c.dimensions.width, c.dimensions.height);
    headless.scene()->addChild(label);
    headless.step();
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_EQ(label->getContentSize(), c.contentSize);
    const std::vector<Vec2> corners = glyphCorners(*label);
    // Quads follow the text: the first line's A, then the second line's A and B, so indices 0 and
    // 1 are the two line starts.
    ASSERT_EQ(corners.size(), 3U);
    EXPECT_TRUE(corners[0].fuzzyEquals(c.firstLine, 1e-4F)) << corners[0].x << "," << corners[0].y;
    EXPECT_TRUE(corners[1].fuzzyEquals(c.secondLine, 1e-4F)) << corners[1].x << "," << corners[1].y;
}

// Each x is the free space left of the line plus A's offset of 1. Centred without a box, the first
// line has 13 − 8 = 5 to spare, so A starts at 2.5 + 1 = 3.5. Each y is the line's top minus 2:
// centred in a height of 40, the 20-high text starts at 30, giving 28 and 18.
INSTANTIATE_TEST_SUITE_P(
    Alignments, LabelAlignmentTest,
    ::testing::Values(
        AlignCase{"left", TextHAlignment::LEFT, TextVAlignment::TOP, {}, {1, 18}, {1, 8}, {13, 20}},
        AlignCase{"centre", TextHAlignment::CENTER, TextVAlignment::TOP, {}, {3.5F, 18}, {1, 8}, {13, 20}},
        AlignCase{"right", TextHAlignment::RIGHT, TextVAlignment::TOP, {}, {6, 18}, {1, 8}, {13, 20}},
        AlignCase{"box top right", TextHAlignment::RIGHT, TextVAlignment::TOP, {30, 40}, {23, 38}, {18, 28}, {30, 40}},
        AlignCase{"box middle", TextHAlignment::LEFT, TextVAlignment::CENTER, {30, 40}, {1, 28}, {1, 18}, {30, 40}},
        AlignCase{"box bottom centre",
                  TextHAlignment::CENTER,
                  TextVAlignment::BOTTOM,
                  {30, 40},
                  {12, 18},
                  {9.5F, 8},
                  {30, 40}}),
    [](const ::testing::TestParamInfo<AlignCase>& param) {
        // GoogleTest allows only letters, digits and underscores in these names, and they must be
        // unique within the suite.
        std::string name = param.param.name;
        for (char& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

struct WrapCase {
    const char* text;
    float maxWidth;
    int lines;
    // The widest line's width, not the limit it was wrapped to.
    float width;
};

class LabelWrapTest : public LabelTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(LabelWrapTest, WrapsAtSpacesWithinTheWidth)
{
    const WrapCase& c = GetParam();
    auto label = makeLabel(c.text);
    // Set after the text, so the label must lay out its existing string again, without waiting for
    // a frame.
    label->setMaxLineWidth(c.maxWidth);
    EXPECT_EQ(label->getStringNumLines(), c.lines) << c.text << " within " << c.maxWidth;
    EXPECT_FLOAT_EQ(label->getContentSize().width, c.width) << c.text << " within " << c.maxWidth;
    EXPECT_FLOAT_EQ(label->getContentSize().height, 10.0F * static_cast<float>(c.lines));
}

// AB is 13 wide and a space 4, so two pairs take 13 + 4 + 13 = 30 and three take 47. At 29.5 two
// pairs no longer fit, and each line measures 13 because the space at a break does not count.
INSTANTIATE_TEST_SUITE_P(Widths, LabelWrapTest,
                         ::testing::Values(WrapCase{"AB AB AB", 0, 1, 47},   // no wrapping
                                           WrapCase{"AB AB AB", 30, 2, 30},  // "AB AB" is exactly 30
                                           WrapCase{"AB AB AB", 29.5F, 3, 13},
                                           WrapCase{"AAAAAA", 10, 1, 48},     // one word stays whole
                                           WrapCase{"AB\nAB AB", 20, 3, 13},  // breaks and wraps
                                           WrapCase{"", 20, 0, 0}));

TEST_F(LabelTest, MissingGlyphsAreSkippedWithOneLogLinePerFont)
{
    auto label = makeLabel("A?B\xC3\xA9");
    EXPECT_EQ(label->getGlyphQuadCount(), 2U);
    auto other = makeLabel("??");
    EXPECT_EQ(other->getGlyphQuadCount(), 0U);
    // Both labels share one font, so the four missing characters between them still give a single
    // line.
    EXPECT_EQ(headless.log().count("lacks glyphs"), 1U);
    // Broken UTF-8 is skipped the same way, never read past the end.
    auto broken = makeLabel(std::string("A\xE2\x82", 3));
    // E2 announces a three-byte character but only two bytes are present, so A alone gives a quad.
    EXPECT_EQ(broken->getGlyphQuadCount(), 1U);
}

TEST_F(LabelTest, ColourAndOpacityTintEveryGlyph)
{
    auto label = makeLabel("A B");
    label->setColor(Rgb(255, 0, 0));
    label->setOpacity(51);
    headless.scene()->addChild(label);
    headless.step();
    const auto& vertices = headless.app().getLastDrawList().getVertices();
    ASSERT_EQ(vertices.size(), 8U);  // the space draws nothing
    for (const Vertex& v : vertices) {
        // Vertex colours are premultiplied by alpha: red becomes 255 × 51 / 255 = 51.
        EXPECT_EQ(v.color, Rgba(51, 0, 0, 51));
    }
}

TEST_F(LabelTest, ChangingTheTextChangesTheContentSize)
{
    auto label = makeLabel("A");
    EXPECT_EQ(label->getContentSize(), Size(8, 10));
    label->setString("AB");
    EXPECT_EQ(label->getContentSize(), Size(13, 10));
    label->setString("");
    // Empty text has no lines at all, so the height is 0 rather than one line height.
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_FALSE(label->setBitmapFont(nullptr));
}

// --- the reader -----------------------------------------------------------------------------

TEST(BitmapFontTest, ReadsTheCommonPageCharAndKerningLines)
{
    test::HeadlessApp headless;
    auto font = BitmapFont::parse(FONT_TEXT, "test.fnt");
    ASSERT_TRUE(font);
    EXPECT_FLOAT_EQ(font->getLineHeight(), 10.0F);
    EXPECT_FLOAT_EQ(font->getBase(), 8.0F);
    EXPECT_EQ(font->getPageCount(), 1);
    // The name contains a space, so the value must run to the closing quote.
    EXPECT_EQ(font->getPageFile(0), "test font.png");
    EXPECT_EQ(font->getGlyphCount(), 3U);
    // B's line ends in CR LF and the others in LF, so both endings must be accepted.
    const BitmapFont::Glyph* b = font->getGlyph('B');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rect, Rect(8, 16, 6, 8));
    EXPECT_FLOAT_EQ(b->xAdvance, 7.0F);
    EXPECT_FLOAT_EQ(font->getKerning('A', 'B'), -2.0F);
    // Kerning belongs to an ordered pair, and a pair without an entry gives 0.
    EXPECT_FLOAT_EQ(font->getKerning('B', 'A'), 0.0F);
    EXPECT_EQ(font->getGlyph('Z'), nullptr);
}

struct BadFontCase {
    const char* name;
    std::string text;
};

class BitmapFontRefusalTest : public ::testing::TestWithParam<BadFontCase> {};

TEST_P(BitmapFontRefusalTest, RefusedWithALogLineNamingTheFile)
{
    test::HeadlessApp headless;
    EXPECT_FALSE(BitmapFont::parse(GetParam().text, "bad.fnt"));
    EXPECT_TRUE(headless.log().contains("bad.fnt"));
}

const std::string PAGE = "page id=0 file=\"f.png\"\n";
// The last test reads PAGE and GLYPH behind a good common line, so where a case uses both, the
// refusal comes from the rest of its text.
const std::string GLYPH = "char id=65 x=0 y=0 width=6 height=8 xoffset=1 yoffset=2 xadvance=8 page=0\n";

// A char line naming an undeclared page fails the whole font, whereas the malformed char lines in
// the last test cost only themselves. The oversized text exceeds the limit because its padding
// alone is MAX_TEXT_SIZE long and two lines precede it.
INSTANTIATE_TEST_SUITE_P(
    Fonts, BitmapFontRefusalTest,
    ::testing::Values(BadFontCase{"empty", ""}, BadFontCase{"no common", PAGE + GLYPH},
                      BadFontCase{"zero line height", "common lineHeight=0 pages=1\n" + PAGE},
                      BadFontCase{"word for a number", "common lineHeight=ten pages=1\n" + PAGE},
                      BadFontCase{"trailing junk in number", "common lineHeight=10px pages=1\n" + PAGE},
                      BadFontCase{"absurd line height", "common lineHeight=99999999999 pages=1\n" + PAGE},
                      BadFontCase{"too many pages", "common lineHeight=10 pages=1000\n" + PAGE},
                      BadFontCase{"missing page", "common lineHeight=10 pages=2\n" + PAGE + GLYPH},
                      BadFontCase{"no page at all", "common lineHeight=10 pages=1\n" + GLYPH},
                      BadFontCase{"glyph on undeclared page", "common lineHeight=10 pages=1\n" + PAGE +
                                                                  "char id=66 x=0 y=0 width=1 height=1 page=3\n"},
                      BadFontCase{"page climbing out", "common lineHeight=10 pages=1\npage id=0 file=\"../x.png\"\n"},
                      BadFontCase{"absolute page", "common lineHeight=10 pages=1\npage id=0 file=\"/etc/x.png\"\n"},
                      BadFontCase{"unterminated quote", "common lineHeight=10 pages=1\npage id=0 file=\"f.png\n"},
                      BadFontCase{"too large", "common lineHeight=10 pages=1\n" + PAGE +
                                                   std::string(BitmapFont::MAX_TEXT_SIZE, ' ')}),
    [](const ::testing::TestParamInfo<BadFontCase>& param) {
        std::string name = param.param.name;
        for (char& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

TEST(BitmapFontTest, BadGlyphLinesAreSkippedAndTheRestKept)
{
    test::HeadlessApp headless;
    const std::string text = "common lineHeight=10 pages=1\n" + PAGE + GLYPH +
                             "char id=66 x=-5 y=0 width=6 height=8\n"      // negative position
                             "char id=67 x=0 y=0 width=6 height=99999\n"   // absurd size
                             "char id=68 x=0 y=0 width=6\n"                // no height
                             "char id=1114112 x=0 y=0 width=1 height=1\n"  // past Unicode
                             "kerning first=65 second=66\n";               // no amount
    auto font = BitmapFont::parse(text, "partly.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getGlyphCount(), 1U);
    EXPECT_NE(font->getGlyph('A'), nullptr);
    EXPECT_EQ(headless.log().count("partly.fnt"), 1U);
    // Four char lines and one kerning line are dropped, and the reader reports them as one total
    // instead of logging each.
    EXPECT_TRUE(headless.log().contains("5 unreadable lines"));
}

}  // namespace
}  // namespace keel
