/*
 * Leads the game from start-up to the world map, into a battle and on to its result. Two steps
 * continue in a callback: the splash ends in startGame, and the loading screen opened by gotoMap
 * ends in enterMap. clearMap takes down what enterMap set up and needs the object manager to hold
 * the old map's index still. State changes go through setState, which passes them to the battle
 * and its controls. An advertisement is tied to its reward by rewardType, set when it is shown and
 * read when it closes.
 */
#include "Game/GameManager.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Battle/ObjectManager.h"
#include "BuildSettings.h"
#include "Data/DataManager.h"
#include "Data/DataMap.h"
#include "GUI/GUIManager.h"
#include "Game/GameConst.h"
#include "Game/GameUtility.h"
#include "Halyard/Utility/HUtility.h"
#include "Platform/CrossPlatform.h"
#include "app/Application.h"
#include "audio/AudioEngine.h"
#include "core/Log.h"
#include "render/TextureCache.h"
#include "scene/SpriteFrameCache.h"

GameManager* GameManager::instance = nullptr;

namespace {

constexpr const char* PURGE_PICTURES_KEY = "purgePictures";

// A persisted key followed by a map index in decimal: "Score" and 3 give "Score3".
std::string mapKey(const char* prefix, int map)
{
    return std::string(prefix) + std::to_string(map);
}

}  // namespace

GameManager* GameManager::getInstance()
{
    if (instance == nullptr) {
        instance = new GameManager();
    }
    return instance;
}

// Pointers obtained earlier dangle after this; the next getInstance builds a fresh manager with
// nothing carried over.
void GameManager::resetInstance()
{
    delete instance;
    instance = nullptr;
}

void GameManager::initGame()
{
    // The cell size comes first, so whatever is built afterwards reads the real value and not the
    // design default.
    initConst();
    preloadContent();
}

// Cells are square and follow the width alone: 1280 units over 128 columns give 10, 1536 give 12.
// The application's view must exist by now.
void GameManager::initConst()
{
    const float cell =
        keel::Application::getInstance()->getView().getVisibleSize().width / static_cast<float>(DataMap::MESH_COLUMNS);
    GameConst::CELL_WIDTH = cell;
    GameConst::CELL_HEIGHT = cell;
    keel::log("cell size %f", static_cast<double>(cell));
    GameConst::OFFSET_X = 0.0F;
    GameConst::OFFSET_Y = 0.0F;
}

namespace {

// Read in the background while the splash shows: the main sheet and the world map's background.
const char* const SPLASH_LOADS[] = {"PackContent/Graphic.pvr.ccz", "Map/bg.jpg"};

// The key of the encrypted textures belongs to the content; it comes from the build.
void setContentKey()
{
    // Called by prefetchContent as well as preloadContent, so the key is in place before the first
    // texture is asked for, whichever of them runs first.
    keel::TextureCache* textures = keel::TextureCache::getInstance();
    for (int part = 0; part < 4; ++part) {
        textures->setContentKeyPart(part, halyard::BuildSettings::TEXTURE_KEY[part]);
    }
}

}  // namespace

// No callback is passed, so nothing waits for these loads. The splash is later given the same
// SPLASH_LOADS list, which keeps the two in step.
void GameManager::prefetchContent()
{
    setContentKey();
    keel::TextureCache* textures = keel::TextureCache::getInstance();
    // The splash's own pictures first: its background, the loading sheet and the font.
    for (const char* picture : {"GUISplash/Loading.jpg", "PackContent/Loading.pvr.ccz", "fonts/font.png"}) {
        textures->loadAsync(picture, nullptr);
    }
    for (const char* picture : SPLASH_LOADS) {
        textures->loadAsync(picture, nullptr);
    }
}

void GameManager::preloadContent()
{
    setContentKey();
    // The splash draws from this sheet, so its frames are registered before the splash is shown.
    keel::SpriteFrameCache::getInstance()->addSheet("PackContent/Loading.plist");
    GUIManager::getInstance()->guiSplash->showGUI(
        [this]() { startGame(); }, std::vector<std::string>(std::begin(SPLASH_LOADS), std::end(SPLASH_LOADS)));
    HUtility::preloadBackgroundMusic("Audio/BackgroundMusic.mp3");
    HUtility::preloadBackgroundMusic("Audio/Home.mp3");
    for (const char* sound :
         {"Audio/MachineGun.mp3", "Audio/Rocket.mp3", "Audio/Electricity.mp3", "Audio/Fire.mp3", "Audio/Tank.mp3",
          "Audio/Upgrade.wav", "Audio/BtnPlay.wav", "Audio/BtnTouch.wav", "Audio/Beep.wav"}) {
        HUtility::preloadSound(sound);
    }
}

