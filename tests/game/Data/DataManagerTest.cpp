// The configuration loader against small fixture property lists: fields, conversions, defaults,
// required keys, bad files, and the cache (same record, file read once, a miss caches nothing).
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Data/DataManager.h"
#include "TempDir.h"
#include "core/Log.h"
#include "io/Files.h"

namespace fs = std::filesystem;

namespace {

const std::string FIXTURES = std::string(HALYARD_TEST_FIXTURES) + "/data";

class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override { keel::Files::getInstance()->setSearchPaths({FIXTURES}); }

    // A private copy of the fixtures that a test may change.
    std::string copyFixtures()
    {
        copy_ = std::make_unique<keel::test::TempDir>();
        const std::string dir = copy_->file("data");
        fs::copy(FIXTURES, dir, fs::copy_options::recursive);
        keel::Files::getInstance()->setSearchPaths({dir});
        return dir;
    }

    DataManager* data() { return DataManager::getInstance(); }
    keel::LogCapture log;
    std::unique_ptr<keel::test::TempDir> copy_;
};

TEST_F(DataManagerTest, FileNamesFollowTheContentLayout)
{
    EXPECT_EQ(DataManager::towerFileName(2, 3), "Config/Tower/Tower2_3.plist");
    EXPECT_EQ(DataManager::enemyFileName(11), "Config/Enemy/Enemy11.plist");
    EXPECT_EQ(DataManager::mapFileName(3), "Config/Map/Map3/map3.plist");
    EXPECT_EQ(DataManager::waveFileName(3, 0), "Config/Map/Map3/wave3_0.plist");
    EXPECT_EQ(DataManager::waveFileName(12, 10), "Config/Map/Map12/wave12_10.plist");
}

TEST_F(DataManagerTest, TowerReadsEveryKeyAndTakesIdAndLevelFromTheRequest)
{
    const DataTower* t = data()->getDataTower(2, 0);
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
    EXPECT_EQ(t->getImgFloor(), "");
    EXPECT_EQ(t->getLevel(), 1);
}

TEST_F(DataManagerTest, RequiredTowerKeyMissingGivesNullLogsTheKeyAndCachesNothing)
{
    const std::string dir = copyFixtures();
    EXPECT_EQ(data()->getDataTower(3, 0), nullptr);
    EXPECT_TRUE(log.contains("Config/Tower/Tower3_0.plist"));
    EXPECT_TRUE(log.contains("\"Range\""));
    // Nothing was cached: once the file is whole, the next request builds the record.
    fs::copy_file(dir + "/Config/Tower/Tower2_0.plist", dir + "/Config/Tower/Tower3_0.plist",
                  fs::copy_options::overwrite_existing);
    const DataTower* t = data()->getDataTower(3, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getId(), 3);
    EXPECT_FLOAT_EQ(t->getRange(), 7);
}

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
    EXPECT_EQ(data()->getDataWave(3, 7), nullptr);
}

TEST_F(DataManagerTest, EveryRecordIsBuiltOnceAndEachFileReadOnce)
{
    const std::string dir = copyFixtures();
    const DataTower* tower = data()->getDataTower(2, 0);
    const DataEnemy* enemy = data()->getDataEnemy(4);
    const DataMap* map = data()->getDataMap(3);
    const DataWave* wave = data()->getDataWave(3, 0);
    ASSERT_TRUE(tower != nullptr && enemy != nullptr && map != nullptr && wave != nullptr);
    // With the files gone, only the cache can answer.
    fs::remove_all(dir + "/Config");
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
    EXPECT_FLOAT_EQ(e->getHealth(true), 100);
    EXPECT_EQ(e->getImg(), "Enemy4_");
    EXPECT_FLOAT_EQ(e->getSpeed(), 0);
    EXPECT_EQ(e->getNumFrame(), 0);
    EXPECT_FLOAT_EQ(e->getOffsetY(), 0);
    EXPECT_EQ(e->getMoney(), 0);
}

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
        SCOPED_TRACE("path " + std::to_string(p.path) + " waypoint " + std::to_string(p.index));
        const auto& list = paths[p.path]->getListDestination();
        ASSERT_LT(p.index, list.size());
        EXPECT_EQ(list[p.index]->getId(), static_cast<int32_t>(p.index));
        EXPECT_FLOAT_EQ(list[p.index]->getX(), p.x);
        EXPECT_FLOAT_EQ(list[p.index]->getY(), p.y);
        EXPECT_EQ(list[p.index]->getWidth(), 3);
    }
    EXPECT_EQ(paths[0]->getListDestination().size(), 3U);
    EXPECT_EQ(paths[1]->getId(), 1);
    EXPECT_EQ(paths[1]->getIdMap(), 3);

    // Obstacles keep their fractional position.
    ASSERT_EQ(m->getListObstacle().size(), 1U);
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
    const Cell cells[] = {{0, 0, 0},     {1, 1, 1},     {3, 3, 1},     {4, 3, 0},    {3, 4, 0},
                          {125, 100, 1}, {127, 106, 1}, {124, 100, 0}, {125, 99, 0}, {128, 106, 0}};
    for (const Cell& c : cells) {
        EXPECT_EQ(m->getBuildableCell(c.x, c.y), c.buildable) << "cell (" << c.x << ", " << c.y << ")";
    }
}

struct BadMap {
    int id;
    const char* key;  // what the log line must name besides the file
};

// Names the case in test listings.
void PrintTo(const BadMap& c, std::ostream* os)
{
    *os << "map " << c.id;
}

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

TEST_F(DataManagerTest, WaveWithoutTurnsIsEmpty)
{
    const DataWave* w = data()->getDataWave(3, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->getListTurn().empty());
    EXPECT_EQ(w->getId(), 1);
}

}  // namespace
