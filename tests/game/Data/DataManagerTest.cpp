// The configuration loader against small fixture property lists: fields, conversions, defaults,
// required keys, bad files, and the cache (same record, file read once, a miss caches nothing).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/DataManager.h"
#include "TempDir.h"
#include "core/Log.h"
#include "io/Files.h"

namespace fs = std::filesystem;

namespace {

// HALYARD_TEST_FIXTURES has to expand to a string literal, which is wrapped in std::string so that
// "/data" can be appended. Content names such as "Config/Tower/Tower2_0.plist" are then looked up
// below this folder.
const std::string FIXTURES = std::string(HALYARD_TEST_FIXTURES) + "/data";

// Tests built on this fixture go through the shared DataManager instance, and its cache answers
// before files do. A test that expects null, or a fresh read, therefore needs its key to be
// uncached when it starts: DataManagerRootTest must see tower 2 level 0 refused, although other
// tests load that same record.
class DataManagerTest : public ::testing::Test {
protected:
    // Runs before each test body, so a test that never calls copyFixtures() reads the shared
    // fixtures and not the private folder of an earlier test.
    void SetUp() override { keel::Files::getInstance()->setSearchPaths({FIXTURES}); }

    // A private copy of the fixtures that a test may change.
    std::string copyFixtures()
    {
        // Kept in a member and not in a local, because the tests go on writing to the returned
        // folder and loading from it after this method has returned.
        copy_ = std::make_unique<keel::test::TempDir>();
        const std::string dir = copy_->file("data");
        // Without the recursive option only the files directly inside the folder would be copied,
        // and everything below Config would be left out.
        fs::copy(FIXTURES, dir, fs::copy_options::recursive);
        // The private folder has to replace the shared one, not join it:
        // EveryRecordIsBuiltOnceAndEachFileReadOnce deletes the copy and then expects tower 2
        // level 2 to be null, though the shared fixtures still hold that file.
        keel::Files::getInstance()->setSearchPaths({dir});
        return dir;
    }

