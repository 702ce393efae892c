// The buildable grid of a map and the placement test on it: only cell corners strictly inside
// the footprint count, and the rounded extent must stay within the 128 × 107 grid.
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "Data/DataMap.h"

namespace {

using keel::Ref;
using keel::Vec2;

struct Area {
    int x;
    int y;
    int width;
    int height;
};

Ref<DataMap> makeMap(const std::vector<Area>& areas)
{
    std::vector<Ref<DataArea>> list;
    for (const Area& a : areas) {
        list.emplace_back(new DataArea(a.x, a.y, a.width, a.height));
    }
    return Ref<DataMap>(new DataMap(0, "mesh", "ground", {}, {}, list, {}, 1, {0, 1}, 20, 300, Vec2()));
}

const Area WHOLE_GRID = {0, 0, DataMap::MESH_COLUMNS, DataMap::MESH_ROWS};

struct CircleCase {
    const char* what;
    std::vector<Area> areas;
    Vec2 center;
    float radius;
    bool buildable;
};

// Names the case in test listings.
void PrintTo(const CircleCase& c, std::ostream* os)
{
    *os << c.what;
}

class IsBuildableCircleTest : public ::testing::TestWithParam<CircleCase> {};

TEST_P(IsBuildableCircleTest, Answers)
{
    const CircleCase& c = GetParam();
    EXPECT_EQ(makeMap(c.areas)->isBuildableCircle(c.center, c.radius), c.buildable) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IsBuildableCircleTest,
    ::testing::Values(
        // Radius 1 at (2.5, 2.5) touches the nine cells (1,1) … (3,3) through the corners (2,2) … (3,3).
        CircleCase{"the nine touched cells suffice", {{1, 1, 3, 3}}, {2.5F, 2.5F}, 1.0F, true},
        CircleCase{"a touched cell missing", {{1, 1, 3, 2}}, {2.5F, 2.5F}, 1.0F, false},
        CircleCase{"a touched corner cell missing", {{1, 1, 2, 3}, {3, 1, 1, 2}}, {2.5F, 2.5F}, 1.0F, false},
        // The walk starts at the floored extent: the lowest row and column are touched too.
        CircleCase{"the lowest touched cell missing", {{2, 1, 2, 3}, {1, 2, 1, 2}}, {2.5F, 2.5F}, 1.0F, false},
        // No corner lies strictly inside a half-cell circle in the middle of a cell.
        CircleCase{"radius 0.5 in a cell's middle touches nothing", {}, {10.5F, 10.5F}, 0.5F, true},
        // Only corners count: the centre cell itself need not be buildable.
        CircleCase{"centre on unbuildable ground, corners outside",
                   {{0, 0, 10, 107}, {11, 0, 117, 107}, {10, 0, 1, 10}, {10, 11, 1, 96}},
                   {10.5F, 10.5F},
                   0.7F,
                   true},
        CircleCase{"centre on unbuildable ground, corners inside",
                   {{0, 0, 10, 107}, {11, 0, 117, 107}, {10, 0, 1, 10}, {10, 11, 1, 96}},
                   {10.5F, 10.5F},
                   0.71F,
                   false},
        // The grid bounds: 128 and 107 themselves pass, one more is refused at once.
        CircleCase{"extent ends exactly at column 128", {WHOLE_GRID}, {126.5F, 50.5F}, 1.5F, true},
        CircleCase{"extent reaches column 129", {WHOLE_GRID}, {127.5F, 50.5F}, 1.5F, false},
        CircleCase{"extent ends exactly at row 107", {WHOLE_GRID}, {50.5F, 105.5F}, 1.5F, true},
        CircleCase{"extent reaches row 108", {WHOLE_GRID}, {50.5F, 106.0F}, 1.5F, false},
        CircleCase{"extent starts at column 0", {WHOLE_GRID}, {1.5F, 50.5F}, 1.5F, true},
        CircleCase{"extent starts at column -1", {WHOLE_GRID}, {1.4F, 50.5F}, 1.5F, false},
        CircleCase{"extent starts at row -1", {WHOLE_GRID}, {50.5F, 1.4F}, 1.5F, false},
        CircleCase{"last column unbuildable", {{0, 0, 127, 107}}, {126.5F, 50.5F}, 1.5F, false},
        // An area reaching past the grid still marks its cells inside it.
        CircleCase{"area past the top right corner", {{120, 100, 20, 20}}, {126.0F, 105.0F}, 1.0F, true},
        CircleCase{"area from below the grid", {{-5, -5, 10, 10}}, {2.0F, 2.0F}, 1.5F, true},
        CircleCase{"not a number", {WHOLE_GRID}, {std::nanf(""), 50.0F}, 1.0F, false},
        CircleCase{"far outside", {WHOLE_GRID}, {1e30F, 50.0F}, 1.0F, false},
        // A radius below zero or not finite is no footprint at all, however far it lies from the
        // range of the cell indices (a float past -2^31 once became an out-of-range int).
        CircleCase{"radius 0 on buildable ground", {WHOLE_GRID}, {50.5F, 50.5F}, 0.0F, true},
        CircleCase{"negative radius", {WHOLE_GRID}, {50.5F, 50.5F}, -1.0F, false},
        CircleCase{"radius below -2^31", {WHOLE_GRID}, {50.5F, 50.5F}, -3e9F, false},
        CircleCase{
            "radius minus infinity", {WHOLE_GRID}, {50.5F, 50.5F}, -std::numeric_limits<float>::infinity(), false},
        CircleCase{"radius infinity", {WHOLE_GRID}, {50.5F, 50.5F}, std::numeric_limits<float>::infinity(), false},
        CircleCase{"radius not a number", {WHOLE_GRID}, {50.5F, 50.5F}, std::nanf(""), false}));

TEST(DataMapGridTest, AreasPastTheGridMarkOnlyTheirCellsInsideIt)
{
    const Ref<DataMap> map = makeMap({{120, 100, 20, 20}, {-3, -3, 4, 5}});
    struct Cell {
        int x;
        int y;
        int buildable;
    };
    const Cell cells[] = {{120, 100, 1}, {127, 106, 1}, {119, 100, 0}, {120, 99, 0}, {128, 106, 0}, {127, 107, 0},
                          {0, 0, 1},     {0, 1, 1},     {1, 0, 0},     {0, 2, 0},    {-1, 0, 0}};
    for (const Cell& c : cells) {
        EXPECT_EQ(map->getBuildableCell(c.x, c.y), c.buildable) << "cell (" << c.x << ", " << c.y << ")";
    }
}

TEST(DataMapGridTest, HugeAreasAreClippedWithoutOverflow)
{
    const int big = std::numeric_limits<int>::max();
    const Ref<DataMap> map = makeMap({{100, 50, big, big}, {big, 0, 10, 10}, {5, 5, -4, 3}});
    EXPECT_EQ(map->getBuildableCell(127, 106), 1);
    EXPECT_EQ(map->getBuildableCell(100, 50), 1);
    EXPECT_EQ(map->getBuildableCell(99, 50), 0);
    EXPECT_EQ(map->getBuildableCell(5, 5), 0);
}

}  // namespace
