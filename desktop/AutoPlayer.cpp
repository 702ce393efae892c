#include "AutoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include <unistd.h>

#include "AppDelegate.h"
#include "Battle/ObjectManager.h"
#include "Battle/Tower.h"
#include "Data/DataDestination.h"
#include "Data/DataEnemy.h"
#include "Data/DataManager.h"
#include "Data/DataMap.h"
#include "Data/DataPack.h"
#include "Data/DataPath.h"
#include "Data/DataTower.h"
#include "Data/DataTurn.h"
#include "Data/DataWave.h"
#include "GUI/ContainerWorldMap.h"
#include "GUI/GUIBackground.h"
#include "GUI/GUIControl.h"
#include "GUI/GUIGunInfo.h"
#include "GUI/GUILoadingMap.h"
#include "GUI/GUILose.h"
#include "GUI/GUIManager.h"
#include "GUI/GUIMapInfo.h"
#include "GUI/GUIMoneyHealthTutorial.h"
#include "GUI/GUISplash.h"
#include "GUI/GUIUpgradeTower.h"
#include "GUI/GUIWin.h"
#include "GUI/GUIWorldMap.h"
#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "Game/GameState.h"
#include "Game/GameUtility.h"
#include "Halyard/HBaseGUI.h"
#include "Halyard/HImage.h"
#include "Halyard/HLabel.h"
#include "Halyard/HLayer.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HUtility.h"
#include "Platform/CrossPlatform.h"
#include "app/Application.h"
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "core/Log.h"
#include "io/Files.h"
#include "render/headless/HeadlessBackend.h"
#include "scene/Node.h"
#include "scene/ScrollView.h"