    DataManager* data() { return DataManager::getInstance(); }
    // Captures from before SetUp until the test ends, so a match may come from any request made in
    // the test. Tests that loop over cases open a new capture for each case instead.
    keel::LogCapture log;
    std::unique_ptr<keel::test::TempDir> copy_;
};

// The map number goes into both the folder and the file name, and numbers are not padded: map 12,
// wave 10 gives Map12/wave12_10.plist. Tests below spell out the same layout by hand when they
// copy files, so a change of layout has to be made there too.
TEST_F(DataManagerTest, FileNamesFollowTheContentLayout)
{
    EXPECT_EQ(DataManager::towerFileName(2, 3), "Config/Tower/Tower2_3.plist");
    EXPECT_EQ(DataManager::enemyFileName(11), "Config/Enemy/Enemy11.plist");
    EXPECT_EQ(DataManager::mapFileName(3), "Config/Map/Map3/map3.plist");
    EXPECT_EQ(DataManager::waveFileName(3, 0), "Config/Map/Map3/wave3_0.plist");
    EXPECT_EQ(DataManager::waveFileName(12, 10), "Config/Map/Map12/wave12_10.plist");
}

// Id and level are not keys of the property list; they come from the arguments of the request.
// That is why tests below can copy one tower file under another name and get a record with the new
// numbers.
TEST_F(DataManagerTest, TowerReadsEveryKeyAndTakesIdAndLevelFromTheRequest)
{
    const DataTower* t = data()->getDataTower(2, 0);
    // ASSERT and not EXPECT, since the lines after it dereference the pointer and the test has to
    // stop here on null.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getId(), 2);
    EXPECT_EQ(t->getLevel(), 0);
    EXPECT_EQ(t->getType(), TowerType::ICE);
    EXPECT_FLOAT_EQ(t->getCostUpgrade(), 100);
    EXPECT_FLOAT_EQ(t->getCostBuild(), 120);
    EXPECT_FLOAT_EQ(t->getCostUnlock(), 0);
    EXPECT_FLOAT_EQ(t->getFireTime(), 1);
    EXPECT_FLOAT_EQ(t->getRange(), 7);
    EXPECT_FLOAT_EQ(t->getSize(), 1.6F);
    EXPECT_FLOAT_EQ(t->getAffectSpeed(), 0.3F);
    EXPECT_FLOAT_EQ(t->getBuildTime(), 2.5F);
    EXPECT_FLOAT_EQ(t->getUpgradeTime(), 3);
    EXPECT_FLOAT_EQ(t->getDistanceAffect(), 2.5F);
    EXPECT_EQ(t->getNumBarrel(), 1);
    EXPECT_EQ(t->getNumFrame(), 1);
    EXPECT_EQ(t->getName(), "Frost Tower");
    EXPECT_EQ(t->getImg(), "Tower/Tower2/Tower2_0.png");
    EXPECT_EQ(t->getImgFloor(), "Tower/Tower2/Floor2_0.png");
    EXPECT_EQ(t->getBulletImg(), "");
}

TEST_F(DataManagerTest, NumbersConvertAsTheValueTypeDoes)
{
    // Level 1 writes NumBarrel 2.9 (a real read as an integer truncates), Type "2" and Range "7.5"
    // (text read as a number parses), and an empty ImgFloor.
    const DataTower* t = data()->getDataTower(2, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getNumBarrel(), 2);
    EXPECT_EQ(t->getType(), TowerType::ICE);
    EXPECT_FLOAT_EQ(t->getRange(), 7.5F);
    // Empty text satisfies a required text key. For a required number key it does not: "" given
    // for Range makes the file unusable, as TextHoldsANumberOrMakesTheFileUnusable shows.
    EXPECT_EQ(t->getImgFloor(), "");
    EXPECT_EQ(t->getLevel(), 1);
}

TEST_F(DataManagerTest, RequiredTowerKeyMissingGivesNullLogsTheKeyAndCachesNothing)
{
    const std::string dir = copyFixtures();
    // This request has to come before the file is replaced. Had its null been stored, the second
    // request would return null again even though the file is whole by then.
    EXPECT_EQ(data()->getDataTower(3, 0), nullptr);
    EXPECT_TRUE(log.contains("Config/Tower/Tower3_0.plist"));
    // The key is matched together with its quotes, so a longer word that merely contains it does
    // not count.
    EXPECT_TRUE(log.contains("\"Range\""));
    // Nothing was cached: once the file is whole, the next request builds the record.
    fs::copy_file(dir + "/Config/Tower/Tower2_0.plist", dir + "/Config/Tower/Tower3_0.plist",
                  fs::copy_options::overwrite_existing);
    const DataTower* t = data()->getDataTower(3, 0);
    ASSERT_NE(t, nullptr);
    // The content now comes from tower 2, yet the record carries the 3 that was asked for.
    EXPECT_EQ(t->getId(), 3);
    EXPECT_FLOAT_EQ(t->getRange(), 7);
}

// For a tower a value of the wrong kind counts like a missing key and costs the whole record. An
// enemy is read more leniently: see WronglyTypedEnemyKeyReadsAsDefaultWithALogLine.
TEST_F(DataManagerTest, WronglyTypedRequiredKeyMakesTheFileUnusable)
{
    EXPECT_EQ(data()->getDataTower(4, 0), nullptr);
    EXPECT_TRUE(log.contains("Config/Tower/Tower4_0.plist"));
    EXPECT_TRUE(log.contains("\"Damage\""));
}

TEST_F(DataManagerTest, LevelPastTheLastIsNullAndIsLookedForAgain)
{
    const std::string dir = copyFixtures();
    EXPECT_EQ(data()->getDataTower(2, 3), nullptr);
    // With no overwrite option copy_file throws if the target exists, so this line also proves
    // that the fixtures hold no level 3 for tower 2. Adding one would break the test here.
    fs::copy_file(dir + "/Config/Tower/Tower2_2.plist", dir + "/Config/Tower/Tower2_3.plist");
    const DataTower* t = data()->getDataTower(2, 3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getLevel(), 3);
}

TEST_F(DataManagerTest, MissingFilesGiveNull)
{
    EXPECT_EQ(data()->getDataTower(9, 0), nullptr);
    EXPECT_EQ(data()->getDataEnemy(99), nullptr);
    EXPECT_EQ(data()->getDataMap(42), nullptr);
    // Map 3 itself exists; only its wave 7 does not, so a wave is looked up by its own file.
    EXPECT_EQ(data()->getDataWave(3, 7), nullptr);
}

TEST_F(DataManagerTest, EveryRecordIsBuiltOnceAndEachFileReadOnce)
{
    const std::string dir = copyFixtures();
    const DataTower* tower = data()->getDataTower(2, 0);
    const DataEnemy* enemy = data()->getDataEnemy(4);
    const DataMap* map = data()->getDataMap(3);
    const DataWave* wave = data()->getDataWave(3, 0);
    // All four must be real records before the files go. If one were null here, its comparison
    // below would still pass, as null equals null.
    ASSERT_TRUE(tower != nullptr && enemy != nullptr && map != nullptr && wave != nullptr);
    // With the files gone, only the cache can answer.
    fs::remove_all(dir + "/Config");
    // Pointers are compared, not contents: the same object has to come back, so callers holding an
    // earlier pointer and later callers share one record.
    EXPECT_EQ(data()->getDataTower(2, 0), tower);
    EXPECT_EQ(data()->getDataEnemy(4), enemy);
    EXPECT_EQ(data()->getDataMap(3), map);
    EXPECT_EQ(data()->getDataWave(3, 0), wave);
    // The cache keeps records apart by both numbers of their key: this level was never requested.
    EXPECT_EQ(data()->getDataTower(2, 2), nullptr);
}

TEST_F(DataManagerTest, EnemyKeysDefaultToZeroOrEmpty)
{
    const DataEnemy* e = data()->getDataEnemy(4);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getId(), 4);
    EXPECT_EQ(e->getType(), EnemyType::LAND);
    // Passing true asks for the full health of hard mode. With false, kind 4 would give 100 × 0.75
    // = 75 and the value in the file would not be seen directly.
    EXPECT_FLOAT_EQ(e->getHealth(true), 100);
    EXPECT_EQ(e->getImg(), "Enemy4_");
    EXPECT_FLOAT_EQ(e->getSpeed(), 0);
    EXPECT_EQ(e->getNumFrame(), 0);
    EXPECT_FLOAT_EQ(e->getOffsetY(), 0);
    EXPECT_EQ(e->getMoney(), 0);
}

