// The electricity tower: the chain of jumps and its strikes, the bolts drawn each frame (widths,
// pieces, world coordinates, not while paused, until the chain's time is over), the crackle and
// the shared clip.
#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Battle/ElectricityTower.h"
#include "TowerFixture.h"

namespace {

// One straight piece of a drawn bolt, in world coordinates.
struct Piece {
    keel::Vec2 from;
    keel::Vec2 to;
    float width;
};

// The pieces of lightning in a frame's drawing: its lines are the quads in the bolts' colour.
std::vector<Piece> lightningPieces(const keel::DrawList& list)
{
    const keel::Rgba colour = ElectricityTower::COLOR_LIGHTNING;
    const auto& v = list.getVertices();
    std::vector<Piece> pieces;
    for (size_t i = 0; i + 4 <= v.size();) {
        if (v[i].color != colour || v[i + 1].color != colour || v[i + 2].color != colour || v[i + 3].color != colour) {
            ++i;
            continue;
        }
        // Corners from − n − cap, to − n + cap, from + n − cap, to + n + cap (square ends).
        const keel::Vec2 a = (v[i].position + v[i + 2].position) / 2.0F;
        const keel::Vec2 b = (v[i + 1].position + v[i + 3].position) / 2.0F;
        const float width = v[i].position.distance(v[i + 2].position);
        const keel::Vec2 dir = (b - a) / a.distance(b);
        pieces.push_back({a + dir * (width / 2.0F), b - dir * (width / 2.0F), width});
        i += 4;
    }
    return pieces;
}

class ElectricityTowerTest : public TowerKindTest {
protected:
    static TowerLevel electricity(float distanceAffect, float damage = 10.0F)
    {
        TowerLevel t;
        t.type = TowerType::ELECTRICITY;
        t.range = 10.0F;
        t.damage = damage;
        t.fireTime = 1.2F;  // a shot a second; the chain shows 1.2 s
        t.distanceAffect = distanceAffect;
        return t;
    }

    std::vector<Piece> frameLightning() { return lightningPieces(headless.app().getLastDrawList()); }

    static keel::Vec2 world(const keel::Vec2& mapPosition)
    {
        return HLayerMgr::getInstance()->getLayer(1)->convertToWorldSpace(mapPosition);
    }

    // Whether some piece starts (or ends) at the point.
    static bool startsAt(const std::vector<Piece>& pieces, const keel::Vec2& p)
    {
        for (const Piece& piece : pieces) {
            if (piece.from.distance(p) < 0.01F) {
                return true;
            }
        }
        return false;
    }
    static bool endsAt(const std::vector<Piece>& pieces, const keel::Vec2& p)
    {
        for (const Piece& piece : pieces) {
            if (piece.to.distance(p) < 0.01F) {
                return true;
            }
        }
        return false;
    }
};

// --- the chain --------------------------------------------------------------------------------

struct ChainCase {
    const char* name;
    float distanceAffect;
    std::vector<float> xs;  // enemies on the row y = 300, the first nearest the tower
    std::vector<bool> flying;
    std::vector<size_t> chain;  // by index into xs
};

void PrintTo(const ChainCase& c, std::ostream* os)
{
    *os << c.name;
}

class ElectricityTowerChainTest : public ElectricityTowerTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ElectricityTowerChainTest, AShotJumpsToTheNearestWithinReachAndStrikesEveryLink)
{
    const ChainCase& c = GetParam();
    auto* tower = dynamic_cast<ElectricityTower*>(build(electricity(c.distanceAffect), {440, 300}));
    ASSERT_NE(tower, nullptr);
    std::vector<keel::Ref<Enemy>> enemies;
    for (size_t i = 0; i < c.xs.size(); ++i) {
        const bool flying = i < c.flying.size() && c.flying[i];
        enemies.emplace_back(enemyAt({c.xs[i], 300}, flying ? FLYER : WALKER));
    }
    headless.step(2);
    std::vector<size_t> chain;
    for (const keel::Ref<Enemy>& link : tower->listLightning) {
        chain.push_back(static_cast<size_t>(std::find(enemies.begin(), enemies.end(), link) - enemies.begin()));
    }
    EXPECT_EQ(chain, c.chain);
    for (size_t i = 0; i < enemies.size(); ++i) {
        const auto strikes = static_cast<float>(std::count(c.chain.begin(), c.chain.end(), i));
        EXPECT_FLOAT_EQ(enemies[i]->getHealth(), 100.0F - 10.0F * strikes) << "enemy " << i;
        EXPECT_EQ(enemies[i]->timeEffLightning > 0.0F, strikes > 0.0F) << "enemy " << i;
    }
    EXPECT_FLOAT_EQ(tower->timeLightning, 1.2F - keel::test::HeadlessApp::FRAME);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ElectricityTowerChainTest,
    ::testing::Values(ChainCase{"a lone enemy is struck once", 3.0F, {500}, {}, {0}},
                      // From the second, the first at 10 is nearer than the third at 15; the first was never
                      // taken out of the candidates, so it is struck twice.
                      ChainCase{"0, 10 and 25 with reach 30", 3.0F, {500, 510, 525}, {}, {0, 1, 0, 2}},
                      ChainCase{"a neighbour at exactly the reach", 2.0F, {500, 520}, {}, {0, 1, 0}},
                      ChainCase{"a neighbour just past the reach", 2.0F, {500, 520.1F}, {}, {0}},
                      ChainCase{"a flyer next to the struck enemy", 2.0F, {500, 505}, {false, true}, {0, 1, 0}},
                      ChainCase{
                          "five jumps at most", 1.2F, {500, 512, 522, 532, 542, 552, 562}, {}, {0, 1, 2, 3, 4, 5}}),
    [](const ::testing::TestParamInfo<ChainCase>& param) {
        std::string name;
        for (const char* p = param.param.name; *p != '\0'; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) != 0 ? *p : '_';
        }
        return name;
    });

