/*
 * Runs a battle: it holds the enemies and towers, steps them and releases the waves. initMap
 * clears the towers and pictures, lays out the map and arms wave 0; update then walks the enemies,
 * the towers and finally generateEnemy, which counts down, releases turns and goes on to the next
 * wave or the win. Objects leave through the remove methods, which detach and clear them while a
 * local reference keeps them alive. ratioSpeed scales the wave timers and is copied to enemies and
 * towers, both at creation and when it changes.
 */
#include "Battle/ObjectManager.h"

#include <cmath>

#include "Battle/AirForce.h"
#include "Battle/ElectricityTower.h"
#include "Battle/FireTower.h"
#include "Battle/GunTower.h"
#include "Battle/IceTower.h"
#include "Battle/LandForce.h"
#include "Battle/RocketTower.h"
#include "Battle/TankTower.h"
#include "Battle/TowerShots.h"
#include "Data/DataManager.h"
#include "GUI/GUIManager.h"
#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "Game/GameUtility.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HUtility.h"
#include "core/Log.h"

ObjectManager* ObjectManager::instance = nullptr;

namespace {

// Lanes of the first five enemies of a release, then random lanes.
constexpr int START_LINES[] = {1, 4, 0, 3, 2};

// The battlefield layer; null before the scene exists.
keel::Node* battlefield()
{
    return HLayerMgr::rootScene != nullptr ? HLayerMgr::getInstance()->getLayer(1) : nullptr;
}

// Detaches every picture still attached, stopping its actions and schedules, and empties the list.
void removePictures(std::vector<keel::Ref<HImage>>& list)
{
    for (const keel::Ref<HImage>& image : list) {
        // A picture made while there was no battlefield layer has no parent to leave.
        if (image->getParent() != nullptr) {
            image->removeFromParent(true);
        }
    }
    list.clear();
}

// A picture at a cell position on the battlefield layer.
keel::Ref<HImage> addPicture(const std::string& name, float x, float y, int z)
{
    keel::Ref<HImage> image = HImage::create(name.c_str());
    image->setPosition(GameUtility::convertMeshToMapPosition(x, y));
    image->setLocalZOrder(z);
    if (keel::Node* layer = battlefield()) {
        layer->addChild(image, z);
    }
    return image;
}

GUIControl* hud()
{
    return GUIManager::getInstance()->guiControl;
}

}  // namespace

ObjectManager* ObjectManager::getInstance()
{
    if (instance == nullptr) {
        instance = new ObjectManager();
    }
    return instance;
}

void ObjectManager::resetInstance()
{
    // Pointers from earlier getInstance calls are dangling after this; the next call builds a
    // fresh manager.
    delete instance;
    instance = nullptr;
}

// --- the battle -----------------------------------------------------------------------------

void ObjectManager::initMap(int map)
{
    idMap = map;
    initMapObject(map);
    initEnemy(map, 0);
    GUIManager::getInstance()->guiUpgradeTower->hideGUI(false);
    timePlay = 0.0F;
}

void ObjectManager::initMapObject(int map)
{
    // The field is emptied before the record is looked up, so a map without a record does not keep
    // the previous map's towers and pictures.
    removeAllTower();
    removePictures(listImgBridge);
    removePictures(listImgObstacle);
    DataMap* record = DataManager::getInstance()->getDataMap(map);
    if (record == nullptr) {
        keel::log("battle: no map record \"%s\"; the battle has no paths", DataManager::mapFileName(map).c_str());
        return;
    }
    for (const keel::Ref<DataBridge>& bridge : record->getListBridge()) {
        listImgBridge.push_back(addPicture(bridge->getImgName(), static_cast<float>(bridge->getX()),
                                           static_cast<float>(bridge->getY()), Z_BRIDGE));
    }
    for (const keel::Ref<DataObstacle>& obstacle : record->getListObstacle()) {
        listImgObstacle.push_back(addPicture(obstacle->getImg(), obstacle->getX(), obstacle->getY(), Z_OBSTACLE));
    }
    const auto& paths = record->getListPath();
    for (size_t p = 0; p < paths.size(); ++p) {
        // Only reported here; the skipping itself is done by isPackUsable at each release.
        if (paths[p]->getListDestination().size() < 2) {
            keel::log("battle: %s: path %zu has fewer than two points; its enemies are skipped",
                      DataManager::mapFileName(map).c_str(), p);
        }
    }
}