namespace {

using Phase = keel::InputDispatcher::TouchPhase;

// Strips of the screen the HUD covers: towers are placed between them.
constexpr float HUD_TOP = 130.0F;
constexpr float HUD_BOTTOM = 150.0F;
// How many enemies a tower that harms those around its target hits, for the choice of towers.
constexpr float CROWD_HIT = 2.0F;
// Every how many cells a spot is tried.
constexpr int SPOT_STEP = 2;
// One ice tower in this many, for its slowing, worth this share of the best damage for its price.
constexpr int ICE_EVERY = 4;
constexpr float ICE_WORTH = 0.8F;
// Rocket towers, the only ones that reach flyers, hold at least this share of the defence's
// damage for each share of the coming waves' health that flies.
constexpr float AIR_MARGIN = 1.3F;
// The waves after this one that count for the choice of towers and of their paths.
constexpr int WAVES_AHEAD = 3;
// What a path counts for that none of those waves walks (1: a path the waves share evenly).
constexpr double PATH_FLOOR = 0.25;
// Towers built before upgrades count as much: this many, one more a wave, and one for every
// this much of the starting money (an upgrade holds its tower's fire while it lasts).
constexpr int TOWERS_FIRST = 3;
constexpr int MONEY_PER_TOWER = 400;
// Ice comes once this many towers that do harm stand.
constexpr int ICE_AFTER = 4;
// A scroll of the battlefield: at most this far at once (design units), over this many frames.
constexpr float SCROLL_MOST = 300.0F;
constexpr int SCROLL_FRAMES = 12;
// Scrolls tried to bring one spot into view.
constexpr int SCROLLS_TO_SPOT = 2;
// Wheel events tried for zooming out before the battlefield is taken as it is.
constexpr int ZOOM_TRIES = 10;
// A spot is worth a tower when its range covers this much of the paths (weighted path cells).
constexpr float WORTH_BUILDING = 6.0F;

keel::Vec2 onScreen(const keel::Node* node)
{
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

keel::Vec2 screenOfMap(const keel::Vec2& mapPoint)
{
    return HLayerMgr::getInstance()->getLayer(1)->convertToWorldSpace(mapPoint);
}

// Where a finger must be for the HUD to draw (and drop) the dragged tower at `target`: the
// drag shifts the tower beside the finger by a small, smooth amount, so a few steps of
// correction find the finger's place.
keel::Vec2 fingerFor(const keel::Vec2& target)
{
    keel::Vec2 finger = target;
    for (int i = 0; i < 30; ++i) {
        finger = finger + (target - GUIControl::dragPoint(finger));
    }
    return finger;
}

// Damage a tower of this record deals in a second to what stands in its range (barrels, and
// the burning a flame leaves); the slowing of ice counts as damage the other towers gain.
float damagePerSecond(const DataTower* tower)
{
    if (tower == nullptr) {
        return 0.0F;
    }
    const float perShot = tower->getDamage() * static_cast<float>(std::max(1, tower->getNumBarrel()));
    float perSecond = perShot / std::max(0.05F, tower->getFireTime());
    // Lightning that jumps on, shells that splash and flames that spread hit a crowd, not one.
    if (tower->getDistanceAffect() > 0.0F && tower->getType() != TowerType::ICE) {
        perSecond *= CROWD_HIT;
    }
    // A flame burns its health every frame (60 a second) while it lasts, and it is renewed.
    const float burning = tower->getAffectFireTime() > 0.0F ? tower->getAffectFireHealth() * 60.0F : 0.0F;
    return perSecond + burning;
}

// Every pack of the battle's current wave and the WAVES_AHEAD after it, with its enemy and the
// health it brings in all (in the battle's mode).
void forEachComingPack(const std::function<void(const DataPack&, const DataEnemy&, double)>& visit)
{
    ObjectManager* battle = ObjectManager::getInstance();
    DataManager* data = DataManager::getInstance();
    for (int wave = std::max(0, battle->getIdWave()); wave <= battle->getIdWave() + WAVES_AHEAD; ++wave) {
        const DataWave* record = data->getDataWave(battle->getIdMap(), wave);
        if (record == nullptr) {
            continue;
        }
        for (const auto& turn : record->getListTurn()) {
            for (const auto& pack : turn->getListPack()) {
                const DataEnemy* enemy = data->getDataEnemy(pack->getIdEnemy());
                if (enemy != nullptr) {
                    visit(*pack, *enemy,
                          static_cast<double>(enemy->getHealth()) * pack->getNum() * std::max(1, turn->getRepeat()));
                }
            }
        }
    }
}

}  // namespace

void AutoPlayer::touch(Phase phase, const keel::Vec2& design)
{
    keel::Application* app = keel::Application::getInstance();
    app->getInputDispatcher().dispatchTouch(phase, 0, design, app->getView().convertToPixels(design));
}

void AutoPlayer::tap(const keel::Vec2& design)
{
    touch(Phase::BEGAN, design);
    touch(Phase::ENDED, design);
}

void AutoPlayer::step(float dt)
{
    if (result_.over) {
        return;
    }
    GUIManager* gui = GUIManager::getInstance();
    GameManager* game = GameManager::getInstance();
    if (gui->guiWin->isShown()) {
        finish(true);
        return;
    }
    if (gui->guiLose->isShown()) {
        finish(false);
        return;
    }
    if (gui->guiSplash->isShown() || gui->guiLoadingMap->isShown()) {
        return;  // loading: nothing to touch
    }
    // Introductions and tutorials first: they hold the battle paused.
    if (gui->guiMoneyHealthTutorial->isShown()) {
        tap(onScreen(gui->guiMoneyHealthTutorial->getImage(GUIMoneyHealthTutorial::TAG_NEXT)));
        return;
    }
    if (gui->guiGunInfo->isShown()) {
        tap(onScreen(gui->guiGunInfo->getImage(GUIGunInfo::TAG_CLOSE)));
        return;
    }
    if (gui->guiWorldMap->isShown() && gui->guiMapInfo->isShown() && !battleSeen_) {
        onWorldMap();
        return;
    }
    if (gui->guiControl->isShown() && game->getState() == GameState::PLAYING) {
        inBattle(dt);
    }
}

void AutoPlayer::onWorldMap()
{
    GUIMapInfo* info = GUIManager::getInstance()->guiMapInfo;
    // The bar names the map it offers (numbered from 1, as the player reads it).
    const std::string offered = info->getLabels().empty() ? "" : info->getLabels().front()->getString();
    if (offered != std::to_string(map_ + 1) && !nodeTapped_) {
        // Another map is offered (the highest open one): the map's node on the world map is touched.
        nodeTapped_ = true;
        for (const auto& container : GUIManager::getInstance()->guiWorldMap->getContainers()) {
            if (const HImage* node = container->getImage(ContainerWorldMap::TAG_NODE + map_)) {
                tap(onScreen(node));
                return;
            }
        }
    }
    if (offered != std::to_string(map_ + 1)) {
        keel::log("autoplay: the world map offers map \"%s\", not %d", offered.c_str(), map_ + 1);
        finish(false);
        return;
    }
    if (GameManager::getInstance()->isHard != hard_) {
        tap(onScreen(info->getImage(hard_ ? GUIMapInfo::TAG_HARD : GUIMapInfo::TAG_NORMAL)));
        return;
    }
    tap(onScreen(info->getSheetAnimations().front().get()));
    battleSeen_ = true;
}

void AutoPlayer::inBattle(float dt)
{
    GUIControl* hud = GUIManager::getInstance()->guiControl;
    if (pathPoints_.empty()) {
        samplePaths();
        result_.startHealth = hud->getHealth();
        startMoney_ = hud->getMoney();
        result_.waves = hud->numWave;
        result_.map = ObjectManager::getInstance()->getIdMap();
        // The battle opens with a zoom of the battlefield: spots are judged once it stands.
        settleTime_ = 3.2F;
    }
    result_.health = hud->getHealth();
    result_.wave = hud->curWave;
    if (toLose_) {
        return;  // nothing built: the waves walk through to the loss
    }
    if (dragFrame_ >= 0) {
        continueDrag();
        return;
    }
    if (settleTime_ > 0.0F) {
        settleTime_ -= dt;
        return;
    }
    // The whole width of the battlefield in view: the wheel zooms out as far as it goes.
    const keel::ScrollView* view = GUIManager::getInstance()->guiBackground->scrollView;
    if (view != nullptr && view->getZoomScale() > view->getMinScale() + 0.001F && zoomTries_ < ZOOM_TRIES) {
        // The wheel is refused while the battlefield takes no touches (the first map's tutorial).
        ++zoomTries_;
        const keel::Size visible = HUtility::getVisibleSize();
        keel::Application::getInstance()->getInputDispatcher().dispatchWheel(
            keel::Vec2(visible.width / 2.0F, visible.height / 2.0F), -20.0F);
        return;
    }
    untilDecision_ -= dt;
    if (untilDecision_ > 0.0F) {
        return;
    }
    untilDecision_ = DECISION_INTERVAL;
    if (ObjectManager::getInstance()->getIdWave() != loadWave_) {
        weighPaths();
    }
    if (hud->bonusMoney > 0 || hud->bonusHealth > 0) {
        return;  // the HUD takes no touches while a reward is paid out
    }
    // During the first-map tutorial the HUD wants its first tower upgraded before anything else.
    if (hud->isTutorial && !ObjectManager::getInstance()->listTower.empty()) {
        float ignored = 0.0F;
        upgradeTower(bestUpgrade(ignored, false));
        return;
    }
    // The purchase that buys the most damage on the path for its price: a new tower on the best
    // free spot, or the next level of the tower that gains most. It waits for the money.
    const int kind = chooseKind();
    Spot spot;
    float buildValue = 0.0F;
    const DataTower* record = kind >= 0 ? DataManager::getInstance()->getDataTower(kind, 0) : nullptr;
    if (record != nullptr && record->getCostBuild() > 0.0F && bestSpot(kind, spot)) {
        // Frost does no harm itself: it is worth what the damage it holds in range is worth.
        const float damage = kind == static_cast<int>(TowerType::ICE)
                                 ? ICE_WORTH * strongestDamage() * record->getCostBuild()
                                 : damagePerSecond(record);
        buildValue = damage * spot.cover / record->getCostBuild();
        // The defence needs enough towers for the wave before they are made better; a rocket
        // tower for coming flyers goes first.
        if (result_.towers < TOWERS_FIRST + result_.wave + startMoney_ / MONEY_PER_TOWER ||
            kind == static_cast<int>(TowerType::ROCKET)) {
            buildValue *= 4.0F;
        }
    }
    // While flyers find the rockets short, the money goes to rockets alone.
    const bool forAir = kind == static_cast<int>(TowerType::ROCKET) && rocketsWanted();
    float upgradeValue = 0.0F;
    Tower* upgrade = bestUpgrade(upgradeValue, forAir);
    if (buildValue <= 0.0F && upgrade == nullptr) {
        return;
    }
    if (buildValue >= upgradeValue) {
        buildTower(kind);
    } else {
        upgradeTower(upgrade);
    }
}

void AutoPlayer::samplePaths()
{
    pathPoints_.clear();
    pathWeights_.clear();
    pathOf_.clear();
    int pathIndex = 0;
    const DataMap* dataMap = DataManager::getInstance()->getDataMap(ObjectManager::getInstance()->getIdMap());
    if (dataMap == nullptr) {
        return;
    }
    for (const keel::Ref<DataPath>& path : dataMap->getListPath()) {
        const auto& points = path->getListDestination();
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const keel::Vec2 a = GameUtility::convertMeshToMapPosition(points[i]->getX(), points[i]->getY());
            const keel::Vec2 b = GameUtility::convertMeshToMapPosition(points[i + 1]->getX(), points[i + 1]->getY());
            // A bend: the path turns at b by more than 30 degrees.
            bool bend = false;
            if (i + 2 < points.size()) {
                const keel::Vec2 c =
                    GameUtility::convertMeshToMapPosition(points[i + 2]->getX(), points[i + 2]->getY());
                const keel::Vec2 in = b - a;
                const keel::Vec2 out = c - b;
                const float lengths = in.length() * out.length();
                bend = lengths > 0.0F && (in.x * out.x + in.y * out.y) / lengths < std::cos(0.52F);
            }
            const float length = (b - a).length();
            const int samples = std::max(1, static_cast<int>(length / GameConst::CELL_WIDTH));
            for (int s = 0; s < samples; ++s) {
                const float t = static_cast<float>(s) / static_cast<float>(samples);
                pathPoints_.push_back(a + (b - a) * t);
                // Samples within four cells of a bend count double: enemies stay in range longer.
                const float toBend = length * (1.0F - t);
                pathWeights_.push_back(bend && toBend < 4.0F * GameConst::CELL_WIDTH ? 2.0F : 1.0F);
                pathOf_.push_back(pathIndex);
            }
        }
        ++pathIndex;
    }
    pathLoad_.assign(static_cast<size_t>(pathIndex), 1.0F);
    loadWave_ = -2;
}