// One bad value does not cost an enemy its record: Health falls back to 0 with a log line, and the
// other keys are still read, as the checks on money, type, speed, frames and offset show.
TEST_F(DataManagerTest, WronglyTypedEnemyKeyReadsAsDefaultWithALogLine)
{
    const DataEnemy* e = data()->getDataEnemy(5);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->getHealth(true), 0);
    EXPECT_TRUE(log.contains("Config/Enemy/Enemy5.plist"));
    EXPECT_TRUE(log.contains("\"Health\""));
    EXPECT_EQ(e->getMoney(), 7);
    EXPECT_EQ(e->getType(), EnemyType::AIR);
    EXPECT_FLOAT_EQ(e->getSpeed(), 1.5F);
    EXPECT_EQ(e->getNumFrame(), 4);
    EXPECT_FLOAT_EQ(e->getOffsetY(), 12);
}

TEST_F(DataManagerTest, MapReadsPathsInOrderAndTruncatesWaypoints)
{
    const DataMap* m = data()->getDataMap(3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getId(), 3);
    EXPECT_EQ(m->getImgMesh(), "Map/Map3/mesh.png");
    EXPECT_EQ(m->getImgGround(), "Map/Map3/ground.png");
    EXPECT_EQ(m->getNumWave(), 2);
    EXPECT_EQ(m->getHealth(), 20);
    EXPECT_EQ(m->getMoney(), 450);
    EXPECT_EQ(m->getPos(), keel::Vec2(-320.5F, -200.0F));
    EXPECT_EQ(m->getListWeapon(), (std::vector<int32_t>{0, 1, 2}));

    const auto& paths = m->getListPath();
    // The loop below indexes this list with path numbers 0 and 1, so a wrong size has to end the
    // test before that.
    ASSERT_EQ(paths.size(), 2U);
    struct Point {
        size_t path;
        size_t index;
        float x;
        float y;
    };
    // Written as (12.9, 50), (40, 50.7), (−3.6, 20) and (0, 10), (30, 10): truncated toward zero.
    const Point points[] = {{0, 0, 12, 50}, {0, 1, 40, 50}, {0, 2, -3, 20}, {1, 0, 0, 10}, {1, 1, 30, 10}};
    for (const Point& p : points) {
        // Adds the path and waypoint to the message of any check that fails in this pass; the
        // checks themselves would only print two numbers.
        SCOPED_TRACE("path " + std::to_string(p.path) + " waypoint " + std::to_string(p.index));
        const auto& list = paths[p.path]->getListDestination();
        ASSERT_LT(p.index, list.size());
        // A waypoint's id is its position within its own path, so it starts again at 0 for the
        // second path.
        EXPECT_EQ(list[p.index]->getId(), static_cast<int32_t>(p.index));
        // Negative values tell truncation from flooring: −3.6 has to become −3, where flooring
        // would give −4. The 50.7 rules out rounding, which would give 51.
        EXPECT_FLOAT_EQ(list[p.index]->getX(), p.x);
        EXPECT_FLOAT_EQ(list[p.index]->getY(), p.y);
        EXPECT_EQ(list[p.index]->getWidth(), 3);
    }
    // The table would still pass if the path had further waypoints at its end; the size excludes
    // that.
    EXPECT_EQ(paths[0]->getListDestination().size(), 3U);
    EXPECT_EQ(paths[1]->getId(), 1);
    EXPECT_EQ(paths[1]->getIdMap(), 3);

    // Obstacles keep their fractional position.
    ASSERT_EQ(m->getListObstacle().size(), 1U);
    // The same 12.9 that becomes 12 as a waypoint stays 12.9 for an obstacle, so the two must not
    // share one conversion.
    EXPECT_FLOAT_EQ(m->getListObstacle()[0]->getX(), 12.9F);
    EXPECT_FLOAT_EQ(m->getListObstacle()[0]->getY(), 40.5F);
    EXPECT_EQ(m->getListObstacle()[0]->getImg(), "Map/Obstacle/obstacle0.png");
}