// Arms one wave, the first from initMap and the later ones from generateEnemy. The timers and
// counters are reset before the record is tested, so a missing wave inherits nothing: it has no
// turns and counts as released at once. dataMap has to be set before checkWave, which reads it.
void ObjectManager::initEnemy(int map, int wave)
{
    idMap = map;
    idWave = wave;
    DataManager* data = DataManager::getInstance();
    dataWave = data->getDataWave(map, wave);
    dataMap = data->getDataMap(map);
    numWave = dataMap ? dataMap->getNumWave() : 0;
    idTurn = 0;
    timeStartWave = 0.0F;
    timeNextTurn = 0.0F;
    numRepeat = 0;
    if (!dataWave) {
        keel::log("battle: no wave record \"%s\"; the wave releases nothing",
                  DataManager::waveFileName(map, wave).c_str());
        return;
    }
    if (!dataWave->getListTurn().empty()) {
        const DataTurn* first = dataWave->getListTurn().front();
        // The first turn's delay is the countdown of the whole wave. timeNextTurn stays 0, so the
        // first release comes in the first frame after the countdown.
        timeStartWave = first->getDelay();
        numRepeat = first->getRepeat();
    }
    checkWave(map, wave);
}

bool ObjectManager::isPackUsable(const DataPack* pack) const
{
    if (!dataMap) {
        return false;
    }
    const auto& paths = dataMap->getListPath();
    const int path = pack->getIdPath();
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. checkWave and releaseTurn both ask this method, so a pack that is logged is also the
    // one that is skipped.
    return path >= 0 && static_cast<size_t>(path) < paths.size() &&
           paths[static_cast<size_t>(path)]->getListDestination().size() >= 2 &&
           DataManager::getInstance()->getDataEnemy(pack->getIdEnemy()) != nullptr;
}

void ObjectManager::checkWave(int map, int wave) const
{
    const std::string file = DataManager::waveFileName(map, wave);
    const size_t pathCount = dataMap ? dataMap->getListPath().size() : 0;
    for (const keel::Ref<DataTurn>& turn : dataWave->getListTurn()) {
        for (const keel::Ref<DataPack>& pack : turn->getListPack()) {
            if (isPackUsable(pack)) {
                continue;
            }
            const int path = pack->getIdPath();
            // The causes are tested in the order that leaves the last branch only one: path
            // present and enemy known, so the path is too short. Without a map record pathCount is
            // 0 and the path is reported as lacking.
            if (path < 0 || static_cast<size_t>(path) >= pathCount) {
                keel::log("battle: %s: turn %d pack %d takes path %d, which the map lacks; the pack is skipped",
                          file.c_str(), turn->getId(), pack->getId(), path);
            } else if (DataManager::getInstance()->getDataEnemy(pack->getIdEnemy()) == nullptr) {
                keel::log(
                    "battle: %s: turn %d pack %d names enemy kind %d, which has no record \"%s\"; the pack is "
                    "skipped",
                    file.c_str(), turn->getId(), pack->getId(), pack->getIdEnemy(),
                    DataManager::enemyFileName(pack->getIdEnemy()).c_str());
            } else {
                keel::log(
                    "battle: %s: turn %d pack %d takes path %d, which has fewer than two points; the pack is "
                    "skipped",
                    file.c_str(), turn->getId(), pack->getId(), path);
            }
        }
    }
}