// A stored level of -3 becomes 0. Only the value in memory is corrected; the store keeps what it
// had until the level is next written.
void GameManager::startGame()
{
    // Capped at the last map; a negative stored value (a damaged store) would lock even map 0,
    // so it reads as 0.
    level = std::clamp(CrossPlatform::getIntForKey("Level", 0), 0, LAST_MAP);
    keel::SpriteFrameCache::getInstance()->addSheet("PackContent/Graphic.plist");
    GUIManager::getInstance()->guiWorldMap->showGUI();
}

// Stores the value as given; the limits are applied only when startGame reads it back.
void GameManager::setLevel(int value)
{
    level = value;
    CrossPlatform::setIntForKey("Level", value);
}

void GameManager::gotoMap(int map)
{
    GUIManager* gui = GUIManager::getInstance();
    gui->guiMapInfo->hideGUI(false);
    gui->guiWorldMap->hideGUI(false);
    // The flag false asks for the files to load; enterMap and clearMap pass true for the sheets to
    // register and remove.
    const std::vector<std::string> files = GameUtility::getPreloadContentMap(map, false);
    gui->guiLoadingMap->showGUI([map]() { GameManager::getInstance()->enterMap(map); }, files);
}

// Runs when the loading screen is done. The sheets are registered before the battlefield and its
// objects are built from them, and the state is set last because setState reaches into both the
// object manager and the controls.
void GameManager::enterMap(int map)
{
    CrossPlatform::setBoolForKey(mapKey("Hard", map), isHard);
    // Rewards taken on an earlier map must not lower this map's score.
    rewardCount = 0;
    keel::SpriteFrameCache* frames = keel::SpriteFrameCache::getInstance();
    for (const std::string& sheet : GameUtility::getPreloadContentMap(map, true)) {
        frames->addSheet(sheet);
    }
    GUIManager* gui = GUIManager::getInstance();
    gui->guiBackground->showGUI(map);
    ObjectManager::getInstance()->initMap(map);
    gui->guiControl->showGUI(map);
    setState(GameState::PLAYING);

    // A missing entry counts as not yet shown. The flag is cleared as soon as the tutorial opens,
    // so the next entry to map 0 goes on to the tower check below.
    if (CrossPlatform::getBoolForKey("CanShowMoneyHealthTutorial", true) && map == 0) {
        // The tutorial shows map 0's tower information itself when it closes.
        setState(GameState::PAUSED);
        gui->guiMoneyHealthTutorial->showGUI();
        CrossPlatform::setBoolForKey("CanShowMoneyHealthTutorial", false);
        return;
    }
    const std::vector<int> towers = getInfoTower(map);
    // New towers are introduced once per map, with the battle paused meanwhile. The opening zoom
    // starts here only if no panel covers the battlefield.
    if (!towers.empty()) {
        setState(GameState::PAUSED);
        gui->guiGunInfo->showGUI(towers);
        CrossPlatform::setBoolForKey(mapKey("InfoTower", map), false);
    } else {
        gui->guiBackground->startAnimationZoom();
    }
}

// Gives the indices of the towers introduced on a map, or an empty list if there are none or they
// were shown before. It only reads the flag; enterMap clears it after showing them.
std::vector<int> GameManager::getInfoTower(int map)
{
    if (!CrossPlatform::getBoolForKey(mapKey("InfoTower", map), true)) {
        return {};
    }
    switch (map) {
    case 0:
        return {0, 1};
    case 1:
        return {2};
    case 2:
        return {3};
    case 3:
        return {4};
    case 9:
        return {5};
    default:
        return {};
    }
}