void AutoPlayer::weighPaths()
{
    loadWave_ = ObjectManager::getInstance()->getIdWave();
    // The health of this wave and the next ones on each path.
    std::vector<double> health(pathLoad_.size(), 0.0);
    double all = 0.0;
    forEachComingPack([&](const DataPack& pack, const DataEnemy&, double amount) {
        const auto path = static_cast<size_t>(pack.getIdPath());
        if (pack.getIdPath() >= 0 && path < health.size()) {
            health[path] += amount;
            all += amount;
        }
    });
    if (all <= 0.0) {
        return;
    }
    // A path no coming enemy walks still counts a little: later waves may take it.
    const auto paths = static_cast<double>(pathLoad_.size());
    for (size_t path = 0; path < pathLoad_.size(); ++path) {
        pathLoad_[path] = static_cast<float>(PATH_FLOOR + (1.0 - PATH_FLOOR) * paths * health[path] / all);
    }
}

float AutoPlayer::coverOf(const keel::Vec2& mapPoint, float range) const
{
    const float reach = range * GameConst::CELL_WIDTH;
    float cover = 0.0F;
    for (size_t i = 0; i < pathPoints_.size(); ++i) {
        const keel::Vec2 d = pathPoints_[i] - mapPoint;
        if (d.x * d.x + d.y * d.y <= reach * reach) {
            cover += pathWeights_[i] * pathLoad_[static_cast<size_t>(pathOf_[i])];
        }
    }
    return cover;
}