TEST_F(ElectricityTowerTest, AStrikeThatKillsPaysAndTheChainStillReachesPastIt)
{
    build(electricity(2.0F, 20.0F), {440, 300});
    const keel::Ref<Enemy> weak(enemyAt({500, 300}, WEAK));
    const keel::Ref<Enemy> behind(enemyAt({515, 300}));
    const int money = hud()->getMoney();
    headless.step(2);
    EXPECT_TRUE(weak->isDead);
    EXPECT_EQ(hud()->getMoney(), money + 5);
    EXPECT_EQ(effects(ROBOT_EXPLOSION).size(), 1U);
    EXPECT_FLOAT_EQ(behind->getHealth(), 80.0F);  // struck once: the way back leads to a removed enemy
}

// --- the bolts --------------------------------------------------------------------------------

TEST_F(ElectricityTowerTest, BoltsOfSixteenPiecesRunFromTheTowerAlongTheChainAndFlicker)
{
    auto* tower = dynamic_cast<ElectricityTower*>(build(electricity(3.0F), {440, 300}));
    const keel::Ref<Enemy> first(enemyAt({500, 300}));
    const keel::Ref<Enemy> second(enemyAt({500, 325}));
    headless.step(2);
    ASSERT_EQ(tower->listLightning.size(), 3U);  // first, second, first
    const std::vector<Piece> pieces = frameLightning();
    ASSERT_EQ(pieces.size(), 48U);
    std::vector<Piece> thick;
    std::vector<Piece> thin;
    for (const Piece& piece : pieces) {
        (piece.width > 7.5F ? thick : thin).push_back(piece);
    }
    ASSERT_EQ(thick.size(), 16U);
    ASSERT_EQ(thin.size(), 32U);
    EXPECT_NEAR(thick.front().width, C, 1e-3F);  // the bolt from the tower is twice as thick
    EXPECT_NEAR(thin.front().width, C / 2.0F, 1e-3F);
    // Each bolt runs from its start to its end in world coordinates.
    EXPECT_TRUE(startsAt(thick, world(tower->getPosition())));
    EXPECT_TRUE(endsAt(thick, world(first->getPosition())));
    EXPECT_TRUE(startsAt(thin, world(first->getPosition())));
    EXPECT_TRUE(endsAt(thin, world(second->getPosition())));
    // Fresh kinks every frame.
    headless.step();
    const std::vector<Piece> next = frameLightning();
    ASSERT_EQ(next.size(), 48U);
    bool moved = false;
    for (size_t i = 0; i < next.size(); ++i) {
        moved = moved || next[i].to.distance(pieces[i].to) > 1e-3F;
    }
    EXPECT_TRUE(moved);
}

TEST_F(ElectricityTowerTest, TowersBuiltTogetherKinkTheirBoltsEachTheirOwnWay)
{
    // Two towers, each with a lone enemy at the same place relative to it: alike chains, first
    // drawn in the same frame, so generators seeded alike would kink them alike.
    const keel::Vec2 towers[] = {{300, 300}, {300, 500}};
    for (const keel::Vec2& at : towers) {
        build(electricity(1.0F, 0.0F), at);
    }
    for (const keel::Vec2& at : towers) {
        enemyAt(at + keel::Vec2(60, 0));
    }
    headless.step(2);
    const std::vector<Piece> pieces = frameLightning();
    ASSERT_EQ(pieces.size(), 32U);
    // Each bolt's pieces relative to its tower, in drawing order.
    std::vector<keel::Vec2> bolts[2];
    for (const Piece& piece : pieces) {
        const size_t which = piece.from.y > (world(towers[0]).y + world(towers[1]).y) / 2.0F ? 1 : 0;
        bolts[which].push_back(piece.to - world(towers[which]));
    }
    ASSERT_EQ(bolts[0].size(), 16U);
    ASSERT_EQ(bolts[1].size(), 16U);
    size_t apart = 0;
    for (size_t i = 0; i < 16; ++i) {
        apart += bolts[0][i].distance(bolts[1][i]) > 1e-3F ? 1 : 0;
    }
    EXPECT_GT(apart, 8U) << "the two bolts kink alike";
}