// Undoes enterMap. The objects and the battlefield go first because they hold the frames, then the
// frames, and the textures last: a purge made earlier would still find them in use.
void GameManager::clearMap()
{
    setState(GameState::NONE);
    ObjectManager* objects = ObjectManager::getInstance();
    objects->removeAllEnemy();
    objects->removeAllTower();
    GUIManager* gui = GUIManager::getInstance();
    gui->guiBackground->hideGUI(false);
    gui->guiControl->hideGUI(false);

    const int map = objects->getIdMap();
    keel::SpriteFrameCache* frames = keel::SpriteFrameCache::getInstance();
    // Must name the same sheets as enterMap added, or some stay registered after the map is left.
    for (const std::string& sheet : GameUtility::getPreloadContentMap(map, true)) {
        frames->removeSheet(sheet);
    }
    // The ground and mesh frames are removed by name in addition to the sheets. A map without a
    // record has no names to look up.
    if (const DataMap* dataMap = DataManager::getInstance()->getDataMap(map)) {
        frames->removeFrame(dataMap->getImgGround());
        frames->removeFrame(dataMap->getImgMesh());
    }
    // The pictures only those frames held go too (the ground and mesh, let go by the hidden
    // battlefield): otherwise a map left stays in memory through the next one's battle. The
    // enemies' sheets follow a frame later, when the action manager lets go of the enemies
    // whose walks were stopped.
    keel::TextureCache::getInstance()->purgeUnused();
    keel::Application::getInstance()->getScheduler().schedule(
        [](float /*dt*/) { keel::TextureCache::getInstance()->purgeUnused(); }, this, 0.0F, 0, 0.0F, false,
        PURGE_PICTURES_KEY);
}

void GameManager::goHome()
{
    // The world map comes up first, so a screen is already in place when the battlefield
    // disappears.
    GUIManager::getInstance()->guiWorldMap->showGUI();
    clearMap();
}

// The map stays the same, so its sheets and battlefield are kept and nothing is loaded; only the
// objects, the controls' data and the state start over.
void GameManager::replayGame()
{
    ObjectManager* objects = ObjectManager::getInstance();
    objects->removeAllEnemy();
    objects->removeAllTower();
    const int map = objects->getIdMap();
    objects->initMap(map);
    GUIManager::getInstance()->guiControl->initData(map);
    setState(GameState::PLAYING);
}

int GameManager::computeScore(int health, int rewards)
{
    // Wide arithmetic: a large reward count must not wrap into a positive score.
    const int64_t score = static_cast<int64_t>(health) - 5 * static_cast<int64_t>(rewards);
    // Health 20 with 2 rewards scores 10; health 3 with 1 reward gives -2, which becomes 0.
    return score >= 1 ? static_cast<int>(score) : 0;
}

// The divisions drop the remainder and the limits are exclusive. For a starting health of 20 they
// are 13 and 6: 14 and up earns three stars, 7 to 13 two, 1 to 6 one, and 0 none. Doubling before
// dividing matters: 2 * (20 / 3) would give 12.
int GameManager::computeStar(int score, int startHealth)
{
    if (score > (2 * startHealth) / 3) {
        return 3;
    }
    if (score > startHealth / 3) {
        return 2;
    }
    return score > 0 ? 1 : 0;
}

void GameManager::endGame(int map, bool win)
{
    CrossPlatform::logGoogleAnalytic(mapKey("Map_", map), win ? "Win" : "Lose",
                                     HUtility::toString(ObjectManager::getInstance()->timePlay));
    GUIManager* gui = GUIManager::getInstance();
    // A lost battle is logged above but changes nothing in the stored progress.
    if (!win) {
        setState(GameState::LOSE);
        gui->guiLose->showGUI(map);
        return;
    }
    setState(GameState::WIN);
    const DataMap* dataMap = DataManager::getInstance()->getDataMap(map);
    if (dataMap == nullptr) {
        // Without the map's starting health there are no stars to give (any score would be
        // three): nothing of the win is stored.
        keel::log("endGame: map %d has no record; the win is not scored", map);
        gui->guiWin->showGUI(map, 0, 0);
        return;
    }
    const int score = computeScore(gui->guiControl->getHealth(), rewardCount);
    const int star = computeStar(score, dataMap->getHealth());
    std::vector<std::pair<std::string, int>> record = {{mapKey("Score", map), score}, {mapKey("Star", map), star}};
    // Only a win on the highest open map unlocks another. At level 3, winning map 3 stores level
    // 4, while winning map 1 again leaves "Level" out of the record. The last map has nothing to
    // unlock.
    if (level == map && map <= LAST_MAP - 1) {
        level = map + 1;
        record.emplace_back("Level", level);
    }
    // One write: whenever the game is stopped, the score, the stars and the unlocked map agree.
    CrossPlatform::setIntsForKeys(record);
    gui->guiWin->showGUI(map, score, star);
}