void ObjectManager::generateEnemy(float dt)
{
    // 1. The countdown before the wave.
    if (timeStartWave > 0.0F) {
        // Wave times are in battle seconds: at a ratio of 1.2 a delay of 6 lasts 5 real seconds,
        // at 2.0 it lasts 3. The last step may hand the display a value slightly below 0.
        timeStartWave -= ratioSpeed * dt;
        hud()->setCountdown(timeStartWave);
        return;
    }
    // 2. The turns. A release comes in the first frame that finds its timer at or below 0, and
    // the next wait starts afresh (the overshoot is not carried over), so releases fall on frames.
    const size_t turns = dataWave ? dataWave->getListTurn().size() : 0;
    if (static_cast<size_t>(idTurn) < turns) {
        if (timeNextTurn > 0.0F) {
            timeNextTurn -= ratioSpeed * dt;
            return;
        }
        if (numRepeat < 1) {
            return;  // a turn that never releases holds its wave
        }
        --numRepeat;
        releaseTurn(dataWave->getListTurn()[static_cast<size_t>(idTurn)]);
        // For a turn with repeat 3 and next time 2, the first two releases each set a wait of 2.
        // The third brings numRepeat to 0, moves idTurn on and loads the next turn's repeat, so
        // the wait set below is already the next turn's. After the last turn no wait is set.
        if (numRepeat == 0) {
            ++idTurn;
            if (static_cast<size_t>(idTurn) < turns) {
                numRepeat = dataWave->getListTurn()[static_cast<size_t>(idTurn)]->getRepeat();
            }
        }
        if (static_cast<size_t>(idTurn) < turns) {
            timeNextTurn = dataWave->getListTurn()[static_cast<size_t>(idTurn)]->getNextTime();
        }
        return;
    }
    // 3. Everything is released: the wave ends with its last enemy.
    if (!listEnemy.empty()) {
        return;
    }
    // With three waves idWave runs 0, 1, 2; at 2 the test 2 < 2 fails and the battle is won. The
    // display counts from 1, so index 1 is shown as wave 2.
    if (idWave < numWave - 1) {
        keel::log("init new wave");
        ++idWave;
        initEnemy(idMap, idWave);
        hud()->setCurWave(idWave + 1);
    } else {
        keel::log("win");
        // This branch is reached again each frame while the state stays PLAYING, so ending the
        // game has to change the state.
        GameManager::getInstance()->endGame(idMap, true);
    }
}

void ObjectManager::releaseTurn(const DataTurn* turn)
{
    const auto& packs = turn->getListPack();
    // A lone enemy gets a random lane; by the table it would take lane 1 every time.
    const bool single = packs.size() == 1 && packs.front()->getNum() == 1;
    int released = 0;
    for (const keel::Ref<DataPack>& pack : packs) {
        if (!isPackUsable(pack)) {
            continue;  // logged when the wave was armed
        }
        DataPath* path = dataMap->getListPath()[static_cast<size_t>(pack->getIdPath())];
        for (int n = 0; n < pack->getNum(); ++n) {
            Enemy* enemy = createEnemy(pack->getIdEnemy(), path);
            if (enemy == nullptr) {
                continue;
            }
            // The count runs across the packs of the turn. Packs of 3 and 4 enemies take lanes 1,
            // 4, 0 and then 3, 2, and the last two are random. An enemy that could not be created
            // uses up no lane.
            const bool listed = !single && released < static_cast<int>(std::size(START_LINES));
            // The lane comes before setupPath, because its offset is added to the path points from
            // which the movement is built.
            enemy->setStartLine(listed ? START_LINES[released] : HUtility::randomInt(0, 4));
            enemy->setupPath(0);
            ++released;
        }
    }
}

void ObjectManager::update(float dt)
{
    // The sound cooldowns run ahead of the state test and without ratioSpeed: they count real
    // time, also while the battle is paused.
    for (float* cooldown : {&timeSoundFire, &timeSoundElectricity, &timeSoundRocket, &timeSoundGun}) {
        if (*cooldown > 0.0F) {
            *cooldown -= dt;
        }
    }
    if (GameManager::getInstance()->getState() != GameState::PLAYING) {
        return;
    }
    timePlay += dt;
    // Copies of the lists, so that a step may remove objects (its own included) and each object
    // stays alive until its step returns; one removed during the walk is not stepped again.
    walkEnemies = listEnemy;
    for (const keel::Ref<Enemy>& enemy : walkEnemies) {
        enemy->update(dt);
    }
    // Emptied right after the walk; otherwise the copy would keep removed enemies alive until the
    // next frame.
    walkEnemies.clear();
    walkTowers = listTower;
    for (const keel::Ref<Tower>& tower : walkTowers) {
        // A tower removed during the walk has lost its parent. The enemies need no such test,
        // since their own update does nothing once they are removed.
        if (tower->getParent() != nullptr) {
            tower->update(dt);
        }
    }
    walkTowers.clear();
    // Releasing comes last, so new enemies take their first step in the next frame, and the test
    // for an empty list already sees the enemies removed in this one.
    generateEnemy(dt);
}

