// Tower placement: the placement rule, drawing order, numbering, removal and the circles.
#include <cmath>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "Battle/Tower.h"
#include "BattleFixture.h"
#include "Data/DataTower.h"
#include "Halyard/HLayerMgr.h"
#include "action/RepeatForever.h"

namespace {

// Checks which spots accept a tower and what creating, removing and querying towers does to the
// battle's shared tower list and id counter. Every test starts in a battle on map 5 with one tower
// record written, kind 40 at level 0, all of its fields at their defaults. The placement rule is
// put together here from a ground check and an overlap check, because createTower does not refuse
// an overlapping spot itself. Later steps often rely on towers created earlier in the same test,
// so the order of the calls matters.
constexpr int GUN = 40;

class TowerPlacementTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        writeTower(GUN, 0, TowerLevel{});
        // Buildable: columns 0 … 49 of rows 0 … 99; the path runs far off along row 104.
        writeMap(5, {straightPath(104)}, 1, {{0, 0, 50, 100}});
        writeWave(5, 0, {{0.0F, 1000.0F, 1, {{WALKER, 0, 1}}}});
        // Entering comes last, once the record, map and wave are written.
        enter(5);
    }

    // What the HUD asks before it builds: buildable ground and no overlap.
    bool placeable(const keel::Vec2& p, float size)
    {
        // The map check takes cells and the overlap check takes map units, so the position is
        // divided for one and the size multiplied for the other. With cells of 10, a size of 1.5
        // at x 486 reaches column 50.1 and fails, while x 484 reaches 49.9 and passes.
        const float c = GameConst::CELL_WIDTH;
        return objects()->dataMap->isBuildableCircle(keel::Vec2(p.x / c, p.y / GameConst::CELL_HEIGHT), size) &&
               !objects()->isOverlapTower(size * c, p);
    }

    std::vector<int> ids()
    {
        std::vector<int> result;
        for (const keel::Ref<Tower>& t : objects()->listTower) {
            result.push_back(t->id);
        }
        return result;
    }
};

struct PlaceCase {
    const char* name;
    keel::Vec2 at;
    bool placeable;
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class TowerPlaceRuleTest : public TowerPlacementTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(TowerPlaceRuleTest, ATowerStandsOnBuildableGroundClearOfOtherTowers)
{
    const PlaceCase& c = GetParam();
    // The tower every spot is measured against. Two radii of 15 make 30 the smallest clear
    // distance: x 230 only touches, x 229.99 overlaps.
    ASSERT_NE(objects()->createTower(GUN, 0, keel::Vec2(200, 200)), nullptr);
    EXPECT_EQ(placeable(c.at, 1.5F), c.placeable) << c.name;
}

// Footprints of 1.5 cells: 15 units at cells of 10.
INSTANTIATE_TEST_SUITE_P(
    Spots, TowerPlaceRuleTest,
    ::testing::Values(
        PlaceCase{"circles touching", {230, 200}, true}, PlaceCase{"overlapping", {229.99F, 200}, false},
        PlaceCase{"diagonal touch", {200 + 30 / std::sqrt(2.0F) + 0.01F, 200 + 30 / std::sqrt(2.0F) + 0.01F}, true},
        PlaceCase{"on another tower", {200, 200}, false}, PlaceCase{"far off", {300, 600}, true},
        // Centre on buildable ground, a corner of column 50 (not buildable) inside.
        PlaceCase{"corner of unbuildable cell", {486, 600}, false}, PlaceCase{"clear of that corner", {484, 600}, true},
        PlaceCase{"off the grid", {5, 600}, false}),
    [](const ::testing::TestParamInfo<PlaceCase>& p) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so the
        // spaces are replaced.
        std::string name = p.param.name;
        for (char& ch : name) {
            ch = ch == ' ' ? '_' : ch;
        }
        return name;
    });

TEST_F(TowerPlacementTest, ANewTowerIsNumberedDrawnByItsRowAndPlayedIn)
{
    struct {
        float y;
        // The expected order is 108 less the row: y 35 is row 3 and gives 105, y 995 is row 99 and
        // gives 9. Heights 0 and 5 share row 0 and so share 108.
        int z;
    } rows[] = {{35, 105}, {5, 108}, {0, 108}, {40, 104}, {995, 9}};
    for (const auto& r : rows) {
        // These spots overlap, y 5 and y 0 being only 5 units apart, yet each tower is built.
        Tower* tower = objects()->createTower(GUN, 0, keel::Vec2(100, r.y));
        ASSERT_NE(tower, nullptr);
        EXPECT_EQ(tower->getLocalZOrder(), r.z) << "y " << r.y;
        EXPECT_EQ(tower->getParent(), HLayerMgr::getInstance()->getLayer(1));
        EXPECT_EQ(tower->getPosition(), keel::Vec2(100, r.y));
        EXPECT_FLOAT_EQ(tower->getSpeedRatio(), 1.2F);
    }
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(plays("Audio/PutTower.wav"), 5U);
}