TEST_F(DataManagerTest, BridgeIndexListsArePairedInFileOrder)
{
    const DataMap* m = data()->getDataMap(3);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getListBridge().size(), 2U);
    const DataBridge* b = m->getListBridge()[0];
    EXPECT_EQ(b->getX(), 20);
    EXPECT_EQ(b->getY(), 30);
    EXPECT_EQ(b->getImgName(), "Map/Bridge/bridge.png");
    // The two lists are read side by side: entry i of one belongs to entry i of the other. Here
    // the pairs are path 1 waypoint 1, path 0 waypoint 2 and path 0 waypoint 0, each of which
    // exists in this map. The order is that of the file, so sorting either list alone would break
    // the pairs.
    EXPECT_EQ(b->getListIndexPath(), (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(b->getListIndexDestination(), (std::vector<int32_t>{1, 2, 0}));
    // A bridge without picture and index list reads as empty.
    const DataBridge* bare = m->getListBridge()[1];
    EXPECT_EQ(bare->getImgName(), "");
    EXPECT_TRUE(bare->getListIndexPath().empty());
    EXPECT_TRUE(bare->getListIndexDestination().empty());
}

TEST_F(DataManagerTest, MapAreasFillTheBuildableGrid)
{
    const DataMap* m = data()->getDataMap(3);
    ASSERT_NE(m, nullptr);
    // (1, 1) 3 × 3, and (125, 100) 10 × 10, which reaches past the grid and is clipped.
    struct Cell {
        int x;
        int y;
        int buildable;
    };
    // The first area covers 1 to 3 in both directions, so (3, 3) is its last cell while (4, 3) and
    // (3, 4) lie just outside. The second would span x 125 to 134 and y 100 to 109, but its cells
    // end at x 127: (128, 106) lies within the written area and still reads 0. Asking for a cell
    // past the grid thus gives "not buildable".
    const Cell cells[] = {{0, 0, 0},     {1, 1, 1},     {3, 3, 1},     {4, 3, 0},    {3, 4, 0},
                          {125, 100, 1}, {127, 106, 1}, {124, 100, 0}, {125, 99, 0}, {128, 106, 0}};
    for (const Cell& c : cells) {
        EXPECT_EQ(m->getBuildableCell(c.x, c.y), c.buildable) << "cell (" << c.x << ", " << c.y << ")";
    }
}

struct BadMap {
    int id;
    // For map 5 this is part of the file name, because XML that does not parse leaves no key to
    // name; the check then adds nothing to the one on the file.
    const char* key;  // what the log line must name besides the file
};

// Names the case in test listings.
void PrintTo(const BadMap& c, std::ostream* os)
{
    *os << "map " << c.id;
}

// Joins the parameter interface to the existing fixture. TestWithParam would not do here, as it
// brings a second ::testing::Test base next to the one inherited from DataManagerTest.
class DataManagerBadMapTest : public DataManagerTest, public ::testing::WithParamInterface<BadMap> {};

TEST_P(DataManagerBadMapTest, GivesNullWithALogLineNamingTheFile)
{
    const BadMap& bad = GetParam();
    EXPECT_EQ(data()->getDataMap(bad.id), nullptr);
    EXPECT_TRUE(log.contains(DataManager::mapFileName(bad.id))) << "no line names the file";
    EXPECT_TRUE(log.contains(bad.key)) << "no line names " << bad.key;
}

INSTANTIATE_TEST_SUITE_P(Faults, DataManagerBadMapTest,
                         ::testing::Values(BadMap{4, "\"ArrWeapon\""},  // required key missing
                                           BadMap{5, "map5.plist"},     // truncated XML
                                           BadMap{6, "\"ArrPath\""}));  // required key of the wrong kind

// Turns and packs get their ids from their position, each list counting from 0, so the order in
// the file decides them.
TEST_F(DataManagerTest, WaveReadsTurnsAndPacksInOrder)
{
    const DataWave* w = data()->getDataWave(3, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getId(), 0);
    EXPECT_EQ(w->getIdMap(), 3);
    const auto& turns = w->getListTurn();
    ASSERT_EQ(turns.size(), 2U);
    EXPECT_EQ(turns[0]->getId(), 0);
    EXPECT_FLOAT_EQ(turns[0]->getNextTime(), 2);
    EXPECT_FLOAT_EQ(turns[0]->getDelay(), 6);
    EXPECT_EQ(turns[0]->getRepeat(), 3);
    const auto& packs = turns[0]->getListPack();
    ASSERT_EQ(packs.size(), 2U);
    EXPECT_EQ(packs[0]->getId(), 0);
    EXPECT_EQ(packs[0]->getIdEnemy(), 1);
    EXPECT_EQ(packs[0]->getNum(), 4);
    EXPECT_EQ(packs[0]->getIdPath(), 0);
    EXPECT_EQ(packs[1]->getId(), 1);
    EXPECT_EQ(packs[1]->getIdEnemy(), 3);
    EXPECT_EQ(packs[1]->getNum(), 2);
    EXPECT_EQ(packs[1]->getIdPath(), 1);
    // The second turn lacks "Repeat": it releases nothing.
    EXPECT_EQ(turns[1]->getId(), 1);
    EXPECT_EQ(turns[1]->getRepeat(), 0);
    EXPECT_FLOAT_EQ(turns[1]->getNextTime(), 5);
}

// A wave without turns is a valid record and not a failure; null is left for files that are
// missing or unusable. KeysOfTwoNumbersDoNotCollide relies on the empty turn list of this same
// fixture file.
TEST_F(DataManagerTest, WaveWithoutTurnsIsEmpty)
{
    const DataWave* w = data()->getDataWave(3, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->getListTurn().empty());
    EXPECT_EQ(w->getId(), 1);
}

// Every tower key with a value no other key holds, so that a key read into the wrong field, or
// read as defaulted where it is required, shows.
struct TowerKey {
    const char* key;
    keel::Value value;
    // Reads the one field that the key should fill and returns it as text, so that numbers and
    // strings fit in the same table and are compared in the same way.
    std::function<std::string(const DataTower&)> field;
};

// Both sides of a comparison pass through this, so integers and reals get the same form: 3 becomes
// "3.000000" and 1.5 becomes "1.500000". Only six decimals survive, which is enough for the whole
// and half values in the table; these are also exact in float, so narrowing does not change them.
std::string num(double v)
{
    return std::to_string(v);
}

// The table is built at the first call and then shared, so callers get a constant reference. A
// newly required tower key has to be added here with a value of its own: without it wholeTower()
// would be incomplete and the builds that should succeed would return null.
const std::vector<TowerKey>& towerKeys()
{
    static const std::vector<TowerKey> keys = {
        {"CostUpgrade", keel::Value(1.5), [](const DataTower& t) { return num(t.getCostUpgrade()); }},
        {"CostUnlock", keel::Value(2.5), [](const DataTower& t) { return num(t.getCostUnlock()); }},
        {"CostBuild", keel::Value(3.5), [](const DataTower& t) { return num(t.getCostBuild()); }},
        {"FireTime", keel::Value(4.5), [](const DataTower& t) { return num(t.getFireTime()); }},
        {"BulletSpeed", keel::Value(5.5), [](const DataTower& t) { return num(t.getBulletSpeed()); }},
        {"Range", keel::Value(6.5), [](const DataTower& t) { return num(t.getRange()); }},
        {"Damage", keel::Value(7.5), [](const DataTower& t) { return num(t.getDamage()); }},
        {"Type", keel::Value(3), [](const DataTower& t) { return num(static_cast<int>(t.getType())); }},
        {"Img", keel::Value("img.png"), [](const DataTower& t) { return t.getImg(); }},
        {"BulletImg", keel::Value("bullet.png"), [](const DataTower& t) { return t.getBulletImg(); }},
        {"NumFrame", keel::Value(9), [](const DataTower& t) { return num(t.getNumFrame()); }},
        {"Size", keel::Value(10.5), [](const DataTower& t) { return num(t.getSize()); }},
        {"AffectSpeed", keel::Value(11.5), [](const DataTower& t) { return num(t.getAffectSpeed()); }},
        {"BuildTime", keel::Value(12.5), [](const DataTower& t) { return num(t.getBuildTime()); }},
        {"NumBarrel", keel::Value(13), [](const DataTower& t) { return num(t.getNumBarrel()); }},
        {"AffectFireHealth", keel::Value(14.5), [](const DataTower& t) { return num(t.getAffectFireHealth()); }},
        {"AffectFireTime", keel::Value(15.5), [](const DataTower& t) { return num(t.getAffectFireTime()); }},
        {"Name", keel::Value("Name"), [](const DataTower& t) { return t.getName(); }},
        {"UpgradeTime", keel::Value(16.5), [](const DataTower& t) { return num(t.getUpgradeTime()); }},
        {"ImgFloor", keel::Value("floor.png"), [](const DataTower& t) { return t.getImgFloor(); }},
        {"DistanceAffect", keel::Value(17.5), [](const DataTower& t) { return num(t.getDistanceAffect()); }},
    };
    return keys;
}

// Returns a new map at each call, so a test can erase or spoil one key without affecting the next
// case.
keel::ValueMap wholeTower()
{
    keel::ValueMap root;
    for (const TowerKey& k : towerKeys()) {
        root[k.key] = k.value;
    }
    return root;
}

TEST(DataTowerKeysTest, EveryKeyLandsInItsOwnField)
{
    // The builder works on a parsed root and opens no file: "tower.plist" only serves as the name
    // in log lines, and no search path is needed.
    const keel::Ref<DataTower> t = DataManager::buildDataTower(5, 2, wholeTower(), "tower.plist");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getId(), 5);
    EXPECT_EQ(t->getLevel(), 2);
    for (const TowerKey& k : towerKeys()) {
        // The kind of the table value decides the form: a number goes through num() just as the
        // field reader does, text is compared as it is.
        const std::string expected = k.value.isNumber() ? num(k.value.asDouble()) : k.value.asString();
        EXPECT_EQ(k.field(*t), expected) << k.key;
    }
}