bool AutoPlayer::bestSpot(int kind, Spot& spot) const
{
    const DataTower* tower = DataManager::getInstance()->getDataTower(kind, 0);
    ObjectManager* battle = ObjectManager::getInstance();
    const DataMap* dataMap = DataManager::getInstance()->getDataMap(battle->getIdMap());
    if (tower == nullptr || dataMap == nullptr) {
        return false;
    }
    const float size = tower->getSize();
    float best = 0.0F;
    for (int y = 0; y < DataMap::MESH_ROWS; y += SPOT_STEP) {
        for (int x = 0; x < DataMap::MESH_COLUMNS; x += SPOT_STEP) {
            const keel::Vec2 cell(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F);
            if (!dataMap->isBuildableCircle(cell, size)) {
                continue;
            }
            const keel::Vec2 mapPoint(cell.x * GameConst::CELL_WIDTH, cell.y * GameConst::CELL_HEIGHT);
            const float cover = coverOf(mapPoint, tower->getRange());
            if (cover <= best || battle->isOverlapTower(size * GameConst::CELL_WIDTH, mapPoint) ||
                std::find(outOfReach_.begin(), outOfReach_.end(), mapPoint) != outOfReach_.end()) {
                continue;
            }
            best = cover;
            spot = {mapPoint, cover, reachable(mapPoint)};
        }
    }
    return best >= WORTH_BUILDING;
}