TEST_F(ElectricityTowerTest, BoltsHideWhilePausedAndTheChainsTimeWaitsForTheBattle)
{
    auto* tower = dynamic_cast<ElectricityTower*>(build(electricity(3.0F), {440, 300}));
    enemyAt({500, 300});
    headless.step(2);
    tower->timeNextFire = 1000.0F;  // no further shot
    ASSERT_EQ(frameLightning().size(), 16U);
    const float left = tower->timeLightning;
    game()->setState(GameState::PAUSED);
    headless.step(120);
    EXPECT_TRUE(frameLightning().empty());
    EXPECT_FLOAT_EQ(tower->timeLightning, left);
    game()->setState(GameState::PLAYING);
    headless.step();
    EXPECT_EQ(frameLightning().size(), 16U);
    // Shown until the chain's time is over, drawn once more in the frame that ran it out, then
    // gone for good.
    int shown = 1;
    while (shown < 200 && !frameLightning().empty()) {
        headless.step();
        ++shown;
    }
    EXPECT_NEAR(static_cast<float>(shown) * keel::test::HeadlessApp::FRAME, left,
                2.5F * keel::test::HeadlessApp::FRAME);
    EXPECT_TRUE(tower->listLightning.empty());
}

TEST_F(ElectricityTowerTest, AChainMemberRemovedEndsTheDrawnChainThere)
{
    auto* tower = dynamic_cast<ElectricityTower*>(build(electricity(3.0F, 0.0F), {440, 300}));
    const keel::Ref<Enemy> first(enemyAt({500, 300}));
    const keel::Ref<Enemy> second(enemyAt({500, 325}));
    headless.step(2);
    tower->timeNextFire = 1000.0F;
    ASSERT_EQ(frameLightning().size(), 48U);
    objects()->removeEnemy(second->id, false);
    headless.step();
    const std::vector<Piece> pieces = frameLightning();
    ASSERT_EQ(pieces.size(), 16U);  // tower to first; the bolt to the removed one and past it end
    EXPECT_NEAR(pieces.front().width, C, 1e-3F);
    objects()->removeEnemy(first->id, false);
    headless.step();
    EXPECT_TRUE(frameLightning().empty());
}

// --- crackle and sound ------------------------------------------------------------------------

TEST_F(ElectricityTowerTest, TheCrackleAndTheSharedClipRunWhileEnemiesAreInRange)
{
    auto* tower = dynamic_cast<ElectricityTower*>(build(electricity(1.0F, 0.0F), {300, 300}));
    auto* other = dynamic_cast<ElectricityTower*>(build(electricity(1.0F, 0.0F), {300, 500}));
    ASSERT_NE(tower->effLightning, nullptr);
    EXPECT_EQ(tower->effLightning->getParent(), tower->nodeEff);
    EXPECT_EQ(tower->effLightning->getTotalParticles(), LIGHTNING);
    EXPECT_FALSE(tower->nodeEff->isVisible());
    Enemy* near = enemyAt({350, 300});
    enemyAt({350, 500});
    headless.step();
    EXPECT_TRUE(tower->nodeEff->isVisible());
    EXPECT_EQ(plays("Audio/Electricity.mp3"), 1);  // two busy towers, one clip
    EXPECT_NE(tower->soundId, 0);
    EXPECT_EQ(other->soundId, 0);
    headless.advance(2.7F);
    EXPECT_EQ(plays("Audio/Electricity.mp3"), 1);
    headless.advance(0.2F);
    EXPECT_EQ(plays("Audio/Electricity.mp3"), 2);  // restarted after 2.82 s
    // The first tower is stepped first, so it restarted the clip. Its enemy gone, it hides its
    // crackle and stops the clip; the other, still busy, starts it again 0.1 s later.
    ASSERT_NE(tower->soundId, 0);
    objects()->removeEnemy(near->id, false);
    headless.step();
    EXPECT_FALSE(tower->nodeEff->isVisible());
    EXPECT_EQ(tower->soundId, 0);
    EXPECT_EQ(stops(), 1U);
    headless.advance(0.2F);
    EXPECT_EQ(plays("Audio/Electricity.mp3"), 3);
    EXPECT_NE(other->soundId, 0);
}

}  // namespace
