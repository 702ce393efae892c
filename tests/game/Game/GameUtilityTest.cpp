// The geometric helpers that placement, movement and aiming rely on, the list of content files
// a map needs, which maps are open, and the store link for sharing.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "Game/GameUtility.h"
#include "io/Files.h"

namespace {

using keel::Rect;
using keel::Vec2;

struct OverlapCase {
    const char* what;
    Vec2 center;
    float radius;
    Rect rect;
    bool overlaps;
};

// Names the case in test listings.
void PrintTo(const OverlapCase& c, std::ostream* os)
{
    *os << c.what;
}

class CircleRectangleTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(CircleRectangleTest, OnlyCornersStrictlyInsideCount)
{
    const OverlapCase& c = GetParam();
    EXPECT_EQ(GameUtility::isCircelOverlapRectangle(c.center, c.radius, c.rect), c.overlaps) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CircleRectangleTest,
    ::testing::Values(
        OverlapCase{"corner (0.9, 0.9) about 0.57 away", {0.5F, 0.5F}, 1.0F, {0.9F, 0.9F, 4.1F, 4.1F}, true},
        OverlapCase{"circle wholly inside", {3.0F, 3.0F}, 0.2F, {0.9F, 0.9F, 4.1F, 4.1F}, false},
        OverlapCase{"crosses an edge, no corner", {3.0F, 0.0F}, 1.0F, {0.0F, 0.5F, 5.0F, 5.0F}, false},
        OverlapCase{"corner exactly on the circle", {0.0F, 0.0F}, 1.0F, {1.0F, 0.0F, 1.0F, 1.0F}, false},
        OverlapCase{"corner just inside", {0.0F, 0.0F}, 1.001F, {1.0F, 0.0F, 1.0F, 1.0F}, true},
        OverlapCase{"only the (max x, max y) corner", {2.1F, 2.1F}, 0.2F, {1.0F, 1.0F, 1.0F, 1.0F}, true},
        OverlapCase{"only the (min x, max y) corner", {0.9F, 2.1F}, 0.2F, {1.0F, 1.0F, 1.0F, 1.0F}, true},
        OverlapCase{"only the (max x, min y) corner", {2.1F, 0.9F}, 0.2F, {1.0F, 1.0F, 1.0F, 1.0F}, true},
        OverlapCase{"zero radius on a corner", {1.0F, 1.0F}, 0.0F, {1.0F, 1.0F, 1.0F, 1.0F}, false}));

struct TwoCircles {
    Vec2 c1;
    float r1;
    Vec2 c2;
    float r2;
    bool overlap;
};

// Names the case in test listings.
void PrintTo(const TwoCircles& c, std::ostream* os)
{
    *os << "r" << c.r1 << " at (" << c.c1.x << ", " << c.c1.y << ") and r" << c.r2 << " at (" << c.c2.x << ", "
        << c.c2.y << ")";
}

class CircleCircleTest : public ::testing::TestWithParam<TwoCircles> {};

TEST_P(CircleCircleTest, OverlapIsStrict)
{
    const TwoCircles& c = GetParam();
    EXPECT_EQ(GameUtility::isCircleOverCircle(c.c1, c.r1, c.c2, c.r2), c.overlap);
    EXPECT_EQ(GameUtility::isCircleOverCircle(c.c2, c.r2, c.c1, c.r1), c.overlap) << "symmetric";
}

INSTANTIATE_TEST_SUITE_P(Table, CircleCircleTest,
                         ::testing::Values(TwoCircles{{0, 0}, 15, {30, 0}, 15, false},     // touching
                                           TwoCircles{{0, 0}, 15, {29.99F, 0}, 15, true},  // just overlapping
                                           TwoCircles{{0, 0}, 1, {3, 4}, 4, false},        // 1 + 4 = distance 5
                                           TwoCircles{{0, 0}, 1, {3, 4}, 4.01F, true},
                                           TwoCircles{{7, 7}, 0, {7, 7}, 0, false},         // two points
                                           TwoCircles{{7, 7}, 2, {7.5F, 7}, 0.1F, true}));  // one inside the other

struct AngleCase {
    Vec2 a;
    Vec2 b;
    float degrees;
};

// Names the case in test listings.
void PrintTo(const AngleCase& c, std::ostream* os)
{
    *os << "(" << c.a.x << ", " << c.a.y << ") to (" << c.b.x << ", " << c.b.y << ")";
}

class LineAngleTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(LineAngleTest, ClockwiseFromPlusX)
{
    const AngleCase& c = GetParam();
    EXPECT_EQ(GameUtility::getLineAngle(c.a, c.b), c.degrees)
        << "(" << c.a.x << ", " << c.a.y << ") → (" << c.b.x << ", " << c.b.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineAngleTest,
    ::testing::Values(AngleCase{{0, 0}, {10, 0}, 0.0F}, AngleCase{{0, 0}, {0, 10}, -90.0F},
                      AngleCase{{0, 0}, {0, -10}, 90.0F}, AngleCase{{0, 0}, {-10, 0}, 180.0F},
                      AngleCase{{1, 2}, {3, 4}, -45.0F}, AngleCase{{0, 0}, {-3, -7}, 113.198593F},
                      // Float atan2 and product, double division: all-double maths gives -126.869896.
                      AngleCase{{5, 5}, {2, 9}, -126.869904F},
                      // Each step at its own precision: dividing in float gives -63.434948, the
                      // product in double -84.8055649, atan2 in double -21.8014069.
                      AngleCase{{0, 0}, {1, 2}, -63.4349518F}, AngleCase{{0, 0}, {1, 11}, -84.8055725F},
                      AngleCase{{0, 0}, {5, 2}, -21.8014107F}));

TEST(GameUtilityTest, MeshCellsBecomeMapUnits)
{
    EXPECT_EQ(GameUtility::convertMeshToMapPosition(12.5F, 3.0F), Vec2(125.0F, 30.0F));
    // The cell size follows the visible width (e.g. 960 / 128) and the mesh may be offset.
    GameConst::CELL_WIDTH = 7.5F;
    GameConst::CELL_HEIGHT = 7.5F;
    GameConst::OFFSET_X = 2.0F;
    GameConst::OFFSET_Y = -3.0F;
    EXPECT_EQ(GameUtility::convertMeshToMapPosition(12.5F, 3.0F), Vec2(2.0F + 93.75F, -3.0F + 22.5F));
    EXPECT_EQ(GameUtility::convertMeshToMapPosition(0.0F, 0.0F), Vec2(2.0F, -3.0F));
}

class PreloadContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keel::Files::getInstance()->setSearchPaths({std::string(HALYARD_TEST_FIXTURES) + "/data"});
    }
};