void ObjectManager::updateState(GameState state)
{
    const bool playing = state == GameState::PLAYING;
    for (const keel::Ref<Enemy>& enemy : listEnemy) {
        // The speed is computed anew on resuming, so a battle speed changed during the pause takes
        // effect here.
        enemy->setSpeed(playing ? enemy->getSpeed() : 0.0F);
    }
    battle::holdEnemies(listEnemy, !playing);
    // What the towers fired stands still with the enemies: bullets, rockets and their barrel
    // delays, the fire and ice splashes on their way, the streams and the explosions.
    battle::holdBattleEffects(listTower, !playing);
    if (playing) {
        return;
    }
    if (state == GameState::WIN || state == GameState::LOSE) {
        battle::playOutBattleEffects();
    }
    for (const keel::Ref<Tower>& tower : listTower) {
        if (tower->soundId != 0) {
            tower->enableSoundShoot(false);
        }
    }
}

void ObjectManager::changeSpeed(bool fast)
{
    // Kept in the manager as well, so that enemies and towers created later start at the current
    // speed. Wave timers need no conversion because they hold battle seconds: 3 left take 2.5 real
    // seconds at 1.2 and 1.5 at 2.0.
    ratioSpeed = fast ? RATIO_SPEED_FAST : RATIO_SPEED_NORMAL;
    delayAnimation = fast ? DELAY_ANIMATION_FAST : DELAY_ANIMATION_NORMAL;
    for (const keel::Ref<Enemy>& enemy : listEnemy) {
        enemy->setSpeedRatio(ratioSpeed);
        enemy->setDelayAnimation(delayAnimation);
    }
    for (const keel::Ref<Tower>& tower : listTower) {
        tower->setSpeedRatio(ratioSpeed);
    }
}

// --- enemies --------------------------------------------------------------------------------

Enemy* ObjectManager::createEnemy(int kind, DataPath* path)
{
    DataEnemy* record = DataManager::getInstance()->getDataEnemy(kind);
    if (record == nullptr) {
        keel::log("battle: no enemy record \"%s\"", DataManager::enemyFileName(kind).c_str());
        return nullptr;
    }
    keel::Ref<Enemy> enemy;
    if (record->getType() == EnemyType::LAND) {
        enemy = LandForce::create(record, path, delayAnimation);
    } else {
        enemy = AirForce::create(record, path, delayAnimation);  // any other value flies
    }
    if (!enemy) {
        return nullptr;
    }
    enemy->setSpeedRatio(ratioSpeed);
    enemy->id = ++numEnemy;
    if (keel::Node* layer = battlefield()) {
        layer->addChild(enemy, enemy->getLocalZOrder());
    }
    // The list's reference is what keeps the enemy once this method returns; the caller's plain
    // pointer is good only until the enemy is removed.
    listEnemy.push_back(enemy);
    return enemy.get();
}

bool ObjectManager::removeEnemy(int32_t id, bool reward)
{
    for (auto it = listEnemy.begin(); it != listEnemy.end(); ++it) {
        if ((*it)->id != id) {
            continue;
        }
        // A reference of its own, because erasing the list entry may drop the last other one while
        // the enemy is still in use. The bounty is read before cleanAll, which forgets the record
        // it comes from. The loop ends right after the erase, which invalidates the iterator.
        const keel::Ref<Enemy> enemy = *it;
        if (reward) {
            hud()->setMoney(hud()->getMoney() + enemy->getMoney());
        }
        enemy->isDead = true;
        enemy->removeFromParent(true);
        enemy->cleanAll();
        enemy->cleanup();
        listEnemy.erase(it);
        return true;
    }
    return false;
}

void ObjectManager::removeAllEnemy()
{
    numEnemy = 0;
    // The list is moved out first, so code reached while the enemies are torn down finds it empty
    // and cannot disturb this walk. The clear that follows gives the moved-from vector a known
    // state. No bounty is paid, and numbering starts again at 1.
    const EnemyList enemies = std::move(listEnemy);
    listEnemy.clear();
    for (const keel::Ref<Enemy>& enemy : enemies) {
        enemy->removeFromParent(true);
        enemy->isDead = true;
        enemy->cleanAll();
        enemy->cleanup();
    }
}