bool AutoPlayer::reachable(const keel::Vec2& mapPoint)
{
    // The finger must reach it and the tower stand clear of the HUD's bars.
    const keel::Size visible = HUtility::getVisibleSize();
    const keel::Vec2 screen = screenOfMap(mapPoint);
    const keel::Vec2 finger = fingerFor(screen);
    return screen.y >= HUD_BOTTOM && screen.y <= visible.height - HUD_TOP && finger.x >= 10.0F &&
           finger.x <= visible.width - 10.0F && finger.y >= HUD_BOTTOM && finger.y <= visible.height - HUD_TOP &&
           screen.x >= 10.0F && screen.x <= visible.width - 10.0F;
}

bool AutoPlayer::scrollTowards(const keel::Vec2& mapPoint)
{
    // A finger on open battlefield in the middle band of the screen, clear of every tower, drags
    // the ground so that the point comes to the middle of the screen.
    const keel::Size visible = HUtility::getVisibleSize();
    const keel::Vec2 screen = screenOfMap(mapPoint);
    const float wanted = visible.height / 2.0F - screen.y;
    const float shift = std::clamp(wanted, -SCROLL_MOST, SCROLL_MOST);
    ObjectManager* battle = ObjectManager::getInstance();
    const keel::Node* layer = HLayerMgr::getInstance()->getLayer(1);
    for (float x = visible.width * 0.2F; x < visible.width * 0.8F; x += 40.0F) {
        const keel::Vec2 from(x, visible.height / 2.0F - shift / 2.0F);
        const keel::Vec2 to(x, from.y + shift);
        if (battle->isOverlapTower(60.0F, layer->convertToNodeSpace(from)) ||
            battle->isOverlapTower(60.0F, layer->convertToNodeSpace(to))) {
            continue;
        }
        dragFrom_ = from;
        dragTo_ = to;
        scrolling_ = true;
        dragFrame_ = 0;
        touch(Phase::BEGAN, dragFrom_);
        return true;
    }
    return false;
}

float AutoPlayer::strongestDamage() const
{
    // The most damage a second a level-0 tower of the map buys for each unit of money.
    float best = 0.0F;
    for (const int32_t kind : GUIManager::getInstance()->guiControl->listWeapon) {
        const DataTower* record = DataManager::getInstance()->getDataTower(kind, 0);
        if (record != nullptr && record->getCostBuild() > 0.0F) {
            best = std::max(best, damagePerSecond(record) / record->getCostBuild());
        }
    }
    return best;
}

float AutoPlayer::airShare() const
{
    double air = 0.0;
    double all = 0.0;
    forEachComingPack([&](const DataPack&, const DataEnemy& enemy, double health) {
        all += health;
        air += enemy.getType() == EnemyType::AIR ? health : 0.0;
    });
    return all > 0.0 ? static_cast<float>(air / all) : 0.0F;
}

bool AutoPlayer::rocketsWanted() const
{
    const float share = airShare();
    if (share <= 0.0F) {
        return false;
    }
    float rockets = 0.0F;
    float all = 0.0F;
    for (const keel::Ref<Tower>& tower : ObjectManager::getInstance()->listTower) {
        const float damage = damagePerSecond(tower->dataTower);
        all += damage;
        rockets += tower->dataTower != nullptr && tower->dataTower->getType() == TowerType::ROCKET ? damage : 0.0F;
    }
    return rockets <= 0.0F || rockets < std::min(1.0F, share * AIR_MARGIN) * all;
}