TEST(DataTowerKeysTest, EveryKeyIsRequired)
{
    for (const TowerKey& k : towerKeys()) {
        // A new capture for each key, so that a line logged for an earlier key cannot satisfy the
        // check for this one.
        keel::LogCapture log;
        keel::ValueMap root = wholeTower();
        root.erase(k.key);
        EXPECT_FALSE(DataManager::buildDataTower(5, 2, root, "tower.plist")) << k.key << " is not required";
        // The quotes matter here: "Img" is the beginning of "ImgFloor" and the end of "BulletImg",
        // and without them a line about either would pass for it.
        EXPECT_TRUE(log.contains("tower.plist") && log.contains(std::string("\"") + k.key + "\""))
            << "no line names " << k.key;
    }
}

// Text converts to a number as the value type parses it; text that it would read as 0 without
// holding a number makes a required key unusable, with a line naming the key.
struct TextNumber {
    const char* text;
    // Whether the text counts as a number at all; the value below is compared only if it does.
    bool number;
    float value;
};

TEST(DataTowerKeysTest, TextHoldsANumberOrMakesTheFileUnusable)
{
    // What counts is that a number can be read from the start, after blanks. "12abc" gives 12 and
    // the rest is ignored; "0x10" gives 0, because reading stops at the x after a real digit, and
    // so it is accepted. "-" and "." hold no digit, and "inf" and "nan" are refused although they
    // are words that C number parsing knows.
    const TextNumber cases[] = {{"7.5", true, 7.5F},    {" -3", true, -3.0F}, {"1e2", true, 100.0F}, {".5", true, 0.5F},
                                {"12abc", true, 12.0F}, {"abc", false, 0},    {"", false, 0},        {"inf", false, 0},
                                {"nan", false, 0},      {"0x10", true, 0},    {"-", false, 0},       {".", false, 0}};
    for (const TextNumber& c : cases) {
        keel::LogCapture log;
        keel::ValueMap root = wholeTower();
        root["Range"] = keel::Value(c.text);
        const keel::Ref<DataTower> t = DataManager::buildDataTower(5, 2, root, "tower.plist");
        if (c.number) {
            ASSERT_TRUE(t) << "\"" << c.text << "\" holds a number";
            // Exact comparison is right here, as 7.5, −3, 100, 0.5, 12 and 0 all have an exact
            // float form.
            EXPECT_EQ(t->getRange(), c.value) << "\"" << c.text << "\"";
        } else {
            EXPECT_FALSE(t) << "\"" << c.text << "\" holds no number";
            EXPECT_TRUE(log.contains("\"Range\"")) << "no line names the key for \"" << c.text << "\"";
        }
    }
}

