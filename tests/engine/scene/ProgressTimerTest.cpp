/*
 * Checks progress timers by the geometry they draw, not by their settings alone. Each drawing test
 * gives the timer a picture with a different colour in each quadrant, steps one frame and passes
 * the draw list to measure, which sums the triangles into an area, bounds and sampled colours.
 * Area and bounds show how much is revealed and where, while the colours show that the right part
 * of the picture appears there.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "TestPictures.h"
#include "scene/ProgressTimer.h"

namespace keel {
namespace {

// In the order passed to quadrantImage these are bottom-left, bottom-right, top-left and
// top-right, as the cases below bear out: the left half shows RED and BLUE, the bottom half RED
// and GREEN.
constexpr Rgba RED(255, 0, 0, 255);
constexpr Rgba GREEN(0, 255, 0, 255);
constexpr Rgba BLUE(0, 0, 255, 255);
constexpr Rgba WHITE(255, 255, 255, 255);

// What the timer drew: total area, bounds, and the colours its triangles show.
struct Drawn {
    float area = 0.0F;
    Rect bounds;
    std::vector<Rgba> colors;  // sampled at each triangle's centroid
};

Drawn measure(const DrawList& list, const Texture& texture)
{
    Drawn d;
    const auto& v = list.getVertices();
    const auto& idx = list.getIndices();
    // Start beyond any drawn coordinate, so the first vertex replaces all four.
    float minX = 1e9F;
    float minY = 1e9F;
    float maxX = -1e9F;
    float maxY = -1e9F;
    // Comparing i + 2 with the size, instead of subtracting from it, keeps an empty index list
    // from wrapping the unsigned value.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vertex& a = v[idx[i]];
        const Vertex& b = v[idx[i + 1]];
        const Vertex& c = v[idx[i + 2]];
        // Half the cross product is the triangle's area, and fabs makes the winding irrelevant. A
        // full 40 × 20 picture in two triangles gives 400 + 400 = 800; overlapping triangles would
        // count twice and show up as too much.
        const float area = std::fabs((b.position - a.position).cross(c.position - a.position)) / 2.0F;
        d.area += area;
        for (const Vertex* p : {&a, &b, &c}) {
            minX = std::min(minX, p->position.x);
            minY = std::min(minY, p->position.y);
            maxX = std::max(maxX, p->position.x);
            maxY = std::max(maxY, p->position.y);
        }
        // A triangle with next to no area shows no colour, so it is not sampled, though its
        // corners still count towards the bounds.
        if (area > 1e-3F) {
            d.colors.push_back(test::sample(texture, (a.u + b.u + c.u) / 3.0F, (a.v + b.v + c.v) / 3.0F));
        }
    }
    // With nothing drawn the starting extremes would give a negative size, so the bounds keep
    // their default.
    if (!idx.empty()) {
        d.bounds = Rect(minX, minY, maxX - minX, maxY - minY);
    }
    return d;
}

struct ProgressCase {
    const char* name;
    ProgressTimerType type;
    // As a fraction of the picture: (0, 0) is the bottom-left corner and (0.5, 0.5) the centre. A
    // bar grows from this point and a radial timer sweeps around it.
    Vec2 midpoint;
    // Per axis, 1 lets a bar's extent follow the percentage and 0 keeps it full: (1, 0) at 50
    // gives 20 × 20.
    Vec2 rate;
    float percentage;
    float area;                 // of the 40 × 20 picture (800)
    Rect bounds;                // in the timer's space (placed at the origin, anchor 0)
    std::vector<Rgba> allowed;  // quadrant colours the drawn part may show
};

class ProgressTimerTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTimerTest, RevealsThePartThePercentageAsks)
{
    test::HeadlessApp headless;
    const ProgressCase& c = GetParam();
    Ref<Texture> texture = Texture::create(test::quadrantImage(40, 20, RED, GREEN, BLUE, WHITE));
    auto timer = ProgressTimer::create(Sprite::createWithTexture(texture));
    timer->setType(c.type);
    timer->setMidpoint(c.midpoint);
    timer->setBarChangeRate(c.rate);
    timer->setPercentage(c.percentage);
    timer->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(timer->getContentSize(), Size(40, 20));
    headless.scene()->addChild(timer);
    headless.step();
    const Drawn d = measure(headless.app().getLastDrawList(), *texture);
    EXPECT_NEAR(d.area, c.area, 0.01F);
    // Cases with no area carry an empty rectangle, so there are no bounds to compare.
    if (c.area > 0.0F) {
        EXPECT_NEAR(d.bounds.getMinX(), c.bounds.getMinX(), 1e-3F);
        EXPECT_NEAR(d.bounds.getMinY(), c.bounds.getMinY(), 1e-3F);
        EXPECT_NEAR(d.bounds.getMaxX(), c.bounds.getMaxX(), 1e-3F);
        EXPECT_NEAR(d.bounds.getMaxY(), c.bounds.getMaxY(), 1e-3F);
    }
    for (const Rgba& color : d.colors) {
        // Only a colour outside the list fails; an allowed colour that goes unseen does not.
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), color), c.allowed.end())
            << "shows " << int(color.r) << "," << int(color.g) << "," << int(color.b);
    }
}

const std::vector<Rgba> ALL = {RED, GREEN, BLUE, WHITE};

// Centred bar at 50: both axes halve to 20 × 10, starting at (40 - 20) / 2 = 10 and (20 - 10) / 2
// = 5. The corner case shows that radial angles are measured in fractions of the picture, not in
// its units: 12.5 percent is 45 degrees, which meets the far corner only on a unit square.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProgressTimerTest,
    ::testing::Values(
        // The game's horizontal bar: midpoint (0, 0), rate (1, 0).
        ProgressCase{"horizontal 0", ProgressTimerType::BAR, {0, 0}, {1, 0}, 0, 0, {}, ALL},
        ProgressCase{"horizontal 50", ProgressTimerType::BAR, {0, 0}, {1, 0}, 50, 400, {0, 0, 20, 20}, {RED, BLUE}},
        ProgressCase{"horizontal 100", ProgressTimerType::BAR, {0, 0}, {1, 0}, 100, 800, {0, 0, 40, 20}, ALL},
        // The vertical bar: rate (0, 1) fills from the bottom up.
        ProgressCase{"vertical 0", ProgressTimerType::BAR, {0, 0}, {0, 1}, 0, 0, {}, ALL},
        ProgressCase{"vertical 50", ProgressTimerType::BAR, {0, 0}, {0, 1}, 50, 400, {0, 0, 40, 10}, {RED, GREEN}},
        ProgressCase{"vertical 100", ProgressTimerType::BAR, {0, 0}, {0, 1}, 100, 800, {0, 0, 40, 20}, ALL},
        // From the middle outwards on both axes.
        ProgressCase{"centred bar 50", ProgressTimerType::BAR, {0.5F, 0.5F}, {1, 1}, 50, 200, {10, 5, 20, 10}, ALL},
        ProgressCase{"radial 0", ProgressTimerType::RADIAL, {0.5F, 0.5F}, {1, 1}, 0, 0, {}, ALL},
        // Clockwise from twelve o'clock: half a turn is the right half.
        ProgressCase{
            "radial 50", ProgressTimerType::RADIAL, {0.5F, 0.5F}, {1, 1}, 50, 400, {20, 0, 20, 20}, {GREEN, WHITE}},
        ProgressCase{"radial 25", ProgressTimerType::RADIAL, {0.5F, 0.5F}, {1, 1}, 25, 200, {20, 10, 20, 10}, {WHITE}},
        ProgressCase{"radial 100", ProgressTimerType::RADIAL, {0.5F, 0.5F}, {1, 1}, 100, 800, {0, 0, 40, 20}, ALL},
        // From the bottom-left corner the picture spans a quarter turn: an eighth of a turn
        // reaches the top-right corner and covers the upper-left triangle.
        ProgressCase{
            "radial from corner 12", ProgressTimerType::RADIAL, {0, 0}, {1, 1}, 12.5F, 400, {0, 0, 40, 20}, ALL},
        ProgressCase{"radial from corner 25", ProgressTimerType::RADIAL, {0, 0}, {1, 1}, 25, 800, {0, 0, 40, 20}, ALL},
        ProgressCase{"clamped above", ProgressTimerType::BAR, {0, 0}, {1, 0}, 250, 800, {0, 0, 40, 20}, ALL},
        ProgressCase{"clamped below", ProgressTimerType::RADIAL, {0.5F, 0.5F}, {1, 1}, -20, 0, {}, ALL}),
    [](const ::testing::TestParamInfo<ProgressCase>& param) {
        std::string name = param.param.name;
        for (char& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

TEST(ProgressTimerSettingsTest, PercentageAndFractionsAreClamped)
{
    test::HeadlessApp headless;
    auto timer = ProgressTimer::create(nullptr);
    ASSERT_TRUE(timer);
    timer->setPercentage(120);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.0F);
    // NaN fails every ordinary comparison, so a plain range clamp may let it through; it has to
    // end up as 0.
    timer->setPercentage(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0.0F);
    timer->setMidpoint(Vec2(-1, 2));
    EXPECT_EQ(timer->getMidpoint(), Vec2(0, 1));
    timer->setBarChangeRate(Vec2(3, -3));
    EXPECT_EQ(timer->getBarChangeRate(), Vec2(1, 0));
    // Without a sprite there is nothing to draw.
    timer->setPercentage(50);
    // At 50 percent, an empty list can only come from the absent sprite, not from having nothing
    // to reveal.
    headless.scene()->addChild(timer);
    headless.step();
    EXPECT_TRUE(headless.app().getLastDrawList().getVertices().empty());
}

TEST(ProgressTimerSettingsTest, RotatedFrameStillFillsFromTheLeft)
{
    test::HeadlessApp headless;
    // The rest of the sheet is transparent, so sampling outside the frame gives a colour that is
    // neither RED nor BLUE.
    Image sheet = test::solidImage(64, 64, Rgba(0, 0, 0, 0));
    test::blit(sheet, test::rotatedClockwise(test::quadrantImage(40, 20, RED, GREEN, BLUE, WHITE)), 0, 0);
    Ref<Texture> texture = Texture::create(sheet);
    // The rectangle keeps the upright size of 40 × 20, while the rotated flag says that the sheet
    // holds it turned, 20 wide and 40 high.
    auto sprite = Sprite::createWithFrame(SpriteFrame::create(texture, Rect(0, 0, 40, 20), true, Vec2(), Size(40, 20)));
    auto timer = ProgressTimer::create(sprite);
    timer->setType(ProgressTimerType::BAR);
    timer->setMidpoint(Vec2(0, 0));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(50);
    headless.scene()->addChild(timer);
    headless.step();
    const Drawn d = measure(headless.app().getLastDrawList(), *texture);
    EXPECT_NEAR(d.area, 400.0F, 0.01F);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(d.colors.empty());
    for (const Rgba& color : d.colors) {
        EXPECT_TRUE(color == RED || color == BLUE);
    }
}

}  // namespace
}  // namespace keel
