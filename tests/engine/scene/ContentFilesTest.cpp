// Sprites, sheets, fonts and particles read by name from a content folder, as the game reads
// them: through the search paths, the texture cache and the property-list reader.
#include <string>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "TempDir.h"
#include "TestPictures.h"
#include "io/Files.h"
#include "render/ImageCodec.h"
#include "render/TextureCache.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

namespace keel {
namespace {

constexpr Rgba RED(255, 0, 0, 255);
constexpr Rgba GREEN(0, 255, 0, 255);
constexpr Rgba BLUE(0, 0, 255, 255);
constexpr Rgba WHITE(255, 255, 255, 255);

// The two good frames use different key names for the same facts, so both spellings must be
// understood. The turned frame gives its size as 40 by 20, before turning, but covers 20 by 40
// pixels of the texture from (40, 0). The third frame has a rectangle without a size and must be
// skipped without losing the others. The texture name has no folder: it is looked up beside the
// sheet.
const char* const SHEET =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\"><dict>\n"
    "<key>frames</key><dict>\n"
    "  <key>upright.png</key><dict><key>frame</key><string>{{0,0},{40,20}}</string>"
    "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
    "<key>sourceSize</key><string>{40,20}</string></dict>\n"
    "  <key>turned.png</key><dict><key>textureRect</key><string>{{40,0},{40,20}}</string>"
    "<key>spriteOffset</key><string>{0,0}</string><key>textureRotated</key><true/>"
    "<key>spriteSourceSize</key><string>{40,20}</string></dict>\n"
    "  <key>broken.png</key><dict><key>frame</key><string>{{0,0}}</string></dict>\n"
    "</dict>\n"
    "<key>metadata</key><dict><key>format</key><integer>2</integer>"
    "<key>textureFileName</key><string>sheet.png</string></dict>\n"
    "</dict></plist>\n";

// Holds only the letter A, code 65. Its advance of 8 and the line height of 10 give the label
// sizes expected below.
const char* const FONT =
    "info face=\"Test\" size=10\n"
    "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\n"
    "page id=0 file=\"font.png\"\n"
    "char id=65 x=0 y=0 width=6 height=8 xoffset=1 yoffset=2 xadvance=8 page=0\n";

class ContentFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sheet holds the picture twice, upright at (0, 0) and turned clockwise at (40, 0),
        // matching the rectangles in SHEET. The rest stays transparent.
        Image sheet = test::solidImage(64, 64, Rgba(0, 0, 0, 0));
        const Image picture = test::quadrantImage(40, 20, RED, GREEN, BLUE, WHITE);
        test::blit(sheet, picture, 0, 0);
        test::blit(sheet, test::rotatedClockwise(picture), 40, 0);
        // The folders have to exist before the pictures are saved into them.
        ASSERT_TRUE(Files::createDirectories(dir.file("sheets")));
        ASSERT_TRUE(Files::createDirectories(dir.file("fonts")));
        ASSERT_TRUE(ImageCodec::savePng(sheet, dir.file("sheets/sheet.png")));
        ASSERT_TRUE(ImageCodec::savePng(picture, dir.file("picture.png")));
        ASSERT_TRUE(ImageCodec::savePng(test::solidImage(16, 16, WHITE), dir.file("fonts/font.png")));
        dir.write("sheets/sheet.plist", SHEET);
        dir.write("fonts/font.fnt", FONT);
        dir.write("fonts/font.txt", FONT);
        // The new name has the same 8 letters' length as the old one and refers to a picture that
        // is never written, so the font text is valid but its page can't be loaded.
        dir.write("fonts/nopage.fnt", std::string(FONT).replace(std::string(FONT).find("font.png"), 8, "gone.png"));
        headless.useResources(dir.path());
    }

    void TearDown() override
    {
        // These caches are shared by the whole process, so whatever a test loaded would still be
        // found by the next one, even though its folder is new and its files may differ.
        SpriteFrameCache::getInstance()->removeAllFrames();
        BitmapFont::removeAllFonts();
        TextureCache::getInstance()->removeAllTextures();
    }

    // Members are destroyed in reverse order, so the app goes first and the folder it reads from
    // outlives it.
    test::TempDir dir;
    test::HeadlessApp headless;
};