int AutoPlayer::chooseKind() const
{
    GUIControl* hud = GUIManager::getInstance()->guiControl;
    DataManager* data = DataManager::getInstance();
    const std::vector<int32_t>& kinds = hud->listWeapon;
    const auto offers = [&kinds](int kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
    if (hud->isTutorial) {
        return offers(0) ? 0 : -1;  // the tutorial lets only the first tower be dragged
    }
    const int built = result_.towers;
    const int rocket = static_cast<int>(TowerType::ROCKET);
    if (offers(rocket) && rocketsWanted()) {
        return rocket;
    }
    const int ice = static_cast<int>(TowerType::ICE);
    if (offers(ice) && built - builtIce_ >= ICE_AFTER && builtIce_ < (built + 1) / ICE_EVERY) {
        return ice;
    }
    int best = -1;
    float bestValue = 0.0F;
    for (const int32_t kind : kinds) {
        if (kind == ice || (kind == rocket && airShare() <= 0.0F && kinds.size() > 1)) {
            continue;
        }
        const DataTower* record = data->getDataTower(kind, 0);
        const float value = record == nullptr || record->getCostBuild() <= 0.0F
                                ? 0.0F
                                : damagePerSecond(record) * std::max(1.0F, record->getRange()) / record->getCostBuild();
        if (value > bestValue) {
            bestValue = value;
            best = kind;
        }
    }
    return best;
}

bool AutoPlayer::buildTower(int kind)
{
    GUIControl* hud = GUIManager::getInstance()->guiControl;
    const DataTower* tower = DataManager::getInstance()->getDataTower(kind, 0);
    if (tower == nullptr || static_cast<float>(hud->getMoney()) < tower->getCostBuild()) {
        return false;
    }
    Spot spot;
    if (!bestSpot(kind, spot)) {
        return false;
    }
    if (!spot.reachable) {
        // A spot that two scrolls did not bring into view lies under the HUD's bars for good.
        scrollsToSpot_ = spot.map == scrollTarget_ ? scrollsToSpot_ + 1 : 1;
        scrollTarget_ = spot.map;
        if (scrollsToSpot_ > SCROLLS_TO_SPOT) {
            outOfReach_.push_back(spot.map);
            return false;
        }
        return scrollTowards(spot.map);
    }
    const auto button = std::find(hud->listWeapon.begin(), hud->listWeapon.end(), kind);
    const auto index = static_cast<size_t>(button - hud->listWeapon.begin());
    if (button == hud->listWeapon.end() || index >= hud->listBtnTower.size()) {
        return false;
    }
    dragFrom_ = onScreen(hud->listBtnTower[index]);
    dragTo_ = fingerFor(screenOfMap(spot.map));
    touch(Phase::BEGAN, dragFrom_);
    if (!hud->isDragging) {
        touch(Phase::ENDED, dragFrom_);
        return false;  // refused (a reward paying out, a tutorial's rule)
    }
    dragFrame_ = 0;
    return true;
}

void AutoPlayer::continueDrag()
{
    ++dragFrame_;
    const int frames = scrolling_ ? SCROLL_FRAMES : DRAG_FRAMES;
    const float t = std::min(1.0F, static_cast<float>(dragFrame_) / static_cast<float>(frames - 2));
    if (dragFrame_ < frames) {
        // A scroll holds still over its last frames, so the ground does not glide on.
        touch(Phase::MOVED, dragFrom_ + (dragTo_ - dragFrom_) * t);
        return;
    }
    if (scrolling_) {
        touch(Phase::ENDED, dragTo_);
        scrolling_ = false;
        dragFrame_ = -1;
        return;
    }
    const size_t before = ObjectManager::getInstance()->listTower.size();
    const int kind = GUIManager::getInstance()->guiControl->selectedTowerId;
    touch(Phase::MOVED, dragTo_);
    touch(Phase::ENDED, dragTo_);
    dragFrame_ = -1;
    if (ObjectManager::getInstance()->listTower.size() > before) {
        ++result_.towers;
        builtIce_ += kind == static_cast<int>(TowerType::ICE) ? 1 : 0;
    }
}

Tower* AutoPlayer::bestUpgrade(float& value, bool rocketsOnly) const
{
    DataManager* data = DataManager::getInstance();
    Tower* chosen = nullptr;
    value = 0.0F;
    for (const keel::Ref<Tower>& tower : ObjectManager::getInstance()->listTower) {
        const DataTower* now = tower->dataTower;
        // Only a tower in view can be touched.
        if (tower->state != Tower::STATE_READY || now == nullptr || now->getCostUpgrade() <= 0.0F ||
            !reachable(tower->getPosition()) || (rocketsOnly && now->getType() != TowerType::ROCKET)) {
            continue;
        }
        const DataTower* next = data->getDataTower(now->getId(), now->getLevel() + 1);
        if (next == nullptr) {
            continue;
        }
        const float gain = std::max(0.0F, damagePerSecond(next) * coverOf(tower->getPosition(), next->getRange()) -
                                              damagePerSecond(now) * coverOf(tower->getPosition(), now->getRange()));
        const float worth = gain / now->getCostUpgrade();
        if (worth > value) {
            value = worth;
            chosen = tower;
        }
    }
    return chosen;
}

bool AutoPlayer::upgradeTower(Tower* tower)
{
    GUIManager* gui = GUIManager::getInstance();
    if (tower == nullptr || tower->dataTower == nullptr ||
        static_cast<float>(gui->guiControl->getMoney()) < tower->dataTower->getCostUpgrade()) {
        return false;  // saving up for it
    }
    const keel::Ref<Tower> chosen(tower);
    tap(screenOfMap(chosen->getPosition()));
    if (!gui->guiUpgradeTower->isShown()) {
        return false;
    }
    tap(onScreen(gui->guiUpgradeTower->getImage(GUIUpgradeTower::TAG_UPGRADE)));
    if (chosen->state == Tower::STATE_UPGRADING) {
        ++result_.upgrades;
        return true;
    }
    // Not taken (the panel dimmed it): the panel goes with another touch of the tower.
    if (gui->guiUpgradeTower->isShown()) {
        tap(screenOfMap(chosen->getPosition()));
    }
    return false;
}

void AutoPlayer::finish(bool win)
{
    result_.over = true;
    result_.win = win;
    GUIControl* hud = GUIManager::getInstance()->guiControl;
    result_.health = win ? hud->getHealth() : 0;
    result_.wave = hud->curWave;
    result_.battleTime = ObjectManager::getInstance()->timePlay;
    result_.stars = win ? CrossPlatform::getIntForKey("Star" + std::to_string(map_), 0) : 0;
}

std::string AutoPlayer::describe() const
{
    char line[256];
    std::snprintf(line, sizeof line,
                  "map %d %s: %s, health %d/%d, stars %d, battle %.1f s, wave %d/%d, towers %d, upgrades %d", map_,
                  hard_ ? "hard" : "normal",
                  !result_.over ? "unfinished"
                  : result_.win ? "win"
                                : "loss",
                  result_.health, result_.startHealth, result_.stars, static_cast<double>(result_.battleTime),
                  result_.wave, result_.waves, result_.towers, result_.upgrades);
    return line;
}

namespace {

// The game booted headless for the autoplayer on a fresh, temporary data folder with every map
// up to `open` open, as after winning the ones before it; nothing of the player's progress is
// read or changed. The folder goes with it.
class HeadlessGame {
public:
    explicit HeadlessGame(int open)
    {
        folder_ = (std::filesystem::temp_directory_path() / "halyard-autoplay-XXXXXX").string();
        if (mkdtemp(folder_.data()) == nullptr) {
            std::fprintf(stderr, "halyard: no temporary data folder for the autoplayer\n");
            folder_.clear();
            return;
        }
        keel::Files::getInstance()->setWritableDir(folder_);
        CrossPlatform::setIntForKey("Level", open);
        keel::Application* app = keel::Application::getInstance();
        app->setDelegate(&delegate_);
        app->setBackend(&backend_);
        keel::AudioEngine::getInstance()->setBackend(std::make_unique<keel::NullAudioBackend>());
        launched_ = app->launch("Halyard", keel::Size(1280, 720));
        if (!launched_) {
            std::fprintf(stderr, "halyard: the game did not start for the autoplayer\n");
        }
    }
    ~HeadlessGame()
    {
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // 2 without a data folder, 3 when the game did not start, else 0.
    int failure() const { return folder_.empty() ? 2 : !launched_ ? 3 : 0; }

    // One frame, the player's touches sent before it.
    void frame(AutoPlayer* player)
    {
        keel::Application* app = keel::Application::getInstance();
        const auto dt = static_cast<float>(app->getAnimationInterval());
        if (player != nullptr) {
            player->step(dt);
        }
        backend_.advance(dt);
        app->stepFrame(dt);
        GUIManager* gui = GUIManager::getInstance();
        if (gui->guiSplash->isShown() || gui->guiLoadingMap->isShown()) {
            // Pictures load in the background meanwhile; let them have the processor.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The battle played to its end; an hour of game time at most (a battle that never ends is a
    // finding, not a hang). False when it did not end.
    bool play(AutoPlayer& player)
    {
        const long limit = 60L * 60L * 60L;
        keel::Application* app = keel::Application::getInstance();
        for (long i = 0; i < limit && !player.getResult().over && !app->isQuitRequested(); ++i) {
            frame(&player);
        }
        return player.getResult().over;
    }

    // Frames until `done` holds, at most `frames` of them.
    template <typename Done>
    bool until(Done done, int frames)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            frame(nullptr);
        }
        return done();
    }

private:
    std::string folder_;
    bool launched_ = false;
    AppDelegate delegate_;
    keel::HeadlessBackend backend_;
};

}  // namespace

double AutoPlayer::residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm != nullptr) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int AutoPlayer::playHeadless(int map, bool hard)
{
    HeadlessGame game(map);
    if (game.failure() != 0) {
        return game.failure();
    }
    AutoPlayer player(map, hard);
    game.play(player);
    std::printf("%s\n", player.describe().c_str());
    std::fflush(stdout);
    return !player.getResult().over ? 3 : player.getResult().win ? 0 : 1;
}

int AutoPlayer::soakHeadless(int map, bool hard, int battles)
{
    HeadlessGame game(map + SOAK_MAPS - 1);
    if (game.failure() != 0) {
        return game.failure();
    }
    GUIManager* gui = GUIManager::getInstance();
    constexpr int SCREEN_FRAMES = 600;  // a screen comes or goes within ten seconds
    const auto start = std::chrono::steady_clock::now();
    std::vector<double> resident;
    int code = 0;
    for (int b = 0; b < battles; ++b) {
        const SoakBattle& plan = SOAK_CYCLE[static_cast<size_t>(b) % std::size(SOAK_CYCLE)];
        const int planned = map + plan.mapOffset;
        AutoPlayer player(planned, hard, !plan.win);
        if (!game.play(player)) {
            std::printf("battle %d: %s\n", b + 1, player.describe().c_str());
            return 3;
        }
        const Result& result = player.getResult();
        resident.push_back(residentMegabytes());
        std::printf("battle %d: %s, rss %.1f MB\n", b + 1, player.describe().c_str(), resident.back());
        std::fflush(stdout);
        if (result.map != planned || result.win != plan.win) {
            std::printf("battle %d: planned map %d to a %s, played map %d to a %s\n", b + 1, planned,
                        plan.win ? "win" : "loss", result.map, result.win ? "win" : "loss");
            code = 1;
        }
        if (b + 1 == battles) {
            break;
        }
        // The way to the next battle, by the screen's buttons once they are in.
        const SoakBattle& next = SOAK_CYCLE[static_cast<size_t>(b + 1) % std::size(SOAK_CYCLE)];
        game.until([]() { return false; }, 90);
        HBaseGUI* screen =
            result.win ? static_cast<HBaseGUI*>(gui->guiWin.get()) : static_cast<HBaseGUI*>(gui->guiLose.get());
        int button = result.win ? static_cast<int>(GUIWin::TAG_HOME) : static_cast<int>(GUILose::TAG_HOME);
        bool home = true;
        if (result.win && next.mapOffset == plan.mapOffset + 1) {
            button = GUIWin::TAG_NEXT;
            home = false;
        } else if (!result.win && next.mapOffset == plan.mapOffset) {
            button = GUILose::TAG_REPLAY;
            home = false;
        }
        const HImage* image = screen->getImage(button);
        if (image == nullptr) {
            std::printf("battle %d: the %s screen has no button %d\n", b + 1, result.win ? "win" : "lose", button);
            return 3;
        }
        tap(onScreen(image));
        if (!game.until([gui]() { return !gui->guiWin->isShown() && !gui->guiLose->isShown(); }, SCREEN_FRAMES) ||
            (home && !game.until([gui]() { return gui->guiWorldMap->isShown(); }, SCREEN_FRAMES))) {
            std::printf("battle %d: the next screen never came after button %d\n", b + 1, button);
            return 3;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const size_t warm = std::min(resident.size(), static_cast<size_t>(SOAK_WARM_UP)) - 1;
    std::printf(
        "soak: %d battles in %.0f s; rss after battle 1 %.1f MB, after battle %zu (warm) %.1f MB, "
        "after battle %zu (last) %.1f MB; growth since warm-up %+.1f MB\n",
        battles, seconds, resident.front(), warm + 1, resident[warm], resident.size(), resident.back(),
        resident.back() - resident[warm]);
    std::fflush(stdout);
    return code;
}
