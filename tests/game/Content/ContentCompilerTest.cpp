// The content compiler: small sources become the property lists the game reads (checked through
// the game's own loader), mistakes are reported with file and line and stop the run, and the
// output is deterministic and rewritten only when it changes.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ContentCompiler.h"
#include "Data/DataManager.h"
#include "TempDir.h"
#include "io/Files.h"

namespace fs = std::filesystem;
using halyard::tools::ContentCompiler;

namespace {

// A gun with every tower key; `extra` lines are appended to its block.
std::string towers(const std::string& extra = {})
{
    return "# a comment\n"
           "[tower 0 gun]\n"
           "Name: Gun\nType: 0\nImg: Tower/T0_{level}.png\nImgFloor: Tower/F0_{level}.png\nBulletImg: B.png\n"
           "NumFrame: 1\nSize: 1.5\nRange: 9, 9.5, 10, 10.5, 11\nDamage: 1, 2, 3, 4, 5\nFireTime: 0.4\n"
           "BulletSpeed: 600\nNumBarrel: 1, 1, 2, 2, 3\nCostUnlock: 0\nCostBuild: 100, 180, 300, 480, 730\n"
           "CostUpgrade: 80, 120, 180, 250, 0\nBuildTime: 2\nUpgradeTime: 3, 4, 5, 6, 0\nAffectSpeed: 0\n"
           "AffectFireHealth: 0\nAffectFireTime: 0\nDistanceAffect: 0\n" +
           extra;
}

// The kinds are 0 and 3 with a gap between, so a reader that went by row instead of by kind number
// would not find the drone. Its row reads speed 2, health 40, 4 frames, offset 10 and bounty 5.
const char* const ENEMIES =
    "# name kind type speed health frames offsetY bounty img\n"
    "scout 0 land 1.5 30 8 0 3 E0_\n"
    "drone 3 air 2 40 4 10 5 E3_\n";

const char* const MAP =
    "ground: G.png\n"
    "mesh: M.png\n"
    "health: 20\n"
    "money: 300\n"
    "view: -10, -20.5\n"
    "weapons: gun\n"
    "path: 0 50, 60 50, 127 50\n"
    "path width 5: 60 0, 60 106\n"
    "bridge: 60 50 B.png over 0:1, 1:1\n"
    "obstacle: 2 2 O.png\n"
    "build around: 6\n"
    "build rect: 0 0 10 10\n"
    "clear rect: 100 40 5 20\n"
    "wave delay 9:\n"
    "  turn every 2 repeat 3: 4 scout, 1 drone@1\n"
    "  turn every 5 repeat 1: 2 scout\n"
    "wave:\n"
    "  turn every 1 repeat 1: 1 drone\n";

// Lays out the folder that load() takes. map00.txt becomes map 0, and the file names come back in
// the error texts.
void writeSources(const keel::test::TempDir& dir, const std::string& towerText, const std::string& enemyText,
                  const std::string& mapText)
{
    dir.write("content/config/towers.txt", towerText);
    dir.write("content/config/enemies.txt", enemyText);
    dir.write("content/maps/map00.txt", mapText);
}

std::string readFile(const fs::path& path)
{
    // Binary mode keeps line endings as they are on disk, so files are compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(ContentCompilerTest, SourcesBecomeTheRecordsTheGameReads)
{
    keel::test::TempDir dir;
    writeSources(dir, towers(), ENEMIES, MAP);
    ContentCompiler compiler;
    // The message is evaluated only when the assertion fails, so front() is not called on the
    // empty error list of a good run.
    ASSERT_TRUE(compiler.load(dir.file("content"))) << compiler.errors().front();
    ASSERT_TRUE(compiler.write(dir.file("out")));
    // Has to come before the loader is asked for a record, so that it finds the files just
    // written.
    keel::Files::getInstance()->setSearchPaths({dir.file("out")});
    DataManager* data = DataManager::getInstance();

    // Towers: one value for every level or one per level; {level} in names.
    for (int level = 0; level < 5; ++level) {
        const DataTower* t = data->getDataTower(0, level);
        ASSERT_NE(t, nullptr) << "level " << level;
        EXPECT_FLOAT_EQ(t->getDamage(), static_cast<float>(level + 1));
        EXPECT_FLOAT_EQ(t->getFireTime(), 0.4F);
        EXPECT_EQ(t->getImg(), "Tower/T0_" + std::to_string(level) + ".png");
        EXPECT_EQ(t->getName(), "Gun");
    }
    // NumBarrel is "1, 1, 2, 2, 3", whose entry for level 2 is 2.
    EXPECT_EQ(data->getDataTower(0, 2)->getNumBarrel(), 2);
    EXPECT_EQ(data->getDataTower(0, 5), nullptr);

    // Enemies.
    ASSERT_NE(data->getDataEnemy(3), nullptr);
    EXPECT_EQ(data->getDataEnemy(3)->getType(), EnemyType::AIR);
    EXPECT_EQ(data->getDataEnemy(0)->getType(), EnemyType::LAND);
    EXPECT_FLOAT_EQ(data->getDataEnemy(3)->getSpeed(), 2.0F);
    EXPECT_EQ(data->getDataEnemy(3)->getMoney(), 5);
    EXPECT_EQ(data->getDataEnemy(3)->getNumFrame(), 4);

    // The map.
    const DataMap* m = data->getDataMap(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getNumWave(), 2);
    EXPECT_EQ(m->getPos(), keel::Vec2(-10.0F, -20.5F));
    EXPECT_EQ(m->getListWeapon(), (std::vector<int32_t>{0}));
    ASSERT_EQ(m->getListPath().size(), 2U);
    EXPECT_EQ(m->getListPath()[0]->getListDestination().size(), 3U);
    EXPECT_EQ(m->getListPath()[1]->getListDestination()[1]->getY(), 106.0F);
    // "path width 5" sets the width of its waypoints; a plain path gets 3.
    EXPECT_EQ(m->getListPath()[1]->getListDestination()[0]->getWidth(), 5);
    EXPECT_EQ(m->getListPath()[0]->getListDestination()[0]->getWidth(), 3);
    ASSERT_EQ(m->getListBridge().size(), 1U);
    // Each "path:waypoint" pair is split over two parallel lists, so "0:1, 1:1" gives paths {0, 1}
    // and waypoints {1, 1}.
    EXPECT_EQ(m->getListBridge()[0]->getListIndexPath(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(m->getListBridge()[0]->getListIndexDestination(), (std::vector<int32_t>{1, 1}));
    ASSERT_EQ(m->getListObstacle().size(), 1U);

    // Buildable ground: the band and the rectangle, but never the lanes, the obstacle's ground
    // or the clearing.
    struct Cell {
        int x;
        int y;
        int buildable;
    };
    // The band reaches 6 cells from a path: y = 46 is 4 from path 0 and counts, y = 57 is 7 away
    // and does not. The lane takes its width out of the band, so 49 to 51 are closed on path 0 and
    // x = 58 and 61 on path 1. Cell (8, 8) is far from both paths, so only the rectangle can open
    // it. Cells (102, 46) and (98, 46) are equally near path 0, but only the first lies in the
    // clearing, which starts at x = 100.
    const Cell cells[] = {
        {30, 54, 1},  {30, 46, 1}, {30, 50, 0}, {30, 49, 0}, {30, 51, 0},  // path 0 runs along y = 50
        {30, 57, 0},                                                       // beyond the band of 6
        {64, 20, 1},  {61, 20, 0}, {58, 20, 0},                            // path 1, 5 wide, at x = 60
        {8, 8, 1},    {2, 2, 0},                                           // the rectangle and the obstacle
        {102, 46, 0}, {98, 46, 1},                                         // the clearing
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(m->getBuildableCell(c.x, c.y), c.buildable) << "cell (" << c.x << ", " << c.y << ")";
    }

    // Waves: turns and packs in order, the wave's delay on its first turn only.
    const DataWave* w0 = data->getDataWave(0, 0);
    ASSERT_NE(w0, nullptr);
    ASSERT_EQ(w0->getListTurn().size(), 2U);
    const DataTurn* t0 = w0->getListTurn()[0];
    EXPECT_FLOAT_EQ(t0->getDelay(), 9.0F);
    EXPECT_FLOAT_EQ(t0->getNextTime(), 2.0F);
    EXPECT_EQ(t0->getRepeat(), 3);
    ASSERT_EQ(t0->getListPack().size(), 2U);
    EXPECT_EQ(t0->getListPack()[0]->getIdEnemy(), 0);
    EXPECT_EQ(t0->getListPack()[0]->getNum(), 4);
    // A pack without "@" goes to path 0; "drone@1" goes to path 1.
    EXPECT_EQ(t0->getListPack()[0]->getIdPath(), 0);
    EXPECT_EQ(t0->getListPack()[1]->getIdEnemy(), 3);
    EXPECT_EQ(t0->getListPack()[1]->getIdPath(), 1);
    EXPECT_FLOAT_EQ(w0->getListTurn()[1]->getDelay(), 0.0F);
    ASSERT_NE(data->getDataWave(0, 1), nullptr);
    EXPECT_FLOAT_EQ(data->getDataWave(0, 1)->getListTurn()[0]->getDelay(), 0.0F);
    // Waves count from 0, so with two waves index 2 is the first that must not exist.
    EXPECT_EQ(data->getDataWave(0, 2), nullptr);
}

// One row holds a full set of sources of which one is wrong, so the fault lies in a known place.
// The sources are strings because some rows build them by adding a line to a good text.
struct Mistake {
    const char* what;
    std::string towers;
    std::string enemies;
    std::string map;
    const char* expected;  // text of the first error
};

// Names the case in test listings.
void PrintTo(const Mistake& c, std::ostream* os)
{
    *os << c.what;
}

class ContentCompilerMistakeTest : public ::testing::TestWithParam<Mistake> {};

TEST_P(ContentCompilerMistakeTest, IsReportedWithFileAndLine)
{
    const Mistake& m = GetParam();
    keel::test::TempDir dir;
    writeSources(dir, m.towers, m.enemies, m.map);
    ContentCompiler compiler;
    EXPECT_FALSE(compiler.load(dir.file("content"))) << m.what;
    // All errors are joined before the search, so a case holds wherever its text stands in the
    // list.
    std::string all;
    for (const std::string& e : compiler.errors()) {
        all += e + "\n";
    }
    EXPECT_NE(all.find(m.expected), std::string::npos) << m.what << ": expected \"" << m.expected << "\" in\n" << all;
}

// The line numbers follow from the good texts: 24 for a line added to towers(), 19 for one added
// to MAP, and 1 where a single line replaces the whole source. Adding a line to either text shifts
// them.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentCompilerMistakeTest,
    ::testing::Values(
        Mistake{"unknown tower key", towers("Damag: 3\n"), ENEMIES, MAP, "towers.txt:24: unknown tower key \"Damag\""},
        Mistake{"two values for five levels", towers("Range: 1, 2\n"), ENEMIES, MAP,
                "towers.txt:24: \"Range\" needs one value or five"},
        Mistake{"text for a number", towers("Size: big\n"), ENEMIES, MAP, "\"Size\" needs a number, not \"big\""},
        Mistake{"short enemy row", towers(), "scout 0 land 1.5 30\n", MAP, "enemies.txt:1: expected"},
        Mistake{"unknown enemy", towers(), ENEMIES, std::string(MAP) + "  turn every 1 repeat 1: 2 ghost\n",
                "map00.txt:19: unknown enemy \"ghost\""},
        Mistake{"waypoint with one number", towers(), ENEMIES, "path: 0 50, 60\n",
                "map00.txt:1: waypoint \"60\" needs two whole numbers"},
        Mistake{"unknown tower on the map", towers(), ENEMIES, "weapons: gun, laser\n",
                "map00.txt:1: unknown tower \"laser\""},
        Mistake{"turn before any wave", towers(), ENEMIES, "turn every 1 repeat 1: 1 scout\n",
                "map00.txt:1: expected \"turn every"},
        Mistake{"unknown line", towers(), ENEMIES, "spawn: here\n", "map00.txt:1: unknown line \"spawn\""}));

TEST(ContentCompilerTest, OutputIsDeterministicAndRewrittenOnlyWhenItChanges)
{
    keel::test::TempDir dir;
    writeSources(dir, towers(), ENEMIES, MAP);
    ContentCompiler first;
    ASSERT_TRUE(first.load(dir.file("content")));
    ASSERT_TRUE(first.write(dir.file("a")));
    const fs::path map = fs::path(dir.file("a")) / "Config/Map/Map0/map0.plist";
    const auto written = fs::last_write_time(map);
    // Moves the time back an hour, since two writes within one tick of the file clock would
    // otherwise look alike.
    fs::last_write_time(map, written - std::chrono::hours(1));
    // Read back rather than computed, as the file system may round the time it stores.
    const auto backdated = fs::last_write_time(map);

    ContentCompiler second;
    ASSERT_TRUE(second.load(dir.file("content")));
    ASSERT_TRUE(second.write(dir.file("a")));
    // Folder b starts out missing, so here the second compiler writes all its files, for
    // comparison with folder a.
    ASSERT_TRUE(second.write(dir.file("b")));
    EXPECT_EQ(fs::last_write_time(map), backdated) << "an unchanged file was rewritten";
    for (const auto& [name, value] : second.outputs()) {
        EXPECT_EQ(readFile(fs::path(dir.file("a")) / name), readFile(fs::path(dir.file("b")) / name)) << name;
    }
    EXPECT_EQ(second.outputs().size(), 5U + 2U + 1U + 2U);  // tower levels, enemies, map, waves
}

}  // namespace
