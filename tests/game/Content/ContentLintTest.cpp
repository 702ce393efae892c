// The content lint passes on the generated content and the game's code, and fails, naming the
// file, the key and the fault, on copies of the content with one fault each. A fault fixture
// (tests/fixtures/lint/<name>) holds the faulty files that replace the generated ones,
// optionally a file REMOVE listing generated files to delete, and optionally a folder Classes
// of code whose names the lint checks.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContentLint.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines) {
        all += l + "\n";
    }
    return all;
}

// Lints the real resources in place, with the game's code folder set as well, so a sound or
// particle name in the code that no resource file matches fails here too.
TEST(ContentLintTest, TheGeneratedConfigurationIsSound)
{
    halyard::tools::ContentLint lint(HALYARD_RESOURCES);
    lint.setCodeFolders({std::string(HALYARD_TEST_FIXTURES) + "/../../Classes"});
    const std::vector<std::string> violations = lint.run();
    EXPECT_TRUE(violations.empty()) << joined(violations);
}

// A map that claims 2147483647 waves is refused at once: the lint does not walk them (which
// would take hours), and says the game refuses the map.
TEST(ContentLintTest, AnAbsurdWaveCountIsReportedWithoutWalkingTheWaves)
{
    // Works on a copy, because the map is about to be overwritten. Only Config is copied: the
    // checks below look for certain texts and do not need a run without other violations.
    keel::test::TempDir dir;
    fs::copy(std::string(HALYARD_RESOURCES) + "/Config", dir.file("Config"), fs::copy_options::recursive);
    const std::string map = dir.file("Config/Map/Map0/map0.plist");
    std::string text;
    {
        // The block closes the reader before the same file is opened for writing.
        std::ifstream in(map);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string key = "<key>NumWave</key>";
    // Takes the first integer after the key. If the key is missing, the inner find gives npos, the
    // outer one starts there and gives npos too, so the assertion below covers both cases.
    const size_t at = text.find("<integer>", text.find(key));
    ASSERT_NE(at, std::string::npos);
    // Replaces the whole element; 10 is the length of "</integer>". With "<integer>2</integer>" at
    // 100, the closing tag is at 110 and the length is 110 + 10 - 100 = 20.
    text.replace(at, text.find("</integer>", at) + 10 - at, "<integer>2147483647</integer>");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the lint reads it.
    std::ofstream(map, std::ios::trunc) << text;

    halyard::tools::ContentLint lint(dir.path());
    const std::vector<std::string> violations = lint.run();
    const std::string all = joined(violations);
    // The count is the largest 32-bit signed integer, so it still reads as a number and it is the
    // limit of 1000 that refuses it.
    EXPECT_NE(all.find("Config/Map/Map0/map0.plist: NumWave: a map has at most 1000 waves, not 2147483647"),
              std::string::npos)
        << all;
    // The wave files of map 0 start with this prefix, so a walk past the last real one would
    // report missing files under it.
    EXPECT_EQ(all.find("Map0/wave0_"), std::string::npos) << "the waves were walked:\n" << all;
}

// `fixture` is both the folder under lint and, with its dashes changed, the name of the test.
struct Fault {
    const char* fixture;
    const char* expected;  // a violation must contain this text
};

// Names the case in test listings.
void PrintTo(const Fault& c, std::ostream* os)
{
    *os << c.fixture;
}

class ContentLintFaultTest : public ::testing::TestWithParam<Fault> {};

// Copies the generated content, lays the fixture over it and runs the lint on the result, so each
// case differs from the generated content by its fixture alone.
TEST_P(ContentLintFaultTest, IsReportedWithFileAndKey)
{
    const Fault& fault = GetParam();
    keel::test::TempDir dir;
    for (const char* folder : {"Config", "Particle", "Audio"}) {
        fs::copy(std::string(HALYARD_RESOURCES) + "/" + folder, dir.file(folder), fs::copy_options::recursive);
    }
    const fs::path fixture = fs::path(HALYARD_TEST_FIXTURES) / "lint" / fault.fixture;
    // Stops with the path on a misspelt fixture; the directory iterator below would throw instead.
    ASSERT_TRUE(fs::is_directory(fixture)) << fixture;
    const fs::path code = fixture / "Classes";
    for (const auto& entry : fs::recursive_directory_iterator(fixture)) {
        // The path inside the fixture is also the path inside the copy, so a fixture's
        // Config/Enemy/Enemy0.plist replaces the generated Enemy0.plist.
        const fs::path relative = fs::relative(entry.path(), fixture);
        // Folders are made when a file needs them, and code under Classes is not copied: the lint
        // reads it in place.
        if (!entry.is_regular_file() || *relative.begin() == "Classes") {
            continue;
        }
        // The whole relative path is compared, so only a REMOVE at the top of the fixture is taken
        // as the list.
        if (relative == "REMOVE") {
            std::ifstream list(entry.path());
            std::string name;
            while (std::getline(list, name)) {
                if (!name.empty()) {
                    // remove() returns false when there was nothing to delete. Without the check,
                    // a list naming a file that has since been renamed would go unnoticed here.
                    ASSERT_TRUE(fs::remove(dir.file(name)))
                        << "the fixture removes a file that is not generated: " << name;
                }
            }
            continue;
        }
        // A fixture may add a file in a folder that the copy lacks, and copy_file does not create
        // folders.
        fs::create_directories(fs::path(dir.file(relative.string())).parent_path());
        fs::copy_file(entry.path(), dir.file(relative.string()), fs::copy_options::overwrite_existing);
    }

    halyard::tools::ContentLint lint(dir.path());
    // Fixtures without code leave the code folders unset, so their violations come from the
    // content alone.
    if (fs::is_directory(code)) {
        lint.setCodeFolders({code.string()});
    }
    const std::vector<std::string> violations = lint.run();
    ASSERT_FALSE(violations.empty()) << "the lint missed the fault " << fault.fixture;
    // One fault can bring others with it, so it is enough that one violation holds the text.
    bool found = false;
    for (const std::string& v : violations) {
        found = found || v.find(fault.expected) != std::string::npos;
    }
    EXPECT_TRUE(found) << "expected \"" << fault.expected << "\" among:\n" << joined(violations);
}

// The texts read "file: key: fault", with "-" for the key where the file as a whole is at fault;
// faults in code give the line and then the name used there. Several stop early, such as "cell (",
// to leave out details. Others hold figures worked out from the content, such as 3450 health, so a
// change to the generated content can call for new figures here. Waves and levels count from 0:
// with NumWave 8 the last wave is wave6_7, and wave6_8 is one too many.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ContentLintFaultTest,
    ::testing::Values(
        Fault{"map-missing", "Config/Map/Map12/map12.plist: -: map file is missing"},
        Fault{"wave-missing", "Config/Map/Map5/wave5_3.plist: -: wave file is missing"},
        Fault{"wave-beyond", "Config/Map/Map6/wave6_8.plist: -: wave beyond NumWave 8"},
        Fault{"tower-level-missing", "Config/Tower/Tower3_4.plist: -: tower file is missing"},
        Fault{"tower-level-five", "Config/Tower/Tower0_5.plist: -: level 4 is the last"},
        Fault{"tower-type-mismatch", "Config/Tower/Tower2_0.plist: Type: is 3, the file is for kind 2"},
        Fault{"enemy-bad-type", "Config/Enemy/Enemy0.plist: Type: must be 0 (land) or 1 (air)"},
        Fault{"obstacle-outside", "Config/Map/Map7/map7.plist: ArrObstacle[0]: lies outside the grid"},
        Fault{"money-too-little", "Config/Map/Map8/map8.plist: Money: the starting money must buy at least one tower"},
        Fault{"tower-key-missing", "Config/Tower/Tower1_2.plist: Range: required key is missing"},
        Fault{"tower-not-rising", "Config/Tower/Tower0_3.plist: Damage: must rise from level 2 to level 3"},
        Fault{"tower-malformed", "Config/Tower/Tower4_1.plist: -: not a property list"},
        Fault{"enemy-bad-value", "Config/Enemy/Enemy2.plist: Speed: must be greater than 0"},
        Fault{"too-few-enemies", "Config/Enemy: -: needs at least 10 enemy kinds"},
        Fault{"map-key-missing", "Config/Map/Map0/map0.plist: NumWave: required key is missing"},
        Fault{"map-wrong-type", "Config/Map/Map1/map1.plist: ArrPath: must be an array"},
        Fault{"waypoint-outside", "Config/Map/Map2/map2.plist: ArrPath[0][3]: waypoint (130, "},
        Fault{"waypoint-nan", "Config/Map/Map6/map6.plist: ArrPath[0][1]: a waypoint needs numbers X and Y"},
        Fault{"path-too-short", "Config/Map/Map3/map3.plist: ArrPath[0]: a path needs at least two waypoints"},
        Fault{"ground-out-of-reach",
              "Config/Map/Map0/map0.plist: ArrBuildable: only 0 spots where tower kind 0 can stand within its range"},
        Fault{"lane-buildable", "Config/Map/Map5/map5.plist: ArrBuildable: cell ("},
        Fault{"weapons-order", "Config/Map/Map9/map9.plist: ArrWeapon: must offer the towers introduced so far"},
        Fault{"bridge-missing", "Config/Map/Map14/map14.plist: ArrBridge: ArrPath[0] crosses ArrPath[1]"},
        Fault{"bridge-bad-index", "Config/Map/Map18/map18.plist: ArrBridge[0].ArrIndex[0]: refers to waypoint"},
        Fault{"view-outside", "Config/Map/Map6/map6.plist: PosX: starting view must lie in"},
        Fault{"pack-bad-path", "Config/Map/Map0/wave0_0.plist: ArrTurn[0].ArrPack[0].IdPath: path 3 does not exist"},
        Fault{"pack-unknown-enemy", "Config/Map/Map1/wave1_1.plist: ArrTurn[0].ArrPack[0].IdEnemy: enemy kind 42"},
        Fault{"pack-key-missing", "Config/Map/Map0/wave0_0.plist: ArrTurn[0].ArrPack[0].IdPath: must be a number"},
        Fault{"waypoint-width-missing", "Config/Map/Map4/map4.plist: ArrPath[0][1].Width: a waypoint needs a number"},
        Fault{"turn-repeat-zero", "Config/Map/Map2/wave2_1.plist: ArrTurn[0].Repeat: every turn must repeat"},
        Fault{"air-without-rocket", "Config/Map/Map0/wave0_1.plist: ArrTurn[0].ArrPack[1].IdEnemy: air enemy kind 3"},
        Fault{"pack-large-together",
              "Config/Map/Map14/wave14_0.plist: ArrTurn[0].ArrPack[0].Num: releases 2 large enemies together on path 0 "
              "(kind 9 is 6.8 cells across"},
        Fault{"pack-large-mixed",
              "Config/Map/Map14/wave14_0.plist: ArrTurn[0].ArrPack[1].Num: releases 2 large enemies together on path 0 "
              "(kind 11 is 8.4 cells across"},
        Fault{"wave-weaker", "Config/Map/Map4/wave4_5.plist: ArrTurn: wave is not harder"},
        Fault{"wave-repeated", "Config/Map/Map11/wave11_3.plist: ArrTurn: wave is not harder"},
        Fault{"map-not-harder", "Config/Map/Map1/map1.plist: NumWave: the hardest wave"},
        Fault{"path-ends-mid-map", "Config/Map/Map4/map4.plist: ArrPath[1]: ends at (96, 56) on ArrPath[0] short of"},
        Fault{"path-second-base",
              "Config/Map/Map7/map7.plist: ArrPath[1]: ends at (127, 70), not at the base at (127, 54) where"},
        Fault{"money-falls", "Config/Map/Map13/map13.plist: Money: starting money 2410 is less than map 12's"},
        Fault{"money-jumps",
              "Config/Map/Map18/map18.plist: Money: the map pays 0.161664 (starting money and bounties) per health of "
              "its enemies"},
        Fault{"hard-not-harder",
              "Config/Map/Map0/map0.plist: NumWave: hard mode's enemies hold 3450 health, not 1.04 "
              "times normal mode's 3450"},
        Fault{"particle-texture-missing",
              "Particle/EyeFire.plist: textureFileName: texture \"Particle/flame.png\" is missing"},
        Fault{"particle-texture-broken",
              "Particle/Cold_Effect.plist: textureFileName: texture \"Particle/flake.png\" is not a picture"},
        Fault{"particle-not-emitter", "Particle/Lightning.plist: Particle/Lightning.plist: not a property list"},
        Fault{"particle-no-count", "Particle/Tank_Shoot.plist: maxParticles: needs a number from 1 to 10000"},
        Fault{"particle-no-texture", "Particle/Snow_Effect.plist: textureFileName: names no texture and embeds none"},
        Fault{"code-particle-missing",
              "Classes/Battle/Blast.cpp:7: Particle/Blast.plist: no such particle file in the resources"},
        Fault{"code-sound-missing", "Classes/GUI/Alarm.cpp:3: Audio/Alarm.wav: no such sound in the resources"},
        Fault{"code-sound-kind", "Classes/GUI/Alarm.cpp:4: Audio/Theme.ogg: a sound is a .wav or an .mp3 file"},
        Fault{"sound-not-wav", "Classes/GUI/Alarm.cpp:3: Audio/Beep.wav: not a RIFF WAVE file"},
        Fault{"sound-cut-short", "Classes/GUI/Alarm.cpp:3: Audio/Beep.wav: its samples are cut short"},
        Fault{"sound-not-mp3", "Classes/GUI/Alarm.cpp:3: Audio/Rocket.mp3: no MPEG-1 layer III frame"}),
    [](const ::testing::TestParamInfo<Fault>& p) {
        // GoogleTest allows only letters, digits and underscores in these names and wants them
        // unique in the suite, so "map-missing" becomes "map_missing" and no fixture may appear
        // twice.
        std::string name = p.param.fixture;
        for (char& c : name) {
            c = c == '-' ? '_' : c;
        }
        return name;
    });

}  // namespace