// --- towers ---------------------------------------------------------------------------------

Tower* ObjectManager::createTower(int kind, int level, const keel::Vec2& position)
{
    HUtility::playSound("Audio/PutTower.wav", false, 1.0F);
    DataTower* record = DataManager::getInstance()->getDataTower(kind, level);
    if (record == nullptr) {
        keel::log("battle: no tower record \"%s\"; no tower is built", DataManager::towerFileName(kind, level).c_str());
        return nullptr;
    }
    keel::Ref<Tower> tower;
    switch (record->getType()) {
    case TowerType::GUN:
        tower = GunTower::create(record);
        break;
    case TowerType::ROCKET:
        tower = RocketTower::create(record);
        break;
    case TowerType::ICE:
        tower = IceTower::create(record);
        break;
    case TowerType::ELECTRICITY:
        tower = ElectricityTower::create(record);
        break;
    case TowerType::FIRE:
        tower = FireTower::create(record);
        break;
    case TowerType::TANK:
        tower = TankTower::create(record);
        break;
    }
    // The switch has no default, so a type value outside the listed kinds leaves the reference
    // null and ends here.
    if (!tower) {
        keel::log("battle: %s: tower type %d is no kind; no tower is built",
                  DataManager::towerFileName(kind, level).c_str(), static_cast<int>(record->getType()));
        return nullptr;
    }
    tower->setSpeedRatio(ratioSpeed);
    tower->id = ++numTower;
    tower->setPosition(position);
    // Towers with a smaller y are drawn over those with a larger one: at 2.5 cells z is
    // Z_TOWER_TOP - 2, at 0.5 it is Z_TOWER_TOP. floor keeps the rows apart below 0 too, where a
    // plain cast would put -0.5 and 0.5 in the same row.
    const int z = Z_TOWER_TOP - static_cast<int>(std::floor(position.y / GameConst::CELL_HEIGHT));
    tower->setLocalZOrder(z);
    if (keel::Node* layer = battlefield()) {
        layer->addChild(tower, z);
    }
    listTower.push_back(tower);
    return tower.get();
}

bool ObjectManager::removeTower(int32_t id)
{
    for (auto it = listTower.begin(); it != listTower.end(); ++it) {
        if ((*it)->id != id) {
            continue;
        }
        // Keeps the tower alive through its clean-up and the erase. Money is not touched here.
        const keel::Ref<Tower> tower = *it;
        tower->removeFromParent(true);
        tower->cleanAll();
        listTower.erase(it);
        return true;
    }
    return false;
}

void ObjectManager::removeAllTower()
{
    numTower = 0;
    // Moved out before the walk, as in removeAllEnemy, so the towers' clean-up meets an empty
    // list.
    const std::vector<keel::Ref<Tower>> towers = std::move(listTower);
    listTower.clear();
    for (const keel::Ref<Tower>& tower : towers) {
        tower->removeFromParent(true);
        tower->cleanAll();
    }
    // Their shots go with them: held since the battle ended, they would land in the next one.
    battle::removeBattleEffects();
}

bool ObjectManager::isOverlapTower(float radius, const keel::Vec2& position) const
{
    for (const keel::Ref<Tower>& tower : listTower) {
        // Both radii are in map units: a tower of size 1.5 covers 1.5 cell widths around its
        // centre. One without a record counts as a point.
        const float own = tower->dataTower != nullptr ? tower->dataTower->getSize() * GameConst::CELL_WIDTH : 0.0F;
        if (GameUtility::isCircleOverCircle(tower->getPosition(), own, position, radius)) {
            return true;
        }
    }
    return false;
}

void ObjectManager::showTowerCircleSize(bool show)
{
    for (const keel::Ref<Tower>& tower : listTower) {
        tower->showCircleSize(show);
    }
}

void ObjectManager::showTowerCircleRange(bool show)
{
    for (const keel::Ref<Tower>& tower : listTower) {
        tower->showCircleRange(show);
    }
}
