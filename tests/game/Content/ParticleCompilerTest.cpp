// The particle compiler: a small source becomes an emitter list that the engine reads back
// with the settings it states, textures are drawn to their size and fade out before the
// square's edge, mistakes are reported with file and line and write nothing, and writing
// replaces only what changed and removes what no source makes.
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "ParticleCompiler.h"
#include "TempDir.h"
#include "io/Files.h"
#include "io/PlistReader.h"
#include "render/ImageCodec.h"
#include "scene/ParticleSystem.h"

namespace fs = std::filesystem;
using halyard::tools::ParticleCompiler;
using halyard::tools::ParticleTextures;
using keel::ParticleSystem;
using keel::Ref;

namespace {

// A texture line gives the name, the kind, the size and then settings in pairs of name and value.
const char* const TEXTURES = "# two textures\nglow: glow 32 softness 0.4\nspark: spark 16 rays 6\n";

const char* const SPARKS =
    "# a spray of sparks\n"
    "texture: spark\n"
    "blend: additive\n"
    "position: relative\n"
    "duration: 0.25\n"
    "rate: 200\n"
    "life: 0.5 ± 0.1\n"
    "angle: 90 +- 30\n"
    "speed: 80 ± 20\n"
    "gravity: 0 -50\n"
    "spread: 4 2\n"
    "startSize: 12 ± 3\n"
    "endSize: same\n"
    "startColor: 1 0.8 0.2 1 ± 0 0.1 0 0\n"
    "endColor: 1 0.2 0 0\n"
    "endSpin: 90 ± 45\n";

// Adds the files to the folder, loads it and returns the errors, one to a line; an empty result
// means success. Passing no files loads what the folder already holds.
std::string compile(ParticleCompiler& compiler, const std::map<std::string, std::string>& files,
                    keel::test::TempDir& dir)
{
    for (const auto& [name, text] : files) {
        dir.write(name, text);
    }
    compiler.load(dir.path() + ".");
    std::string all;
    for (const std::string& e : compiler.errors()) {
        all += e + "\n";
    }
    return all;
}

TEST(ParticleCompilerTest, ASourceBecomesTheEmitterItDescribes)
{
    keel::test::HeadlessApp app;
    keel::test::TempDir sources;
    ParticleCompiler compiler;
    ASSERT_EQ(compile(compiler, {{"textures.txt", TEXTURES}, {"Sparks.txt", SPARKS}}, sources), "");
    keel::test::TempDir resources;
    ASSERT_TRUE(compiler.write(resources.path()));
    // Comes after the write and before the system is created, which finds its list and texture
    // through these resources.
    app.useResources(resources.path());

    Ref<ParticleSystem> system = ParticleSystem::create("Particle/Sparks.plist");
    ASSERT_TRUE(system);
    // The engine emits maxParticles / lifespan a second: the rate asked for.
    EXPECT_EQ(system->getTotalParticles(), 100);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 200.0F);
    EXPECT_FLOAT_EQ(system->getLife(), 0.5F);
    EXPECT_FLOAT_EQ(system->getLifeVariance(), 0.1F);
    EXPECT_FLOAT_EQ(system->getDuration(), 0.25F);
    EXPECT_EQ(system->getPositionType(), ParticleSystem::PositionType::RELATIVE);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(system->getGravity(), keel::Vec2(0, -50));
    EXPECT_EQ(system->getBlendFunc().dst, keel::BlendFunc::ONE);  // additive
    ASSERT_NE(system->getTexture(), nullptr);
    // The spark is 16 pixels wide and the glow 32, so the width shows that the right texture was
    // taken.
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 16);

    // Keys with no getter, read back from the list itself.
    const keel::ValueMap list = keel::Files::getInstance()->readValueMap("Particle/Sparks.plist");
    // Values with several parts are split over single keys: "spread: 4 2" becomes the x and y of
    // the source position variance, and the second number of startColor, 0.8 ± 0.1, its green.
    // "endSize: same" is written as -1.
    const std::map<std::string, double> expected = {
        {"angle", 90},
        {"angleVariance", 30},
        {"speed", 80},
        {"speedVariance", 20},
        {"sourcePositionVariancex", 4},
        {"sourcePositionVariancey", 2},
        {"startParticleSize", 12},
        {"startParticleSizeVariance", 3},
        {"finishParticleSize", -1},
        {"startColorGreen", 0.8},
        {"startColorVarianceGreen", 0.1},
        {"finishColorAlpha", 0},
        {"rotationEnd", 90},
        {"rotationEndVariance", 45},
    };
    for (const auto& [key, value] : expected) {
        // Checks first that the key exists, because at() throws on a missing one.
        ASSERT_EQ(list.count(key), 1U) << key;
        // Compared as doubles: a 0.8 that had passed through a float would read about 0.800000012
        // and fail.
        EXPECT_DOUBLE_EQ(list.at(key).asDouble(), value) << key;
    }
    EXPECT_EQ(list.count("rotationStart"), 0U) << "a key the source leaves out is the engine's default";
}

