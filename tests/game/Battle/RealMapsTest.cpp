// Every path of every map of the generated content carries its enemies to the base: no path
// ends on another one short of that one's end, and an enemy sent down each path walks all of it
// and costs a life at its last point.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../Game/BootedGame.h"
#include "Battle/ObjectManager.h"
#include "Data/DataManager.h"
#include "Game/GameUtility.h"

namespace {

// The distance from p to the segment a–b.
float segmentDistance(const keel::Vec2& p, const keel::Vec2& a, const keel::Vec2& b)
{
    const keel::Vec2 ab = b - a;
    const float length = ab.x * ab.x + ab.y * ab.y;
    float t = length > 0.0F ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length : 0.0F;
    t = std::max(0.0F, std::min(1.0F, t));
    return p.distance(a + ab * t);
}

std::vector<keel::Vec2> points(const DataPath* path)
{
    std::vector<keel::Vec2> result;
    for (const keel::Ref<DataDestination>& d : path->getListDestination()) {
        result.emplace_back(d->getX(), d->getY());
    }
    return result;
}

TEST_F(BootedGame, EveryPathOfEveryMapReachesTheBase)
{
    boot();
    ObjectManager* objects = ObjectManager::getInstance();
    for (int map = 0; map < 20; ++map) {
        const DataMap* record = DataManager::getInstance()->getDataMap(map);
        ASSERT_NE(record, nullptr) << "map " << map;
        const auto& paths = record->getListPath();
        for (size_t p = 0; p < paths.size(); ++p) {
            const std::vector<keel::Vec2> mine = points(paths[p]);
            ASSERT_GE(mine.size(), 2U);
            for (size_t q = 0; q < paths.size(); ++q) {
                const std::vector<keel::Vec2> other = points(paths[q]);
                if (q == p || mine.back().distance(other.back()) <= 1.0F) {
                    continue;
                }
                for (size_t i = 0; i + 1 < other.size(); ++i) {
                    EXPECT_GT(segmentDistance(mine.back(), other[i], other[i + 1]), 1.0F)
                        << "map " << map << ": path " << p << " ends on path " << q << " short of its end";
                }
            }
        }

        // One enemy down each path, the wave clock held.
        game()->enterMap(map);
        game()->setState(GameState::PLAYING);
        objects->timeStartWave = 1e9F;
        const int health = gui()->guiControl->getHealth();
        EnemyList walkers;
        for (const keel::Ref<DataPath>& path : paths) {
            Enemy* enemy = objects->createEnemy(0, path);
            ASSERT_NE(enemy, nullptr);
            enemy->setStartLine(0);
            enemy->setupPath(0);
            walkers.emplace_back(enemy);
        }
        for (int frame = 0; frame < 2000 && !objects->listEnemy.empty(); ++frame) {
            headless.step(1, 0.1F);
        }
        for (size_t p = 0; p < paths.size(); ++p) {
            const DataDestination* last = paths[p]->getListDestination().back();
            EXPECT_TRUE(walkers[p]->isDead) << "map " << map << " path " << p;
            EXPECT_EQ(walkers[p]->getPosition(), GameUtility::convertMeshToMapPosition(last->getX(), last->getY()))
                << "map " << map << " path " << p;
        }
        EXPECT_EQ(gui()->guiControl->getHealth(), health - static_cast<int>(paths.size())) << "map " << map;
        game()->clearMap();
    }
}

}  // namespace
