/*
 * Feeds sprite sheet dictionaries to the frame cache and checks which frames come out, which
 * entries are refused and what removal leaves behind. entry(), text() and sheetWith() build a
 * dictionary in memory, and the fixture supplies a 128 × 128 texture for it. Each test adds such a
 * sheet under a file name, then looks frames up by their own names and reads the log for refusals.
 * The cache is a single shared instance, so the fixture empties it after each test.
 */
#include <string>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "TestPictures.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

namespace keel {
namespace {

// Takes the list in a map's own element type, so that braces of key and value can be written
// straight into the test tables.
ValueMap entry(std::initializer_list<std::pair<const std::string, Value>> items)
{
    return ValueMap(items);
}

Value text(const char* s)
{
    return Value(s);
}

// Wraps the frames in the layout the cache reads: a "frames" dictionary beside a "metadata" one
// that names the texture. The argument is taken by value and moved on, so a caller that passes a
// variable keeps its own copy.
ValueMap sheetWith(ValueMap frames)
{
    ValueMap sheet;
    sheet["frames"] = Value(std::move(frames));
    ValueMap metadata;
    metadata["textureFileName"] = text("sheet.png");
    sheet["metadata"] = Value(std::move(metadata));
    return sheet;
}

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the cache lets go of its frames while the app
    // still exists. It also keeps frames of one test from being found in the next.
    void TearDown() override { SpriteFrameCache::getInstance()->removeAllFrames(); }