TEST(DataTowerKeysTest, ARealThatIsNoFiniteNumberMakesTheFileUnusable)
{
    // HUGE_VAL is infinity with IEEE doubles, so the three cases are not-a-number and both
    // infinities.
    const double reals[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (double real : reals) {
        keel::LogCapture log;
        keel::ValueMap root = wholeTower();
        root["Size"] = keel::Value(real);
        EXPECT_FALSE(DataManager::buildDataTower(5, 2, root, "tower.plist")) << real;
        EXPECT_TRUE(log.contains("\"Size\"")) << real;
    }
}

// The same values that make a tower file unusable only cost a turn the one key: wave keys have
// defaults, so NextTime and Delay become 0 with a log line, while Repeat in the same turn keeps
// its 2.
TEST(DataWaveKeysTest, ARealThatIsNoFiniteNumberReadsAsItsDefault)
{
    keel::ValueMap turn;
    turn["NextTime"] = keel::Value(std::nan(""));
    turn["Delay"] = keel::Value(HUGE_VAL);
    turn["Repeat"] = keel::Value(2);
    keel::ValueMap root;
    // Mirrors the nesting of a wave file: the root holds ArrTurn, an array whose entries are
    // dictionaries, here just one.
    root["ArrTurn"] = keel::Value(keel::ValueVector{keel::Value(turn)});
    keel::LogCapture log;
    const keel::Ref<DataWave> w = DataManager::buildDataWave(0, 0, root, "wave.plist");
    ASSERT_TRUE(w);
    ASSERT_EQ(w->getListTurn().size(), 1U);
    // This check also catches a NaN that slipped through, since NaN equals nothing.
    EXPECT_EQ(w->getListTurn()[0]->getNextTime(), 0.0F);
    EXPECT_EQ(w->getListTurn()[0]->getDelay(), 0.0F);
    EXPECT_EQ(w->getListTurn()[0]->getRepeat(), 2);
    EXPECT_TRUE(log.contains("wave.plist") && log.contains("NextTime") && log.contains("Delay"));
}

// A map root with every required key; the nested arrays may be empty.
keel::ValueMap wholeMap()
{
    keel::ValueMap root;
    root["ImgMesh"] = keel::Value("mesh.png");
    root["ImgGround"] = keel::Value("ground.png");
    root["NumWave"] = keel::Value(4);
    // These four must be present but may be empty; a map without paths, bridges, areas or
    // obstacles still builds.
    for (const char* key : {"ArrPath", "ArrBridge", "ArrBuildable", "ArrObstacle"}) {
        root[key] = keel::Value(keel::ValueVector{});
    }
    root["ArrWeapon"] = keel::Value(keel::ValueVector{keel::Value(0), keel::Value(1)});
    root["Health"] = keel::Value(20);
    root["Money"] = keel::Value(300);
    root["PosX"] = keel::Value(-10.5);
    root["PosY"] = keel::Value(-20.5);
    return root;
}

TEST(DataMapKeysTest, EveryTopLevelKeyIsRequired)
{
    const keel::Ref<DataMap> whole = DataManager::buildDataMap(8, wholeMap(), "map.plist");
    // The unchanged map has to build first. Otherwise the nulls expected below could come from
    // some other fault in wholeMap() and would prove nothing about the erased key.
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getNumWave(), 4);
    EXPECT_EQ(whole->getPos(), keel::Vec2(-10.5F, -20.5F));
    const keel::ValueMap complete = wholeMap();
    // The keys to erase are taken from the map itself, so a key added to wholeMap() is tested
    // without further work. The erasing is done on a copy, which leaves the map being walked
    // intact.
    for (const auto& entry : complete) {
        const std::string& key = entry.first;
        keel::LogCapture log;
        keel::ValueMap root = complete;
        root.erase(key);
        EXPECT_FALSE(DataManager::buildDataMap(8, root, "map.plist")) << key << " is not required";
        EXPECT_TRUE(log.contains("map.plist") && log.contains("\"" + key + "\"")) << "no line names " << key;
    }
}

