// The pictures' tool: the manifest's mistakes are reported with file, line and what is wrong,
// and then nothing is written; the sheets it packs hold every picture whole and apart, in
// textures the game's reader reads back with the key; the same sources give the same bytes; a
// part is drawn again only when what it depends on changed.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ArtBuild.h"
#include "Canvas.h"
#include "Manifest.h"
#include "SheetPacker.h"
#include "TempDir.h"
#include "TestPictures.h"
#include "render/PvrCcz.h"
#include "render/Texture.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

namespace fs = std::filesystem;

namespace {

// One malformed manifest line and the message it must give; `expected` leaves out the
// "pictures.txt:3: " prefix, which the test adds.
struct BadLine {
    const char* text;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is shown by its
// manifest line.
void PrintTo(const BadLine& b, std::ostream* os)
{
    *os << b.text;
}

class ManifestBadLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ManifestBadLineTest, NamesTheFileTheLineAndTheMistake)
{
    halyard::tools::Manifest manifest;
    EXPECT_FALSE(
        manifest.parse(std::string("sheet PackContent/Graphic\n# a comment\n") + GetParam().text, "pictures.txt"));
    // Exactly one error is allowed, so a mistake must not set off follow-up messages. The check is
    // fatal because the next line reads element 0.
    ASSERT_EQ(manifest.errors().size(), 1U);
    EXPECT_EQ(manifest.errors()[0], std::string("pictures.txt:3: ") + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ManifestBadLineTest,
    ::testing::Values(BadLine{"a.png 10x plate", "size \"10x\" must be <width>x<height>, each 1 to 4096"},
                      BadLine{"a.png 0x5 plate", "size \"0x5\" must be <width>x<height>, each 1 to 4096"},
                      BadLine{"a.png 5000x5 plate", "size \"5000x5\" must be <width>x<height>, each 1 to 4096"},
                      BadLine{"a.png 10x10", "expected \"<name> <width>x<height> <recipe> [key=value ...]\""},
                      BadLine{"a{i=3..1}.png 10x10 plate",
                              "range \"{i=3..1}\" must read {name=first..last} with first <= last"},
                      BadLine{"a{i=0..2.png 10x10 plate", "\"{\" without \"}\" in \"a{i=0..2.png\""},
                      BadLine{"a{j}.png 10x10 plate", "\"a{j}.png\" uses a range the name does not define"},
                      BadLine{"a.png 10x10 plate tone", "parameter \"tone\" must be key=value"},
                      BadLine{"sheet", "expected \"sheet <name>\" or \"file\""}));

// Two ranges of two values make 2 x 2 = 4 entries and x.jpg is the fifth. Entry 0 has both first
// values (T0_2) and entry 3 both last ones (T1_3), with {k} and {l} replaced in the parameters as
// well as in the name.
TEST(ManifestTest, RangesRepeatTheLineAndFillTheParameters)
{
    halyard::tools::Manifest manifest;
    ASSERT_TRUE(
        manifest.parse("sheet S\nT{k=0..1}_{l=2..3}.png 8x4 turret kind={k} level={l}\nfile\nx.jpg 2x2 m\n", "p"));
    const auto& e = manifest.entries();
    ASSERT_EQ(e.size(), 5U);
    EXPECT_EQ(e[0].name, "T0_2.png");
    EXPECT_EQ(e[3].name, "T1_3.png");
    EXPECT_EQ(e[3].text("kind"), "1");
    EXPECT_EQ(e[3].text("level"), "3");
    EXPECT_EQ(e[3].sheet, "S");
    // A "file" line ends the sheet before it, and entries after it carry an empty sheet name.
    EXPECT_EQ(e[4].sheet, "");
    // The same object is parsed again on purpose: errors()[0] must come from the new text, so
    // errors of an earlier parse may not linger.
    EXPECT_FALSE(manifest.parse("sheet S\na.png 1x1 r\na.png 2x2 r\n", "p"));
    EXPECT_EQ(manifest.errors()[0], "p:3: \"a.png\" is already listed on line 2");
    // The parse before this one had opened sheet S and listed a.png. Neither may carry over, or
    // this line would be accepted or reported as a duplicate.
    EXPECT_FALSE(manifest.parse("a.png 1x1 r\n", "p"));
    EXPECT_EQ(manifest.errors()[0], "p:1: a picture before any \"sheet\" or \"file\" line");
}

// A content folder holding the real palette and the given manifest.
struct Content {
    keel::test::TempDir content;
    // Output goes to a folder of its own, so a test can check that it is empty without meeting the
    // sources.
    keel::test::TempDir resources;