TEST_F(TowerPlacementTest, IdsSkipASoldTowerAndStartAgainAfterRemovingAll)
{
    // Spots 50 units apart leave the neighbours clear of the middle one, so only the sold tower
    // could block its ground.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(objects()->createTower(GUN, 0, keel::Vec2(100.0F + 50.0F * static_cast<float>(i), 300)), nullptr);
    }
    // This reference keeps the tower alive after its removal, so its cleared state can still be
    // read.
    const keel::Ref<Tower> sold = objects()->listTower[1];
    EXPECT_TRUE(objects()->removeTower(2));
    EXPECT_FALSE(objects()->removeTower(2));
    EXPECT_EQ(ids(), (std::vector<int>{1, 3}));
    EXPECT_EQ(sold->getParent(), nullptr);
    EXPECT_TRUE(sold->getImages().empty());
    EXPECT_EQ(sold->imgTower, nullptr);
    // Its ground is free again.
    EXPECT_FALSE(objects()->isOverlapTower(15, keel::Vec2(150, 300)));
    // The counter runs on after a sale, so id 2 is not handed out again; only removing all towers
    // restarts it at 1.
    EXPECT_EQ(objects()->createTower(GUN, 0, keel::Vec2(150, 300))->id, 4);
    objects()->removeAllTower();
    EXPECT_TRUE(objects()->listTower.empty());
    EXPECT_EQ(objects()->createTower(GUN, 0, keel::Vec2(150, 300))->id, 1);
}

TEST_F(TowerPlacementTest, AMissingRecordOrAKindOutsideTheSixBuildsNothing)
{
    TowerLevel odd;
    odd.type = static_cast<TowerType>(9);
    writeTower(41, 0, odd);
    // Only level 0 was written for this kind, so level 3 has no record.
    EXPECT_EQ(objects()->createTower(GUN, 3, keel::Vec2(100, 100)), nullptr);
    EXPECT_EQ(objects()->createTower(41, 0, keel::Vec2(100, 100)), nullptr);
    EXPECT_TRUE(objects()->listTower.empty());
    // A failed try uses up no id.
    EXPECT_EQ(objects()->numTower, 0);
    EXPECT_EQ(headless.log().count("no tower record \"Config/Tower/Tower40_3.plist\""), 1U);
    EXPECT_EQ(headless.log().count("Config/Tower/Tower41_0.plist: tower type 9 is no kind"), 1U);
    // The put-down sound has played for each try all the same.
    EXPECT_EQ(plays("Audio/PutTower.wav"), 2U);
}

TEST_F(TowerPlacementTest, TheCirclesOfEveryTowerShowAndHideTogether)
{
    Tower* a = objects()->createTower(GUN, 0, keel::Vec2(100, 300));
    Tower* b = objects()->createTower(GUN, 0, keel::Vec2(200, 300));
    ASSERT_TRUE(a != nullptr && b != nullptr);
    // Both kinds of circle are hidden first, so that the later checks prove the calls showed them.
    objects()->showTowerCircleSize(false);
    objects()->showTowerCircleRange(false);
    for (Tower* t : {a, b}) {
        EXPECT_FALSE(t->imgCircleSize->isVisible());
        EXPECT_FALSE(t->imgCircleRange->isVisible());
        EXPECT_FALSE(t->imgRada->isVisible());
    }
    objects()->showTowerCircleSize(true);
    objects()->showTowerCircleRange(true);
    for (Tower* t : {a, b}) {
        EXPECT_TRUE(t->imgCircleSize->isVisible());
        EXPECT_TRUE(t->imgCircleRange->isVisible());
        EXPECT_TRUE(t->imgRada->isVisible());
        EXPECT_EQ(t->imgRada->countRunningActions(), 1U);
    }
    // One turn every 2 s, also when the circles are shown again meanwhile.
    headless.advance(0.25F);
    // Showing again must neither restart the sweep nor add a second one. Half a second of a 2 s
    // turn is 90 degrees; a restart from zero would give 45, and a second sweep 135.
    a->showCircleRange(true);
    headless.advance(0.25F);
    EXPECT_NEAR(a->imgRada->getRotation(), 90.0F, 1.0F);
    EXPECT_EQ(a->imgRada->countRunningActions(), 1U);
    objects()->showTowerCircleRange(false);
    EXPECT_EQ(a->imgRada->countRunningActions(), 0U);
    EXPECT_FALSE(a->imgRada->isVisible());
    // Hiding the range through the battle's objects leaves the size circle up, whereas the tower's
    // own hideCircleRange takes it down too.
    EXPECT_TRUE(a->imgCircleSize->isVisible());
    a->hideCircleRange();
    EXPECT_FALSE(a->imgCircleSize->isVisible());
}

}  // namespace