// A wave count outside 0 … MAX_NUM_WAVE makes the map unusable, so no walk over its waves (the
// preload list, the battle's wave clock) can run away or count below zero.
TEST(DataMapKeysTest, AWaveCountOutOfRangeMakesTheFileUnusable)
{
    // The upper limit itself is allowed and the first value above it is not. The smallest int is
    // written as −2147483647 − 1 because 2147483648 does not fit an int before the minus is
    // applied.
    const struct {
        int numWave;
        bool usable;
    } cases[] = {{0, true},   {DataMap::MAX_NUM_WAVE, true}, {DataMap::MAX_NUM_WAVE + 1, false}, {2147483647, false},
                 {-1, false}, {-2147483647 - 1, false}};
    for (const auto& c : cases) {
        keel::LogCapture log;
        keel::ValueMap root = wholeMap();
        root["NumWave"] = keel::Value(c.numWave);
        const keel::Ref<DataMap> map = DataManager::buildDataMap(8, root, "map8.plist");
        EXPECT_EQ(static_cast<bool>(map), c.usable) << c.numWave;
        // Checks both directions at once: a refused count must be logged with its value, as in
        // "NumWave" is -1, and an accepted one must not produce such a line.
        EXPECT_EQ(log.contains("map8.plist") && log.contains("\"NumWave\" is " + std::to_string(c.numWave)), !c.usable)
            << c.numWave;
    }
}

// Whatever kind of record a file holds, a root that is not a dictionary gives null with a line
// naming the file, and nothing is cached.
struct NotADictionary {
    const char* what;
    std::string file;
    // Sends the request through one getter and reduces the answer to whether a record came back,
    // so one test body serves all four record types.
    std::function<bool(DataManager&)> found;
};

void PrintTo(const NotADictionary& c, std::ostream* os)
{
    *os << c.what;
}

class DataManagerRootTest : public DataManagerTest, public ::testing::WithParamInterface<NotADictionary> {};