    test::HeadlessApp headless;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // Initialized after headless, as members are built in order of declaration, and released
    // before it.
    Ref<Texture> texture = Texture::create(test::solidImage(128, 128, Rgba(1, 2, 3, 255)));
};

// One way of writing an entry, and the frame it must turn into.
struct LayoutCase {
    const char* name;
    ValueMap entry;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size originalSize;
};

class SpriteFrameLayoutTest : public SpriteFrameCacheTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(SpriteFrameLayoutTest, EntryBecomesFrame)
{
    const LayoutCase& c = GetParam();
    ValueMap frames;
    frames["tower.png"] = Value(c.entry);
    // The return value counts the frames added. The name given here is the key by which the sheet
    // is later found by isSheetLoaded() and removeSheet().
    EXPECT_EQ(cache->addSpriteFramesWithDictionary(sheetWith(frames), texture, "sheet.plist"), 1U);
    SpriteFrame* frame = cache->findFrame("tower.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), texture.get());
    EXPECT_EQ(frame->getRect(), c.rect);
    EXPECT_EQ(frame->isRotated(), c.rotated);
    EXPECT_EQ(frame->getOffset(), c.offset);
    EXPECT_EQ(frame->getOriginalSize(), c.originalSize);
    EXPECT_TRUE(cache->isSheetLoaded("sheet.plist"));
}

// The cases cover the spellings an entry may use. A negative original height of -26 is taken as
// 26. A rotated frame keeps the rectangle size as written, 30 × 40. Without a source size the
// frame's own 16 × 16 is the original size. Blanks inside the texts are accepted, and
// "spriteSourceSize" (22 × 12), not "spriteSize" (20 × 10), sets the original size.
INSTANTIATE_TEST_SUITE_P(Layouts, SpriteFrameLayoutTest,
                         ::testing::Values(LayoutCase{"numbers",
                                                      entry({{"x", Value(2)},
                                                             {"y", Value(4)},
                                                             {"width", Value(30)},
                                                             {"height", Value(20)},
                                                             {"offsetX", Value(1.5)},
                                                             {"offsetY", Value(-2)},
                                                             {"originalWidth", Value(34)},
                                                             {"originalHeight", Value(-26)}}),
                                                      Rect(2, 4, 30, 20), false, Vec2(1.5F, -2), Size(34, 26)},
                                           LayoutCase{"frame texts",
                                                      entry({{"frame", text("{{10,20},{30,40}}")},
                                                             {"offset", text("{2,-3}")},
                                                             {"rotated", Value(true)},
                                                             {"sourceColorRect", text("{{1,2},{30,40}}")},
                                                             {"sourceSize", text("{36,44}")}}),
                                                      Rect(10, 20, 30, 40), true, Vec2(2, -3), Size(36, 44)},
                                           LayoutCase{"frame without offset",
                                                      entry({{"frame", text("{{0,0},{16,16}}")}}), Rect(0, 0, 16, 16),
                                                      false, Vec2(), Size(16, 16)},
                                           LayoutCase{"texture rect texts",
                                                      entry({{"textureRect", text("{{5, 6}, {20, 10}}")},
                                                             {"spriteOffset", text("{0.5, 0}")},
                                                             {"textureRotated", Value(false)},
                                                             {"spriteSourceSize", text("{22, 12}")},
                                                             {"spriteSize", text("{20, 10}")}}),
                                                      Rect(5, 6, 20, 10), false, Vec2(0.5F, 0), Size(22, 12)}),
                         [](const ::testing::TestParamInfo<LayoutCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ') {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST_F(SpriteFrameCacheTest, BadEntriesAreSkippedWithALogLineEach)
{
    ValueMap frames;
    frames["good.png"] = Value(entry({{"frame", text("{{0,0},{8,8}}")}}));
    // The value is a valid rectangle text, but an entry has to be a dictionary.
    frames["not a dict.png"] = text("{{0,0},{8,8}}");
    frames["short rect.png"] = Value(entry({{"frame", text("{{0,0},{8}}")}}));
    frames["words.png"] = Value(entry({{"frame", text("{{a,b},{c,d}}")}}));
    frames["too many.png"] = Value(entry({{"frame", text("{{0,0},{8,8},{1,1}}")}}));
    // The texture is 128 wide and this frame would end at 120 + 16 = 136.
    frames["outside.png"] = Value(entry({{"frame", text("{{120,0},{16,16}}")}}));
    frames["huge.png"] = Value(entry({{"frame", text("{{0,0},{1e30,8}}")}}));
    // The rectangle is fine here. One unreadable field still drops the whole entry, so no frame
    // appears with a guessed offset.
    frames["bad offset.png"] = Value(entry({{"frame", text("{{0,0},{8,8}}")}, {"offset", text("{x}")}}));
    frames["no keys.png"] = Value(ValueMap());
    // Bad entries cost only themselves: the sheet still loads with its one good frame.
    EXPECT_EQ(cache->addSpriteFramesWithDictionary(sheetWith(frames), texture, "mixed.plist"), 1U);
    EXPECT_NE(cache->findFrame("good.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameCount(), 1U);
    for (const char* name : {"not a dict.png", "short rect.png", "words.png", "too many.png", "outside.png", "huge.png",
                             "bad offset.png", "no keys.png"}) {
        // Exactly one log line must carry the entry's name, so a refusal is neither silent nor
        // reported twice.
        EXPECT_EQ(headless.log().count(name), 1U) << name;
    }
}

TEST_F(SpriteFrameCacheTest, ASheetWithoutFramesOrTextureAddsNothing)
{
    ValueMap noFrames;
    noFrames["metadata"] = Value(ValueMap());
    EXPECT_EQ(cache->addSpriteFramesWithDictionary(noFrames, texture, "empty.plist"), 0U);
    ValueMap frames;
    frames["a.png"] = Value(entry({{"frame", text("{{0,0},{8,8}}")}}));
    // The entry itself is good; the missing texture alone makes the cache add nothing. The log
    // names the sheet, so the cause can be found.
    EXPECT_EQ(cache->addSpriteFramesWithDictionary(sheetWith(frames), nullptr, "notexture.plist"), 0U);
    EXPECT_EQ(cache->getSpriteFrameCount(), 0U);
    EXPECT_FALSE(cache->isSheetLoaded("empty.plist"));
    EXPECT_TRUE(headless.log().contains("empty.plist"));
    EXPECT_TRUE(headless.log().contains("notexture.plist"));
}

TEST_F(SpriteFrameCacheTest, RemovesBySheetAndByName)
{
    ValueMap first;
    first["shared.png"] = Value(entry({{"frame", text("{{0,0},{8,8}}")}}));
    first["onlyFirst.png"] = Value(entry({{"frame", text("{{8,0},{8,8}}")}}));
    ValueMap second;
    second["shared.png"] = Value(entry({{"frame", text("{{16,0},{8,8}}")}}));
    // Also reachable under a second name through "aliases". The sheet still counts as two frames
    // below, as an alias is not counted.
    second["aliased.png"] = Value(entry({{"textureRect", text("{{0,8},{8,8}}")},
                                         {"spriteOffset", text("{0,0}")},
                                         {"spriteSourceSize", text("{8,8}")},
                                         {"aliases", Value(ValueVector{text("alias.png")})}}));
    ASSERT_EQ(cache->addSpriteFramesWithDictionary(sheetWith(first), texture, "first.plist"), 2U);
    ASSERT_EQ(cache->addSpriteFramesWithDictionary(sheetWith(second), texture, "second.plist"), 2U);
    EXPECT_EQ(cache->findFrame("shared.png")->getRect().origin.x, 16.0F);  // later sheet wins
    // Both names lead to the same frame object, not to two equal ones.
    EXPECT_EQ(cache->findFrame("alias.png"), cache->findFrame("aliased.png"));

    // A sprite keeps showing its frame after the cache lets go of it.
    auto sprite = Sprite::createWithFrameName("onlyFirst.png");
    ASSERT_TRUE(sprite);
    // Takes out only what still belongs to the first sheet. "shared.png" was replaced by the
    // second sheet's frame and must survive, or unloading one sheet would break another.
    cache->removeSheet("first.plist");
    EXPECT_EQ(cache->findFrame("onlyFirst.png"), nullptr);
    EXPECT_NE(cache->findFrame("shared.png"), nullptr);  // replaced by second, stays
    EXPECT_FALSE(cache->isSheetLoaded("first.plist"));
    // The sprite holds its own reference to the frame, so removing the sheet does not change what
    // it shows.
    EXPECT_EQ(sprite->getFrame()->getRect(), Rect(8, 0, 8, 8));

    cache->removeFrame("shared.png");
    EXPECT_EQ(cache->findFrame("shared.png"), nullptr);
    // "shared.png" is already gone by name, so this has to cope with a missing frame. A count of
    // zero shows that "aliased.png" went with its sheet.
    cache->removeSheet("second.plist");
    EXPECT_EQ(cache->getSpriteFrameCount(), 0U);
    cache->removeSheet("never loaded.plist");  // harmless
}

}  // namespace
}  // namespace keel
