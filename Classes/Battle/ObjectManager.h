// Interim shell of the battle manager: it keeps the current map, the battle's play time, the
// shared firing-sound cooldowns and the tower and enemy lists, with exactly the operations the
// game flow calls. The battle itself (map objects, waves, enemies, towers) replaces it.
// Singleton, created on first use and never destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Battle/Tower.h"
#include "Game/GameState.h"
#include "core/Ref.h"
#include "scene/Node.h"

class ObjectManager {
public:
    static ObjectManager* getInstance();

    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // Starts a battle on the map: the map becomes current and the play time starts at 0.
    void initMap(int map);
    // Counts the sound cooldowns down by the frame time; the play time advances only while the
    // game is playing.
    void update(float dt);
    void updateState(GameState state);
    void removeAllEnemy();
    void removeAllTower();
    int32_t getIdMap() const { return idMap; }
    GameState getLastState() const { return lastState; }

    int32_t idMap = -1;
    // Real time the battle has spent playing, in seconds.
    float timePlay = 0.0F;
    // Shared cooldowns of the towers' firing sounds, in seconds.
    float timeSoundRocket = 0.0F;
    float timeSoundElectricity = 0.0F;
    float timeSoundFire = 0.0F;  // fire and ice towers
    float timeSoundGun = 0.0F;
    // Towers and enemies of the battle, in creation order; the lists keep them alive.
    std::vector<keel::Ref<Tower>> listTower;
    std::vector<keel::Ref<keel::Node>> listEnemy;

private:
    ObjectManager() = default;

    static ObjectManager* instance;
    GameState lastState = GameState::NONE;
};
