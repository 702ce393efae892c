// The battle manager: it owns the objects of a battle and runs its clock. It builds a map's
// bridges and obstacles, schedules the waves turn by turn and pack by pack, creates and removes
// enemies and towers, steps every enemy and tower each frame while the game is playing, applies
// the battle speed (normal or fast), freezes or releases the battle when the game state changes,
// keeps the shared cooldowns of the towers' firing sounds, and decides when a wave is over and
// when the battle is won.
//
// All battle objects are children of the battlefield layer (layer 1). Drawing order there:
// bridges 0, land enemies 1, towers 108 − row of their position, obstacles 108, air enemies 110.
//
// Battle time: the wave clock and the timers of enemies and towers advance by the frame time
// times the speed ratio (1.2 normal, 2.0 fast), and only while the game is playing; the sound
// cooldowns count down in real time in every state.
//
// Ownership: the lists hold their objects (counted references); removing an object from its list
// releases it, and a removed enemy stays valid (with `isDead` set) for whoever still holds it.
// Singleton, created on first use and never destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Battle/Enemy.h"
#include "Battle/Tower.h"
#include "Data/DataMap.h"
#include "Data/DataWave.h"
#include "Game/GameState.h"
#include "Halyard/HImage.h"
#include "core/Ref.h"
#include "core/Vec2.h"

class ObjectManager {
public:
    // Battle speed factors and the matching frame delays of the enemy animations.
    static constexpr float RATIO_SPEED_NORMAL = 1.2F;
    static constexpr float RATIO_SPEED_FAST = 2.0F;
    static constexpr float DELAY_ANIMATION_NORMAL = 0.1F;
    static constexpr float DELAY_ANIMATION_FAST = 0.05F;
    // Drawing orders on the battlefield layer.
    static constexpr int Z_BRIDGE = 0;
    static constexpr int Z_OBSTACLE = 108;
    static constexpr int Z_TOWER_TOP = 108;  // a tower's is this minus the row of its position

    static ObjectManager* getInstance();
    // Tests only: destroys the singleton and all it holds, so that the next getInstance() starts
    // afresh (tests/support/game/GameSingletons.cpp lists every singleton and resets them all).
    static void resetInstance();

    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // --- the battle -------------------------------------------------------------------
    // Builds the map's objects and arms wave 0; the callers have removed the previous battle's
    // enemies and towers.
    void initMap(int map);
    // Removes every tower and rebuilds the bridge and obstacle pictures.
    void initMapObject(int map);
    // Arms the wave: its records, turn 0 and its countdown.
    void initEnemy(int map, int wave);
    // The wave clock, once per playing frame after enemies and towers have moved.
    void generateEnemy(float dt);
    // Every frame: sound cooldowns always; while playing the play time, every enemy and tower
    // in creation order, then the wave clock.
    void update(float dt);
    // Freezes the enemies' movement unless playing and silences the towers' firing sounds.
    void updateState(GameState state);
    // Normal (1.2) or fast (2.0) battle speed for every enemy and tower; outlives the battle.
    void changeSpeed(bool fast);
    float getRatioSpeed() const { return ratioSpeed; }
    int32_t getIdMap() const { return idMap; }
    int32_t getIdWave() const { return idWave; }

    // --- enemies ----------------------------------------------------------------------
    // A new enemy of the kind on the path, numbered and on the battlefield layer, not yet walking
    // (owned by listEnemy); null when the kind has no record.
    Enemy* createEnemy(int kind, DataPath* path);
    // Removes the first enemy with the id, paying its bounty when `reward`; false when none has it.
    bool removeEnemy(int32_t id, bool reward);
    // Removes every enemy; enemy numbers start again from 1.
    void removeAllEnemy();

    // --- towers -----------------------------------------------------------------------
    // A new tower of the kind and level at the position (map units), numbered and on the
    // battlefield layer (owned by listTower); null when its record is missing or of no kind.
    Tower* createTower(int kind, int level, const keel::Vec2& position);
    // Removes the first tower with the id; false when none has it. Refunds are the caller's.
    bool removeTower(int32_t id);
    // Removes every tower; tower numbers start again from 1.
    void removeAllTower();
    // Whether a footprint of that radius (map units) at the position overlaps a tower's;
    // circles that only touch do not.
    bool isOverlapTower(float radius, const keel::Vec2& position) const;
    void showTowerCircleSize(bool show);
    void showTowerCircleRange(bool show);

    // --- state, in order ----------------------------------------------------------------
    std::vector<keel::Ref<HImage>> listImgBridge;
    std::vector<keel::Ref<HImage>> listImgObstacle;
    keel::Ref<DataWave> dataWave;  // the current wave; null when it has no record
    keel::Ref<DataMap> dataMap;    // the current map; null when it has no record
    float timeStartWave = 0.0F;    // countdown before the wave releases (battle time)
    float timeNextTurn = 0.0F;     // time left until the next release (battle time)
    int32_t numRepeat = 0;         // releases left of the current turn
    int32_t idTurn = 0;            // index of the current turn in the wave
    int32_t numEnemy = 0;          // enemies created in this battle; the last one's id
    int32_t numTower = 0;          // towers created in this battle; the last one's id
    float ratioSpeed = RATIO_SPEED_NORMAL;
    float delayAnimation = DELAY_ANIMATION_NORMAL;
    int32_t idMap = -1;
    int32_t idWave = -1;
    int32_t numWave = 0;
    float timePlay = 0.0F;  // real time the battle has spent playing, in seconds
    // Shared cooldowns of the towers' firing sounds, in seconds of real time; the tower kinds
    // set them, the manager counts them down.
    float timeSoundRocket = 0.0F;
    float timeSoundElectricity = 0.0F;
    float timeSoundFire = 0.0F;  // fire and ice towers
    float timeSoundGun = 0.0F;
    std::vector<keel::Ref<Tower>> listTower;  // in creation order
    EnemyList listEnemy;                      // alive, in creation order

private:
    ObjectManager() = default;

    // Releases the current turn's packs onto their paths.
    void releaseTurn(const DataTurn* turn);
    // Whether a pack can release enemies: its path exists with two points or more and its enemy
    // kind has a record.
    bool isPackUsable(const DataPack* pack) const;
    // Logs, once per wave, every pack that will release nothing and why.
    void checkWave(int map, int wave) const;

    static ObjectManager* instance;
    // Scratch copies for the frame's walks, kept to spare an allocation a frame.
    EnemyList walkEnemies;
    std::vector<keel::Ref<Tower>> walkTowers;
};