void GameManager::setState(GameState newState)
{
    // Assigned before the others are told, so code that reads the state while being notified sees
    // the new one.
    state = newState;
    ObjectManager::getInstance()->updateState(newState);
    GUIManager::getInstance()->guiControl->updateState(newState);
}

void GameManager::update(float dt)
{
    ObjectManager::getInstance()->update(dt);
}

void GameManager::stopAllSounds()
{
    ObjectManager* objects = ObjectManager::getInstance();
    for (const keel::Ref<Tower>& tower : objects->listTower) {
        // An id of 0 means the tower has no sound running. A tower without a record has no type to
        // choose a timer by; its sound is still ended by the call after the loop.
        if (tower->soundId == 0 || tower->dataTower == nullptr) {
            continue;
        }
        switch (tower->dataTower->getType()) {
        case TowerType::GUN:
            objects->timeSoundGun = 0.76F;
            break;
        case TowerType::ROCKET:
            objects->timeSoundRocket = 0.0F;
            break;
        // Ice and fire towers share one sound timer; tank towers have none to reset.
        case TowerType::ICE:
        case TowerType::FIRE:
            objects->timeSoundFire = 0.6F;
            break;
        case TowerType::ELECTRICITY:
            objects->timeSoundElectricity = 0.0F;
            break;
        case TowerType::TANK:
            break;
        }
        HUtility::stopSound(static_cast<unsigned>(tower->soundId));
        // Forgets the id, so the tower cannot stop a sound that is already gone.
        tower->soundId = 0;
    }
    HUtility::stopPlayAllSound();
}

void GameManager::applicationEnterBackground()
{
    // The same condition guards the resume in applicationEnterForeground, so music that is
    // switched off stays silent. Effects are stopped for good and not resumed.
    if (HUtility::isCanPlayBackgroundMusic()) {
        keel::AudioEngine::getInstance()->pauseBackgroundMusic();
    }
    stopAllSounds();
}

void GameManager::applicationEnterForeground()
{
    if (HUtility::isCanPlayBackgroundMusic()) {
        keel::AudioEngine::getInstance()->resumeBackgroundMusic();
    }
}

// The bonus is handed to the controls and the battle stays paused with it. Each reward also raises
// rewardCount, which costs 5 points in computeScore.
void GameManager::onCloseFullScreenAd()
{
    GUIControl* control = GUIManager::getInstance()->guiControl;
    switch (rewardType) {
    case 1:
        ++rewardCount;
        control->bonusMoney = 50;
        setState(GameState::PAUSED);
        break;
    case 2:
        ++rewardCount;
        control->bonusHealth = 5;
        setState(GameState::PAUSED);
        break;
    default:
        // After a plain advertisement only a paused battle resumes; one shown on the win screen
        // leaves the state at WIN.
        if (state == GameState::PAUSED) {
            setState(GameState::PLAYING);
        }
        break;
    }
}

bool GameManager::showRewardedAd(const std::string& zone, int32_t type)
{
    // The video is tried only if the full-screen advertisement could not be shown. If both fail,
    // the state and rewardType keep their values and the caller gets false.
    if (!CrossPlatform::showFullScreenAd() && !CrossPlatform::showUnityAdsVideo(zone)) {
        return false;
    }
    setState(GameState::PAUSED);
    rewardType = type;
    return true;
}

void GameManager::showPlainAd()
{
    // Cleared before showing, so a type left from an earlier rewarded advertisement is not paid
    // out again when this one closes.
    rewardType = 0;
    if (!CrossPlatform::showFullScreenAd()) {
        CrossPlatform::showUnityAdsVideo("");
    }
}

void GameManager::onCompletedShare(bool success, ShareTarget target)
{
    // The outcome is only logged; no reward or state depends on it.
    keel::log("share completed: success %d, target %d", success ? 1 : 0, static_cast<int>(target));
}

void GameManager::onFinishAuthenLocalPlayer(bool /*success*/, const std::string& /*name*/, const std::string& /*id*/,
                                            const std::string& /*avatar*/)
{}

void GameManager::onFinishLoadPlayerInfo(bool /*success*/, const std::string& /*name*/, const std::string& /*id*/,
                                         void* /*picture*/)
{}