TEST_P(DataManagerRootTest, ARootThatIsNoDictionaryGivesNull)
{
    const NotADictionary& c = GetParam();
    const std::string dir = copyFixtures();
    for (const char* root :
         {"<array><integer>1</integer></array>", "<string>ArrTurn</string>", "<integer>7</integer>"}) {
        fs::create_directories(fs::path(dir + "/" + c.file).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the getter reads the file. A named stream living on in the loop could still
        // hold it in its buffer.
        std::ofstream(dir + "/" + c.file, std::ios::trunc)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" << root << "</plist>\n";
        keel::LogCapture lines;
        EXPECT_FALSE(c.found(*data())) << root;
        EXPECT_TRUE(lines.contains(c.file)) << root;
    }
    // Puts the good file back over the last bad one. The option is needed because the target
    // exists, and the request after it succeeds only if none of the three refusals was remembered.
    fs::copy_file(FIXTURES + "/" + c.file, dir + "/" + c.file, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(c.found(*data())) << "a refused file was cached";
}

// The last argument turns "tower", "enemy", "map" and "wave" into the ends of the test names.
// GoogleTest needs these to be unique and without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    EveryGetter, DataManagerRootTest,
    ::testing::Values(NotADictionary{"tower", "Config/Tower/Tower2_0.plist",
                                     [](DataManager& d) { return d.getDataTower(2, 0) != nullptr; }},
                      NotADictionary{"enemy", "Config/Enemy/Enemy4.plist",
                                     [](DataManager& d) { return d.getDataEnemy(4) != nullptr; }},
                      NotADictionary{"map", "Config/Map/Map3/map3.plist",
                                     [](DataManager& d) { return d.getDataMap(3) != nullptr; }},
                      NotADictionary{"wave", "Config/Map/Map3/wave3_0.plist",
                                     [](DataManager& d) { return d.getDataWave(3, 0) != nullptr; }}),
    [](const ::testing::TestParamInfo<NotADictionary>& p) { return std::string(p.param.what); });

// A record that could not be built is not remembered: once its file appears, the next request
// builds it. Every getter behaves so.
struct LateFile {
    const char* what;
    std::string file;  // relative to the content folder; copied from `source`
    std::string source;
    std::function<bool(DataManager&)> found;
};

void PrintTo(const LateFile& c, std::ostream* os)
{
    *os << c.what;
}

class DataManagerLateFileTest : public DataManagerTest, public ::testing::WithParamInterface<LateFile> {};

TEST_P(DataManagerLateFileTest, AMissIsNotCached)
{
    const LateFile& c = GetParam();
    const std::string dir = copyFixtures();
    // Also guards the fixtures: if the target file were already there, the test would show nothing
    // about misses.
    EXPECT_FALSE(c.found(*data())) << "the file is not there yet";
    // copy_file does not create folders, and Map9 is not yet there for the map case. Where the
    // folder exists the call does nothing.
    fs::create_directories(fs::path(dir + "/" + c.file).parent_path());
    fs::copy_file(dir + "/" + c.source, dir + "/" + c.file);
    EXPECT_TRUE(c.found(*data())) << "the earlier miss was cached";
}

INSTANTIATE_TEST_SUITE_P(
    EveryGetter, DataManagerLateFileTest,
    ::testing::Values(LateFile{"tower", "Config/Tower/Tower2_7.plist", "Config/Tower/Tower2_0.plist",
                               [](DataManager& d) { return d.getDataTower(2, 7) != nullptr; }},
                      LateFile{"enemy", "Config/Enemy/Enemy8.plist", "Config/Enemy/Enemy4.plist",
                               [](DataManager& d) { return d.getDataEnemy(8) != nullptr; }},
                      LateFile{"map", "Config/Map/Map9/map9.plist", "Config/Map/Map3/map3.plist",
                               [](DataManager& d) { return d.getDataMap(9) != nullptr; }},
                      LateFile{"wave", "Config/Map/Map3/wave3_5.plist", "Config/Map/Map3/wave3_0.plist",
                               [](DataManager& d) { return d.getDataWave(3, 5) != nullptr; }}),
    [](const ::testing::TestParamInfo<LateFile>& p) { return std::string(p.param.what); });

// The cache keys join the two numbers with "_", so tower 1 level 12 and tower 11 level 2 (and the
// waves of the same numbers) are different records.
TEST_F(DataManagerTest, KeysOfTwoNumbersDoNotCollide)
{
    const std::string dir = copyFixtures();
    fs::copy_file(dir + "/Config/Tower/Tower2_0.plist", dir + "/Config/Tower/Tower1_12.plist");
    fs::copy_file(dir + "/Config/Tower/Tower2_1.plist", dir + "/Config/Tower/Tower11_2.plist");
    fs::create_directories(dir + "/Config/Map/Map1");
    fs::create_directories(dir + "/Config/Map/Map11");
    fs::copy_file(dir + "/Config/Map/Map3/wave3_0.plist", dir + "/Config/Map/Map1/wave1_12.plist");
    fs::copy_file(dir + "/Config/Map/Map3/wave3_1.plist", dir + "/Config/Map/Map11/wave11_2.plist");

    const DataTower* a = data()->getDataTower(1, 12);
    const DataTower* b = data()->getDataTower(11, 2);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getLevel(), 12);
    // With a shared key this would read 12, the level of the record requested first.
    EXPECT_EQ(b->getLevel(), 2);
    const DataWave* w = data()->getDataWave(1, 12);
    const DataWave* v = data()->getDataWave(11, 2);
    ASSERT_TRUE(w != nullptr && v != nullptr);
    EXPECT_NE(w, v);
    EXPECT_EQ(w->getListTurn().size(), 2U);
    EXPECT_TRUE(v->getListTurn().empty());
}

}  // namespace