    explicit Content(const std::string& manifest)
    {
        std::ifstream palette(std::string(HALYARD_SOURCE_DIR) + "/content/art/palette.txt");
        std::ostringstream text;
        text << palette.rdbuf();
        content.write("art/palette.txt", text.str());
        content.write("art/pictures.txt", manifest);
    }
    // Loads and runs with a new ArtBuild on each call; run() is skipped when load() fails. The
    // errors are copied out on success too, since `art` ends with this call.
    bool build(std::vector<std::string>* errors = nullptr)
    {
        // A test that reads a texture back must pass this same key.
        halyard::tools::ArtBuild art(content.path(), resources.path(), keel::PvrCcz::Key{1, 2, 3, 4});
        const bool ok = art.load() && art.run(0, 1);
        if (errors != nullptr) {
            *errors = art.errors();
        }
        return ok;
    }
    // A file that is missing gives an empty string, not a failure, so callers check for emptiness
    // before they compare. Binary mode keeps the bytes untranslated.
    std::string bytes(const std::string& name) const
    {
        std::ifstream in(resources.file(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
};

class ArtBuildTest : public ::testing::Test {
protected:
    // Runs once before the suite's tests, which share the fonts. The paths are absolute, so the
    // machine running the tests needs the DejaVu fonts installed there.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(halyard::tools::Fonts::init("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    }
};

TEST_F(ArtBuildTest, ABadSourceLineWritesNothing)
{
    // The first two cases put a good picture ahead of the bad one, so they also show that the good
    // one is not written before the mistake is found.
    const struct {
        const char* manifest;
        const char* expected;
    } cases[] = {
        {"sheet PackContent/S\na.png 8x8 star\nb.png 8x8 no_such_recipe\n",
         "art/pictures.txt:3: unknown recipe \"no_such_recipe\""},
        {"file\na.png 8x8 star\nb.gif 8x8 star\n", "art/pictures.txt:3: \"b.gif\" must end in .png or .jpg"},
        {"file\n../a.png 8x8 star\n", "art/pictures.txt:2: \"../a.png\" is not a plain relative name"},
    };
    for (const auto& c : cases) {
        Content content(c.manifest);
        std::vector<std::string> errors;
        EXPECT_FALSE(content.build(&errors)) << c.manifest;
        ASSERT_FALSE(errors.empty());
        // The message is searched for, not compared whole, so other text may stand around it.
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        EXPECT_TRUE(fs::is_empty(content.resources.path())) << c.manifest;
    }
}

TEST_F(ArtBuildTest, TheSameSourcesGiveTheSameBytes)
{
    // Covers each kind of output: a sheet gives a .plist and a .pvr.ccz, a plain picture gives one
    // file, and the font entry gives f.png beside the f.txt it names.
    const char* manifest =
        "sheet PackContent/S\nstar{i=0..2}.png 17x17 star\nbtn.png 100x40 text_button text=OK tone=green\n"
        "file\nback.jpg 64x36 backdrop\nfonts/f.txt 256x256 font size=20\n";
    // The two builds use different temporary folders, so a folder path that slipped into the
    // output would show up as a difference.
    Content first(manifest);
    Content second(manifest);
    ASSERT_TRUE(first.build());
    ASSERT_TRUE(second.build());
    for (const char* name :
         {"PackContent/S.plist", "PackContent/S.pvr.ccz", "back.jpg", "fonts/f.txt", "fonts/f.png"}) {
        // Without this check two missing files would compare as equal.
        EXPECT_FALSE(first.bytes(name).empty()) << name;
        EXPECT_EQ(first.bytes(name), second.bytes(name)) << name;
    }
}

// The sheet's texture is written in the container the game reads: its version, with the key.
TEST_F(ArtBuildTest, ASheetsTextureIsReadBackWithTheKeyOnly)
{
    Content content("sheet PackContent/S\nstar{i=0..3}.png 17x17 star\n");
    ASSERT_TRUE(content.build());
    const std::string bytes = content.bytes("PackContent/S.pvr.ccz");
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const keel::Image texture = keel::PvrCcz::read(data, bytes.size(), "S.pvr.ccz", keel::PvrCcz::Key{1, 2, 3, 4});
    ASSERT_TRUE(texture.isValid());
    EXPECT_GE(texture.width, 17);
    EXPECT_GE(texture.height, 17);
    // Reading without a key must fail; otherwise the successful read above would not show that the
    // key matters.
    EXPECT_FALSE(keel::PvrCcz::read(data, bytes.size(), "S.pvr.ccz", std::nullopt).isValid());
}

TEST_F(ArtBuildTest, APartIsDrawnAgainOnlyWhenItsInputsChangeOrAFileIsMissing)
{
    Content content("sheet PackContent/S\nstar.png 17x17 star\nfile\nback.jpg 64x36 backdrop\n");
    // The digest is kept outside the output folder, apart from the files the build writes.
    keel::test::TempDir state;
    const std::string digestFile = state.file("part.digest");
    // One ArtBuild is loaded once and run for every step, so what differs between steps is the
    // digest passed in and the files on disk.
    halyard::tools::ArtBuild art(content.content.path(), content.resources.path(), keel::PvrCcz::Key{1, 2, 3, 4});
    ASSERT_TRUE(art.load());
    // The order matters: each step starts from the digest and files the one before it left. The
    // third step draws because "second" differs from the recorded "first", and the fifth does not
    // because the fourth restored back.jpg.
    const struct {
        const char* digest;
        const char* remove;  // a written file taken away before the run
        bool drawn;
    } steps[] = {
        {"first", nullptr, true},      // nothing recorded yet
        {"first", nullptr, false},     // the same inputs: nothing to do
        {"second", nullptr, true},     // an input changed
        {"second", "back.jpg", true},  // a file of the part is gone
        {"second", nullptr, false},    // and back
        {"second", "PackContent/S.plist", true},
    };
    for (const auto& step : steps) {
        if (step.remove != nullptr) {
            fs::remove(content.resources.file(step.remove));
        }
        // Starts as the opposite of what is expected, so the step fails if runIfChanged() leaves
        // it unset.
        bool drawn = !step.drawn;
        // The return value means success, not that something was drawn: it must be true for
        // skipped steps too.
        ASSERT_TRUE(art.runIfChanged(0, 1, step.digest, digestFile, drawn)) << step.digest;
        EXPECT_EQ(drawn, step.drawn) << step.digest << (step.remove != nullptr ? step.remove : "");
        // Checked after every step, so a removed file must be back and a skipped run must leave
        // the files in place.
        EXPECT_FALSE(content.bytes("back.jpg").empty());
        EXPECT_FALSE(content.bytes("PackContent/S.pvr.ccz").empty());
    }
}

// A picture with a transparent border is packed trimmed, and a sprite of its frame still has
// the whole picture's size and draws the visible part exactly where it lies in the picture.
TEST(SheetPackerTest, ATrimmedPictureIsDrawnWhereItLiesInTheWhole)
{
    // The quad is the block plus one pixel per side, cut off at the picture's edge, with y
    // flipped. For even.png x runs from 5 - 1 = 4 to 5 + 6 + 1 = 12, and y from 12 - 3 - 4 - 1 = 4
    // to 12 - 3 + 1 = 10. For empty.png the pixel kept is the top left one, hence y 5 to 6.
    const struct {
        const char* name;
        int width, height;              // the whole picture
        int left, top, blockW, blockH;  // its opaque block (rows from the top); 0 wide: none
        float x0, y0, x1, y1;           // where the sprite's quad must lie (y up)
    } cases[] = {
        {"even.png", 20, 12, 5, 3, 6, 4, 4, 4, 12, 10},  // one transparent pixel kept around
        {"odd.png", 21, 11, 6, 2, 5, 3, 5, 5, 12, 10},   // margins that differ by an odd number
        {"edge.png", 16, 8, 0, 0, 16, 8, 0, 0, 16, 8},   // nothing to trim
        {"empty.png", 10, 6, 0, 0, 0, 0, 0, 5, 1, 6},    // nothing visible: one pixel kept
    };
    std::vector<std::pair<std::string, keel::Image>> pictures;
    for (const auto& c : cases) {
        keel::Image image;
        image.width = c.width;
        image.height = c.height;
        image.premultiplied = true;
        // All bytes start at zero, which is fully transparent; only the block is painted below.
        image.rgba.assign(static_cast<size_t>(c.width * c.height) * 4U, 0);
        for (int y = c.top; y < c.top + c.blockH; ++y) {
            for (int x = c.left; x < c.left + c.blockW; ++x) {
                uint8_t* p = &image.rgba[static_cast<size_t>(y * c.width + x) * 4U];
                p[0] = 200;
                p[1] = 40;
                p[2] = 90;
                p[3] = 255;
            }
        }
        pictures.emplace_back(c.name, std::move(image));
    }
    halyard::tools::SheetPacker packer;
    ASSERT_TRUE(packer.pack(pictures));
    keel::Ref<keel::Texture> texture = keel::Texture::create(packer.texture(), "trimmed");
    keel::SpriteFrameCache* cache = keel::SpriteFrameCache::getInstance();
    const keel::Value plist = packer.plist("trimmed.png");
    // The count returned must include empty.png: a picture with nothing visible still gets a
    // frame.
    ASSERT_EQ(cache->addSpriteFramesWithDictionary(plist.asValueMap(), texture.get(), "trimmed.plist"),
              std::size(cases));
    for (const auto& c : cases) {
        keel::Ref<keel::Sprite> sprite = keel::Sprite::createWithFrameName(c.name);
        ASSERT_TRUE(sprite) << c.name;
        EXPECT_EQ(sprite->getContentSize().width, static_cast<float>(c.width)) << c.name;
        EXPECT_EQ(sprite->getContentSize().height, static_cast<float>(c.height)) << c.name;
        keel::Vertex quad[4];
        sprite->getLocalQuad(quad);
        // Corner 0 is the quad's bottom left and corner 3 its top right.
        EXPECT_FLOAT_EQ(quad[0].position.x, c.x0) << c.name;
        EXPECT_FLOAT_EQ(quad[0].position.y, c.y0) << c.name;
        EXPECT_FLOAT_EQ(quad[3].position.x, c.x1) << c.name;
        EXPECT_FLOAT_EQ(quad[3].position.y, c.y1) << c.name;
        if (c.blockW > 0) {
            // The middle of the block shows the block's colour.
            const float mx = static_cast<float>(c.left) + static_cast<float>(c.blockW) / 2.0F;
            // Turns rows counted from the top into y up. For even.png this is 12 - 3 - 2 = 7, and
            // with mx = 8 the sample lies at (8 - 4) / 8 = 0.5 across and (7 - 4) / 6 = 0.5 up the
            // quad.
            const float my = static_cast<float>(c.height - c.top) - static_cast<float>(c.blockH) / 2.0F;
            const keel::Rgba shown =
                keel::test::sampleQuad(*texture, quad, (mx - c.x0) / (c.x1 - c.x0), (my - c.y0) / (c.y1 - c.y0));
            EXPECT_EQ(shown.a, 255) << c.name;
            EXPECT_EQ(shown.r, 200) << c.name;
        }
    }
    // The frame cache is a shared instance, so the frames are taken out again under the name they
    // were added with.
    cache->removeSheet("trimmed.plist");
}

TEST(SheetPackerTest, EveryPictureLiesWholeAndApartInTheTexture)
{
    std::vector<std::pair<std::string, keel::Image>> pictures;
    for (int i = 0; i < 40; ++i) {
        keel::Image image;
        // Widths run from 10 to 59 and heights from 8 to 47, in a mixed order, so the packer gets
        // pictures of uneven shapes.
        image.width = 10 + (i * 7) % 50;
        image.height = 8 + (i * 13) % 40;
        image.premultiplied = true;
        // Every byte of picture i is i + 1, so each picture has its own value from 1 to 40. Alpha
        // is never 0, so nothing is trimmed and the frame must keep the full width checked below.
        image.rgba.assign(static_cast<size_t>(image.width * image.height) * 4U, static_cast<uint8_t>(i + 1));
        pictures.emplace_back("p" + std::to_string(i), std::move(image));
    }
    halyard::tools::SheetPacker packer;
    ASSERT_TRUE(packer.pack(pictures));
    const keel::Image& t = packer.texture();
    ASSERT_EQ(packer.frames().size(), pictures.size());
    for (const auto& f : packer.frames()) {
        // The picture's index is read from the name ("p12" gives 12), so frames() may list them in
        // any order.
        const int i = std::stoi(f.name.substr(1));
        EXPECT_EQ(f.width, pictures[static_cast<size_t>(i)].second.width);
        EXPECT_GE(f.x, 1);
        EXPECT_GE(f.y, 1);
        // x + width is one past the frame's last column, so this bound and the one above keep a
        // free pixel along the texture's edges.
        EXPECT_LE(f.x + f.width, t.width - 1);
        EXPECT_LE(f.y + f.height, t.height - 1);
        // Every pixel of the frame is the picture's own: nothing else was packed over it.
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                // The red byte is enough to tell whose pixel it is. If two frames overlapped, the
                // shared pixel could match only one of them and the other would fail. The check is
                // fatal, so it stops at the first wrong pixel.
                ASSERT_EQ(t.rgba[(static_cast<size_t>(f.y + y) * static_cast<size_t>(t.width) +
                                  static_cast<size_t>(f.x + x)) *
                                 4U],
                          i + 1)
                    << f.name;
            }
        }
    }
    const keel::Value plist = packer.plist("S.pvr.ccz");
    // The plist holds its frames in a map, so equal sizes also mean that no entry replaced
    // another.
    EXPECT_EQ(plist.asValueMap().at("frames").asValueMap().size(), pictures.size());
}

}  // namespace
