// A battle on a small map whose first wave waits for ever, in which a test builds ready towers and
// stands enemies where it wants them (they do not walk). Every effect file the towers and enemies
// use is written with a particle count of its own, so a test can tell which effect was made.
#pragma once

#include <string>
#include <vector>

#include "Battle/BattleParticles.h"
#include "Battle/BezierRocket.h"
#include "Battle/SequenceTwo.h"
#include "BattleFixture.h"
#include "Data/DataTower.h"
#include "Halyard/HLayerMgr.h"
#include "audio/RecordingAudioBackend.h"
#include "scene/ParticleSystem.h"

class TowerKindTest : public BattleTest {
protected:
    static constexpr int MAP = 5;
    static constexpr int WEAK = 32;  // land, speed 1, health 20, bounty 5
    // (The battles of these tests are hard: every enemy has its record's full health.)
    static constexpr float C = 10.0F;  // the cell size at the design width

    // Particle counts that name the effects.
    static constexpr int ROBOT_EXPLOSION = 21;
    static constexpr int BULLET_EXPLOSION = 22;
    static constexpr int TANK_EXPLOSION = 23;
    static constexpr int TANK_SHOOT = 24;
    static constexpr int ROCKET_TAIL = 25;
    static constexpr int ROCKET_EXPLOSION = 26;
    static constexpr int LIGHTNING = 27;
    static constexpr int SHOOT_FIRE = 28;
    static constexpr int SHOOT_COLD_AIR = 29;

    void SetUp() override
    {
        BattleTest::SetUp();
        const std::pair<const char*, int> files[] = {{"Particle/Robot_Explosion.plist", ROBOT_EXPLOSION},
                                                     {"Particle/Bullet_Explosion.plist", BULLET_EXPLOSION},
                                                     {"Particle/Tank_Explosion.plist", TANK_EXPLOSION},
                                                     {"Particle/Tank_Shoot.plist", TANK_SHOOT},
                                                     {"Particle/Rocket_Tail.plist", ROCKET_TAIL},
                                                     {"Particle/Rocket_Explosion.plist", ROCKET_EXPLOSION},
                                                     {"Particle/Lightning.plist", LIGHTNING},
                                                     {"Particle/Shoot_Fire.plist", SHOOT_FIRE},
                                                     {"Particle/Shoot_Cold_Air.plist", SHOOT_COLD_AIR}};
        for (const auto& [file, count] : files) {
            writeParticle(file, count);
        }
        battle::forgetParticleFiles();
        writeEnemy(WEAK, EnemyType::LAND, 1.0F, 20.0F, 5);
        writeMap(MAP, {straightPath(50)}, 1);
        writeWave(MAP, 0, {{1.0F, 100000.0F, 1, {{WALKER, 0, 1}}}});
        enter(MAP);
        game()->isHard = true;  // enemies at their records' full health
        recorder->clear();
    }

    // A tower of the record's kind at the level, built and ready (its build takes no time); the
    // record is written for that level only, under a kind number of the tests' own.
    Tower* build(TowerLevel towerLevel, const keel::Vec2& at, int level = 0)
    {
        towerLevel.buildTime = 0.0F;
        const int kind = kindOf(towerLevel.type);
        writeTower(kind, level, towerLevel);
        Tower* tower = objects()->createTower(kind, level, at);
        if (tower != nullptr) {
            headless.step();
        }
        return tower;
    }
    static int kindOf(TowerType type) { return 40 + static_cast<int>(type); }

    // An enemy of the kind standing at a map position (it does not walk).
    Enemy* enemyAt(const keel::Vec2& at, int kind = WALKER)
    {
        Enemy* enemy = objects()->createEnemy(kind, objects()->dataMap->getListPath().front());
        if (enemy != nullptr) {
            enemy->setPosition(at);
        }
        return enemy;
    }

    static keel::Node* effectsLayer() { return HLayerMgr::getInstance()->getLayer(4); }

    // The effects on layer 4 with that particle count.
    static std::vector<keel::ParticleSystem*> effects(int count)
    {
        std::vector<keel::ParticleSystem*> found;
        for (const keel::Ref<keel::Node>& child : effectsLayer()->getChildren()) {
            auto* effect = dynamic_cast<keel::ParticleSystem*>(child.get());
            if (effect != nullptr && effect->getTotalParticles() == count) {
                found.push_back(effect);
            }
        }
        return found;
    }

    // Bullets, shells and rockets in flight on layer 4, oldest first.
    static std::vector<HImage*> projectiles()
    {
        std::vector<HImage*> found;
        for (const keel::Ref<keel::Node>& child : effectsLayer()->getChildren()) {
            auto* image = dynamic_cast<HImage*>(child.get());
            if (image != nullptr && image->countRunningActions() > 0) {
                found.push_back(image);
            }
        }
        return found;
    }

    // The homing move of a rocket in flight.
    static BezierRocket* flightOf(const keel::Node* rocket)
    {
        auto* sequence = dynamic_cast<SequenceTwo*>(rocket->getActionByTag(100));
        return sequence != nullptr ? dynamic_cast<BezierRocket*>(sequence->getFirstAction()) : nullptr;
    }

    // How often the file was played, and how many effects were stopped.
    int plays(const std::string& file) const
    {
        int n = 0;
        for (const auto& event : recorder->getEvents()) {
            n += event.call == keel::RecordingAudioBackend::Call::PLAY_EFFECT && event.file == file ? 1 : 0;
        }
        return n;
    }
    size_t stops() const { return recorder->count(keel::RecordingAudioBackend::Call::STOP_EFFECT); }
};