TEST(ParticleCompilerTest, EveryTextureKindFadesOutBeforeTheEdgeOfItsSquare)
{
    // A shape cut by the square's edge would show every particle as a square.
    for (const auto& [kind, settings] : ParticleTextures::kinds()) {
        // Only the kind and the size are set, so each kind is drawn without settings of its own.
        // Looping over kinds() covers a new kind without a change here.
        ParticleTextures::Recipe recipe;
        recipe.kind = kind;
        recipe.size = 32;
        const keel::Image image = ParticleTextures::draw(recipe);
        ASSERT_TRUE(image.isValid()) << kind;
        EXPECT_EQ(image.width, 32) << kind;
        int brightest = 0;
        int edge = 0;
        for (int i = 0; i < 32; ++i) {
            // Takes one pixel on each of the four sides a round. The corners come up twice, which
            // does not matter to a maximum.
            for (const auto& [x, y] : {std::pair(i, 0), std::pair(i, 31), std::pair(0, i), std::pair(31, i)}) {
                edge = std::max<int>(edge, image.getPixel(x, y).a);
            }
            for (int j = 0; j < 32; ++j) {
                brightest = std::max<int>(brightest, image.getPixel(i, j).a);
            }
        }
        EXPECT_LE(edge, 8) << kind << " reaches the edge of its square";
        // Needed beside the check on the edge, which a blank image would pass.
        EXPECT_GE(brightest, 160) << kind << " is too faint to see";
    }
}

TEST(ParticleCompilerTest, TheSameSourcesGiveTheSameBytes)
{
    keel::test::TempDir sources;
    ParticleCompiler first;
    ParticleCompiler second;
    ASSERT_EQ(compile(first, {{"textures.txt", TEXTURES}, {"Sparks.txt", SPARKS}}, sources), "");
    // No files are passed, so the second compiler reads the very files the first one read.
    ASSERT_EQ(compile(second, {}, sources), "");
    EXPECT_EQ(first.outputs(), second.outputs());
    EXPECT_EQ(first.outputs().size(), 3U);  // the list and two textures
}

// The members are bare pointers, so what they point to must outlive the tests. `name` also becomes
// the test's name and may hold only letters, digits and underscores.
struct Mistake {
    const char* name;
    const char* file;  // the file written with the mistake (the others stay good)
    const char* text;
    const char* expected;  // an error must contain this
};

void PrintTo(const Mistake& m, std::ostream* os)
{
    *os << m.name;
}

class ParticleCompilerMistakeTest : public ::testing::TestWithParam<Mistake> {};

// Spoils one source and leaves the others good, to show that a single mistake holds back all
// output, that of the good sources included.
TEST_P(ParticleCompilerMistakeTest, IsReportedWithFileAndLineAndNothingIsMade)
{
    const Mistake& m = GetParam();
    std::map<std::string, std::string> files = {{"textures.txt", TEXTURES}, {"Sparks.txt", SPARKS}};
    // Replaces the good source of the same name; "Bad Name.txt" matches none and joins them as a
    // third file.
    files[m.file] = m.text;
    keel::test::TempDir sources;
    ParticleCompiler compiler;
    const std::string errors = compile(compiler, files, sources);
    EXPECT_NE(errors.find(m.expected), std::string::npos) << "errors:\n" << errors;
    EXPECT_NE(errors.find(sources.path()), std::string::npos) << "the error names the file";
    EXPECT_TRUE(compiler.outputs().empty());
    keel::test::TempDir resources;
    // After a failed load write() must refuse before it makes the Particle folder, so no partial
    // set of effects is left.
    EXPECT_FALSE(compiler.write(resources.path()));
    EXPECT_FALSE(fs::exists(resources.file("Particle")));
}

std::string sparksWith(const std::string& line)
{
    return std::string(SPARKS) + line + "\n";
}

// These strings live at namespace scope because the table keeps only their c_str() pointers; those
// of a temporary would dangle by the time the tests run.
const std::string UNKNOWN = sparksWith("sped: 3");
const std::string BAD_NUMBER = sparksWith("radialAccel: fast");
const std::string OUT_OF_RANGE = sparksWith("startSpin: 9000");
const std::string TWICE = sparksWith("speed: 10");
const std::string NO_COLON = sparksWith("tangentialAccel 4");
const std::string BOTH_COUNTS = sparksWith("particles: 40");
const std::string NEGATIVE_VARIANCE = sparksWith("startRadius: 4 ± -2");