TEST_F(ContentFilesTest, SheetAddsItsGoodFramesOnTheNamedTexture)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSheet("sheets/sheet.plist"));
    EXPECT_TRUE(cache->isSheetLoaded("sheets/sheet.plist"));
    // One bad frame doesn't fail the sheet: the call succeeds with two frames and the log names
    // the third.
    EXPECT_EQ(cache->getSpriteFrameCount(), 2U);
    EXPECT_TRUE(headless.log().contains("broken.png"));
    auto sprite = Sprite::createWithFrameName("turned.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    Vertex quad[4];
    sprite->getLocalQuad(quad);
    // Samples two opposite quarters of the drawn sprite. If the turned frame were drawn without
    // turning it back, the other two colours would appear there.
    EXPECT_EQ(test::sampleQuad(*sprite->getTexture(), quad, 0.25F, 0.25F), RED);
    EXPECT_EQ(test::sampleQuad(*sprite->getTexture(), quad, 0.75F, 0.75F), WHITE);
    // Adding again changes nothing; removing by file takes both frames.
    EXPECT_TRUE(cache->addSheet("sheets/sheet.plist"));
    cache->removeSheet("sheets/sheet.plist");
    EXPECT_EQ(cache->getSpriteFrameCount(), 0U);
    // With the texture named by the caller.
    EXPECT_TRUE(cache->addSheet("sheets/sheet.plist", "sheets/sheet.png"));
    EXPECT_EQ(cache->getSpriteFrameCount(), 2U);
}

TEST_F(ContentFilesTest, MissingSheetOrTextureAddsNothing)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    EXPECT_FALSE(cache->addSheet("sheets/none.plist"));
    EXPECT_TRUE(headless.log().contains("sheets/none.plist"));
    dir.write("sheets/orphan.plist", std::string(SHEET).replace(std::string(SHEET).find("sheet.png"), 9, "lost.png"));
    EXPECT_FALSE(cache->addSheet("sheets/orphan.plist"));
    EXPECT_TRUE(headless.log().contains("lost.png"));
    // From the sheets folder, two steps up lead outside the content folder. Such a name must add
    // no frames and must be logged, as a lost texture is.
    dir.write("sheets/escape.plist",
              std::string(SHEET).replace(std::string(SHEET).find("sheet.png"), 9, "../../secret.png"));
    EXPECT_FALSE(cache->addSheet("sheets/escape.plist"));
    EXPECT_TRUE(headless.log().contains("secret.png"));
    EXPECT_EQ(cache->getSpriteFrameCount(), 0U);
    EXPECT_FALSE(cache->isSheetLoaded("sheets/orphan.plist"));
}

TEST_F(ContentFilesTest, SpriteFromAFile)
{
    auto sprite = Sprite::create("picture.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    // The sprite shares the cached texture, found under the same name it was created with, rather
    // than owning a second copy.
    EXPECT_EQ(sprite->getTexture(), TextureCache::getInstance()->findTexture("picture.png"));
    EXPECT_FALSE(Sprite::create("nothing.png"));
    EXPECT_TRUE(headless.log().contains("nothing.png"));
    // A failed init leaves a usable empty sprite (the game's images rely on it).
    auto empty = Sprite::create();
    EXPECT_FALSE(empty->initWithFile("nothing.png"));
    EXPECT_EQ(empty->getTexture(), nullptr);
}

TEST_F(ContentFilesTest, LabelsFromFntAndTxtFontFiles)
{
    for (const char* file : {"fonts/font.fnt", "fonts/font.txt"}) {
        auto label = Label::createWithBMFont(file, "AA", TextHAlignment::CENTER, 0.0F);
        ASSERT_TRUE(label) << file;
        // Two letters that advance by 8 make a width of 16, and one line makes a height of 10. The
        // glyphs are only 6 by 8, so the size comes from the font's spacing, not from the pixels
        // drawn.
        EXPECT_EQ(label->getContentSize(), Size(16, 10)) << file;
        EXPECT_EQ(label->getGlyphQuadCount(), 2U) << file;
        EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);
        EXPECT_EQ(label->getBMFontFilePath(), file);
    }
    // The same file gives the same font.
    EXPECT_EQ(BitmapFont::create("fonts/font.fnt"), BitmapFont::create("fonts/font.fnt"));
}

// A missing font file and a missing page picture both give no label, and the log names the file
// that was actually absent. An existing label that is given a bad font reports failure and can go
// on being used.
TEST_F(ContentFilesTest, UnusableFontFilesGiveNoLabel)
{
    EXPECT_FALSE(Label::createWithBMFont("fonts/none.fnt", "A"));
    EXPECT_TRUE(headless.log().contains("fonts/none.fnt"));
    EXPECT_FALSE(Label::createWithBMFont("fonts/nopage.fnt", "A"));
    EXPECT_TRUE(headless.log().contains("gone.png"));
    auto label = Label::createWithBMFont("fonts/font.fnt", "A");
    EXPECT_FALSE(label->setFontFile("fonts/none.fnt"));
    EXPECT_EQ(label->getBMFontFilePath(), "fonts/font.fnt");  // keeps its font
}

}  // namespace
}  // namespace keel