TEST_F(PreloadContentTest, TexturesInOrderOfFirstAppearanceWithoutRepeats)
{
    // Map 7's waves use the kinds 3, 1 then 3, 2; its third wave has no file, and the file of a
    // fourth wave, past NumWave 3, brings kind 9, which no battle of the map meets.
    const std::vector<std::string> expected = {"Map/Map3/ground.png", "Map/Map3/mesh.png", "PackContent/Enemy3.pvr.ccz",
                                               "PackContent/Enemy1.pvr.ccz", "PackContent/Enemy2.pvr.ccz"};
    EXPECT_EQ(GameUtility::getPreloadContentMap(7, false), expected);
}

TEST_F(PreloadContentTest, SheetsListOnlyTheEnemySheets)
{
    const std::vector<std::string> expected = {"PackContent/Enemy3.plist", "PackContent/Enemy1.plist",
                                               "PackContent/Enemy2.plist"};
    EXPECT_EQ(GameUtility::getPreloadContentMap(7, true), expected);
}

TEST_F(PreloadContentTest, MissingMapGivesNothing)
{
    EXPECT_TRUE(GameUtility::getPreloadContentMap(42, false).empty());
    EXPECT_TRUE(GameUtility::getPreloadContentMap(42, true).empty());
}

struct UnlockCase {
    int level;
    int map;
    bool open;
};

// Names the case in test listings.
void PrintTo(const UnlockCase& c, std::ostream* os)
{
    *os << "level " << c.level << " map " << c.map;
}

class IsUnlockMapTest : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(IsUnlockMapTest, OpenUpToTheHighestUnlockedMap)
{
    const UnlockCase& c = GetParam();
    GameManager::getInstance()->level = c.level;
    EXPECT_EQ(GameUtility::isUnlockMap(c.map), c.open) << "level " << c.level << ", map " << c.map;
}

INSTANTIATE_TEST_SUITE_P(Table, IsUnlockMapTest,
                         ::testing::Values(UnlockCase{0, 0, true}, UnlockCase{0, 1, false}, UnlockCase{4, 0, true},
                                           UnlockCase{4, 4, true}, UnlockCase{4, 5, false}, UnlockCase{19, 19, true},
                                           UnlockCase{19, 20, false}));

// The localised texts are read once per process, so these two cases rely on ctest's process per
// case; in one shared run only the first of them sees its own file.
TEST(GameUtilityLinkTest, ThePackageIdReplacesTheFirstPlaceholder)
{
    keel::Files::getInstance()->setSearchPaths({std::string(HALYARD_TEST_FIXTURES) + "/data"});
    EXPECT_EQ(GameUtility::getLinkGame(), "https://store.example/app?id=org.example.fixture&ref=@packetId");
    EXPECT_EQ(GameUtility::getGameName(), "Fixture Defence");
}

TEST(GameUtilityLinkTest, ALinkWithoutPlaceholderStaysAsItIs)
{
    keel::Files::getInstance()->setSearchPaths({std::string(HALYARD_TEST_FIXTURES) + "/localized-plain"});
    EXPECT_EQ(GameUtility::getLinkGame(), "https://store.example/halyard");
    // A text the file lacks reads as its key.
    EXPECT_EQ(GameUtility::getGameName(), "GAME_NAME_ANDROID");
}

}  // namespace