INSTANTIATE_TEST_SUITE_P(
    Sources, ParticleCompilerMistakeTest,
    ::testing::Values(
        Mistake{"unknown_key", "Sparks.txt", UNKNOWN.c_str(), "Sparks.txt:17: unknown key \"sped\""},
        Mistake{"not_a_number", "Sparks.txt", BAD_NUMBER.c_str(),
                "Sparks.txt:17: \"radialAccel\" needs a number from -5000 to 5000"},
        Mistake{"out_of_range", "Sparks.txt", OUT_OF_RANGE.c_str(), "Sparks.txt:17: \"startSpin\" needs a number"},
        Mistake{"pair_with_variance", "Sparks.txt", "gravity: 0 -50 ± 3\n",
                "Sparks.txt:1: \"gravity\" needs two numbers (x y)"},
        Mistake{"given_twice", "Sparks.txt", TWICE.c_str(), "Sparks.txt:17: \"speed\" is given twice"},
        Mistake{"no_colon", "Sparks.txt", NO_COLON.c_str(), "Sparks.txt:17: expected \"key: value\""},
        Mistake{"count_and_rate", "Sparks.txt", BOTH_COUNTS.c_str(), "Sparks.txt:2: give either \"particles\""},
        Mistake{"negative_variance", "Sparks.txt", NEGATIVE_VARIANCE.c_str(),
                "Sparks.txt:17: the variance of \"startRadius\" needs a number of 0 or more"},
        Mistake{"required_missing", "Sparks.txt", "texture: spark\nlife: 1\nrate: 5\n",
                "Sparks.txt:1: \"blend\" is missing"},
        Mistake{"texture_not_drawn", "Sparks.txt", "texture: ember\n", "Sparks.txt:1: texture \"ember\" is not drawn"},
        Mistake{"bad_choice", "Sparks.txt", "blend: screen\n", "Sparks.txt:1: blend is \"additive\" or \"alpha\""},
        Mistake{"no_duration", "Sparks.txt", "duration: 0\n", "Sparks.txt:1: duration is \"forever\" or seconds"},
        Mistake{"colour_short", "Sparks.txt", "startColor: 1 1 1\n", "Sparks.txt:1: \"startColor\" needs red green"},
        Mistake{"colour_bright", "Sparks.txt", "endColor: 1 1.5 1 1\n", "Sparks.txt:1: \"endColor\" needs red green"},
        Mistake{"life_variance", "Sparks.txt", "life: 0.5 ± 0.5\n", "Sparks.txt:1: the variance of \"life\" must be"},
        Mistake{"texture_kind", "textures.txt", "blob: blob 32\n", "textures.txt:1: unknown texture kind \"blob\""},
        Mistake{"texture_size", "textures.txt", "glow: glow 1000\n", "textures.txt:1: expected \"<kind> <size"},
        Mistake{"texture_setting", "textures.txt", "glow: glow 32 rays 4\n",
                "textures.txt:1: a glow texture has no setting \"rays\""},
        Mistake{"texture_twice", "textures.txt", "glow: glow 32\nglow: spark 16\n",
                "textures.txt:2: texture \"glow\" is drawn twice"},
        Mistake{"effect_name", "Bad Name.txt", SPARKS, "Bad Name.txt: an effect's file name must be"}),
    [](const ::testing::TestParamInfo<Mistake>& p) { return std::string(p.param.name); });

TEST(ParticleCompilerTest, WritingReplacesOnlyWhatChangedAndRemovesWhatNoSourceMakes)
{
    keel::test::TempDir sources;
    keel::test::TempDir resources;
    ParticleCompiler compiler;
    ASSERT_EQ(compile(compiler, {{"textures.txt", TEXTURES}, {"Sparks.txt", SPARKS}}, sources), "");
    // Lies in Particle, where a file without a source must go, while keep.plist lies outside it
    // and must survive. Together they mark how far the removal may reach.
    const std::string stale = resources.write("Particle/Old.plist", "an effect no source makes any more");
    const std::string config = resources.write("Config/keep.plist", "another tool's file");
    ASSERT_TRUE(compiler.write(resources.path()));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(config));

    const fs::path list = resources.file("Particle/Sparks.plist");
    const auto written = fs::last_write_time(list);
    // Set back an hour so that a rewrite, which would bring the present time, shows even when both
    // writes fall in one tick of the file clock.
    fs::last_write_time(list, written - std::chrono::hours(1));
    ASSERT_TRUE(compiler.write(resources.path()));
    EXPECT_EQ(fs::last_write_time(list), written - std::chrono::hours(1)) << "an unchanged file is left alone";

    // Both texts are 9 characters long, so the line becomes "speed: 10 ± 20" and nothing else
    // moves.
    sources.write("Sparks.txt", std::string(SPARKS).replace(std::string(SPARKS).find("speed: 80"), 9, "speed: 10"));
    // The first compiler still holds the output of the old text, so a new one loads the edited
    // folder.
    ParticleCompiler changed;
    ASSERT_EQ(compile(changed, {}, sources), "");
    ASSERT_TRUE(changed.write(resources.path()));
    EXPECT_NE(fs::last_write_time(list), written - std::chrono::hours(1));
    // No temporary file may stay beside the list once the write is done.
    EXPECT_FALSE(fs::exists(resources.file("Particle/Sparks.plist.tmp")));
}

}  // namespace
