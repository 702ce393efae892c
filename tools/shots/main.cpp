// halyard_shots <resources dir> <out dir> <width>x<height> <suffix>
//     boots the game headless on the generated content in a window of that size and plays
//     through it as a player would, saving captures into the out dir as <shot>_<suffix>.png:
//     the splash, the world map with the information bar of the map it selects, another map's
//     information, the settings over the home screen, the loading doors, the tower
//     information that opens map 9, then three battles (forest, desert and tundra) with one
//     tower of every kind on the screen and one enemy of every kind the map's waves bring
//     walking its paths, the upgrade panel of a touched tower, the win screen after one battle
//     and the lose screen after another. The screens are the game's own, driven through their
//     buttons where the player would touch them; towers and enemies are made by the battle.
//     The game's settings live in a folder of the out dir, emptied first, so a capture never
//     depends on (or changes) the progress of whoever runs it.
// halyard_shots --check <out dir>
//     fails when a capture is blank (one colour nearly everywhere) or the same as another.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Battle/Enemy.h"
#include "Battle/ObjectManager.h"
#include "Battle/Tower.h"
#include "Data/DataDestination.h"
#include "Data/DataManager.h"
#include "Data/DataMap.h"
#include "Data/DataPack.h"
#include "Data/DataPath.h"
#include "Data/DataTower.h"
#include "Data/DataTurn.h"
#include "Data/DataWave.h"
#include "GUI/ContainerWorldMap.h"
#include "GUI/GUIAds.h"
#include "GUI/GUIControl.h"
#include "GUI/GUIGunInfo.h"
#include "GUI/GUILoadingMap.h"
#include "GUI/GUILose.h"
#include "GUI/GUIManager.h"
#include "GUI/GUIMapInfo.h"
#include "GUI/GUISetting.h"
#include "GUI/GUISplash.h"
#include "GUI/GUIUpgradeTower.h"
#include "GUI/GUIWin.h"
#include "GUI/GUIWorldMap.h"
#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "Game/GameUtility.h"
#include "Halyard/HLayer.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/HSheetAnimation.h"
#include "Halyard/Utility/HUtility.h"
#include "Platform/CrossPlatform.h"
#include "app/Application.h"
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "core/Log.h"
#include "event/InputDispatcher.h"
#include "io/Files.h"
#include "net/HttpClient.h"
#include "render/ImageCodec.h"
#include "render/TextureCache.h"
#include "render/headless/HeadlessBackend.h"
#include "scene/Node.h"

namespace fs = std::filesystem;

namespace {

keel::HeadlessBackend backend;

// Frames of 1/60 s. Each first waits for the pictures being loaded in the background, so the
// loading screens see them arrive at the same frame however busy the machine is, and every run
// captures the same moments.
void step(int frames)
{
    keel::Application* app = keel::Application::getInstance();
    for (int i = 0; i < frames; ++i) {
        keel::TextureCache::getInstance()->waitForWorker();
        backend.advance(1.0 / 60.0);
        app->stepFrame(1.0F / 60.0F);
    }
}

// Steps frames until `done`, for at most about a minute of game time.
template <class Condition>
bool stepUntil(Condition done)
{
    for (int frame = 0; frame < 4000 && !done(); ++frame) {
        step(1);
    }
    return done();
}

// A tap of one finger at a point of the screen (design units).
void tap(const keel::Vec2& design)
{
    keel::Application* app = keel::Application::getInstance();
    const keel::Vec2 pixel = app->getView().convertToPixels(design);
    app->getInputDispatcher().dispatchTouch(keel::InputDispatcher::TouchPhase::BEGAN, 0, design, pixel);
    app->getInputDispatcher().dispatchTouch(keel::InputDispatcher::TouchPhase::ENDED, 0, design, pixel);
    step(1);
}

// A tap on the middle of what the node shows.
bool tapNode(const keel::Node* node, const char* what)
{
    if (node == nullptr || node->getParent() == nullptr) {
        std::fprintf(stderr, "halyard_shots: no %s to touch\n", what);
        return false;
    }
    const keel::Rect box = node->getBoundingBox();
    tap(node->getParent()->convertToWorldSpace(
        keel::Vec2(box.origin.x + box.size.width / 2.0F, box.origin.y + box.size.height / 2.0F)));
    return true;
}

int capture(const std::string& out, const std::string& shot, const std::string& suffix)
{
    const std::string path = out + "/" + shot + "_" + suffix + ".png";
    if (!backend.saveFrame(*keel::Application::getInstance(), path)) {
        std::fprintf(stderr, "halyard_shots: cannot save %s\n", path.c_str());
        return 1;
    }
    std::printf("halyard_shots: %s\n", path.c_str());
    return 0;
}

// The part of the screen the battlefield shows clear of the HUD's bars and buttons.
bool clearOfHud(const keel::Vec2& screen, const keel::Size& visible)
{
    const bool inside =
        screen.x > 70.0F && screen.x < visible.width - 70.0F && screen.y > 170.0F && screen.y < visible.height - 130.0F;
    const bool underButtons = screen.x > visible.width - 680.0F && screen.y < 200.0F;
    return inside && !underButtons;
}

keel::Vec2 onScreen(const keel::Vec2& mapPoint)
{
    return HLayerMgr::getInstance()->getLayer(1)->convertToWorldSpace(mapPoint);
}

// One tower of every kind the map offers, at levels 0 to 4 in turn, on free buildable ground
// the screen shows, spread apart. The first is returned, for the upgrade panel.
Tower* buildTowers(const DataMap& map)
{
    ObjectManager* battle = ObjectManager::getInstance();
    const keel::Size visible = HUtility::getVisibleSize();
    Tower* first = nullptr;
    int index = 0;
    for (const int kind : map.getListWeapon()) {
        const DataTower* record = DataManager::getInstance()->getDataTower(kind, 0);
        if (record == nullptr) {
            continue;
        }
        const float size = record->getSize();
        bool placed = false;
        for (const float apart : {230.0F, 150.0F, 90.0F}) {
            for (int y = 0; y < DataMap::MESH_ROWS && !placed; y += 2) {
                for (int x = (y / 2) % 2; x < DataMap::MESH_COLUMNS && !placed; x += 2) {
                    const keel::Vec2 cell(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F);
                    const keel::Vec2 at(cell.x * GameConst::CELL_WIDTH, cell.y * GameConst::CELL_HEIGHT);
                    const bool spread =
                        std::all_of(battle->listTower.begin(), battle->listTower.end(),
                                    [&](const keel::Ref<Tower>& t) { return t->getPosition().distance(at) > apart; });
                    if (!spread || !clearOfHud(onScreen(at), visible) || !map.isBuildableCircle(cell, size) ||
                        battle->isOverlapTower(size * GameConst::CELL_WIDTH, at)) {
                        continue;
                    }
                    Tower* tower = battle->createTower(kind, index % 5, at);
                    if (tower != nullptr) {
                        first = first == nullptr ? tower : first;
                        placed = true;
                    }
                }
            }
            if (placed) {
                break;
            }
        }
        if (!placed) {
            std::fprintf(stderr, "halyard_shots: no room on the screen for a tower of kind %d\n", kind);
        }
        ++index;
    }
    return first;
}

// One enemy of every kind the map's waves bring, each starting from a waypoint of its path
// that the screen shows, lanes and paths taken in turn.
int sendEnemies(int mapIndex, DataMap& map)
{
    ObjectManager* battle = ObjectManager::getInstance();
    const keel::Size visible = HUtility::getVisibleSize();
    std::set<int> kinds;
    for (int w = 0; w < map.getNumWave(); ++w) {
        DataWave* wave = DataManager::getInstance()->getDataWave(mapIndex, w);
        for (const auto& turn : wave == nullptr ? std::vector<keel::Ref<DataTurn>>() : wave->getListTurn()) {
            for (const auto& pack : turn->getListPack()) {
                kinds.insert(pack->getIdEnemy());
            }
        }
    }
    // Every waypoint on the screen, the later ones of each path first (nearer the base, where
    // the towers stand).
    struct Start {
        DataPath* path;
        int index;
    };
    std::vector<Start> starts;
    for (const auto& path : map.getListPath()) {
        const auto& points = path->getListDestination();
        for (int i = static_cast<int>(points.size()) - 2; i >= 0; --i) {
            const DataDestination* d = points[static_cast<size_t>(i)];
            if (clearOfHud(onScreen(GameUtility::convertMeshToMapPosition(d->getX(), d->getY())), visible)) {
                starts.push_back({path.get(), i});
            }
        }
    }
    if (starts.empty()) {
        std::fprintf(stderr, "halyard_shots: no path of map %d on the screen\n", mapIndex);
        return 1;
    }
    int n = 0;
    for (const int kind : kinds) {
        const Start& start = starts[static_cast<size_t>(n) % starts.size()];
        Enemy* enemy = battle->createEnemy(kind, start.path);
        if (enemy == nullptr) {
            std::fprintf(stderr, "halyard_shots: no enemy of kind %d\n", kind);
            return 1;
        }
        enemy->setStartLine(n % 5);
        enemy->setupPath(start.index);
        ++n;
    }
    return 0;
}

// Plays the map from the information bar's play button: the doors close (captured once
// closed when `loadingShot` is given), the battle is built and the doors open.
int playMap(int mapIndex, const std::string& out, const std::string& suffix, const char* loadingShot)
{
    GUIManager* gui = GUIManager::getInstance();
    GameManager::getInstance()->setLevel(std::max(GameManager::getInstance()->getLevel(), mapIndex));
    gui->guiWorldMap->showGUI();
    step(2);
    // The world map selects the highest open map, which is this one.
    const HSheetAnimation* play = nullptr;
    for (const auto& animation : gui->guiMapInfo->getSheetAnimations()) {
        play = animation->tag == GUIMapInfo::TAG_PLAY ? animation.get() : play;
    }
    if (!tapNode(play, "play button")) {
        return 1;
    }
    int failures = 0;
    if (loadingShot != nullptr) {
        step(40);
        failures += capture(out, loadingShot, suffix);
    }
    if (!stepUntil([gui]() { return !gui->guiLoadingMap->isShown(); })) {
        std::fprintf(stderr, "halyard_shots: map %d never finished loading\n", mapIndex);
        return failures + 1;
    }
    return failures;
}

// Builds the towers and sends the enemies once the opening zoom has run out; the towers are
// built before the enemies come, and the capture follows while they walk in range.
int stageBattle(int mapIndex, Tower** first)
{
    DataMap* map = DataManager::getInstance()->getDataMap(mapIndex);
    if (map == nullptr) {
        std::fprintf(stderr, "halyard_shots: no map %d\n", mapIndex);
        return 1;
    }
    step(200);  // the opening zoom and the glide to the starting view
    Tower* tower = buildTowers(*map);
    ObjectManager* battle = ObjectManager::getInstance();
    stepUntil([battle]() {
        return std::all_of(battle->listTower.begin(), battle->listTower.end(),
                           [](const keel::Ref<Tower>& t) { return t->state == Tower::STATE_READY; });
    });
    if (first != nullptr) {
        *first = tower;
    }
    step(270);  // a new tower sweeps its range twice, then puts its circles away
    const int failures = sendEnemies(mapIndex, *map);
    step(40);
    return failures;
}

int check(const std::string& dir)
{
    std::map<std::string, keel::Image> shots;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        const std::string data = [&] {
            FILE* f = std::fopen(entry.path().c_str(), "rb");
            std::string s;
            char buffer[65536];
            size_t got = 0;
            while (f != nullptr && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
                s.append(buffer, got);
            }
            if (f != nullptr) {
                std::fclose(f);
            }
            return s;
        }();
        shots[entry.path().filename().string()] =
            keel::ImageCodec::decode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), entry.path().string());
    }
    int failures = 0;
    if (shots.size() < 2) {
        std::fprintf(stderr, "halyard_shots: only %zu captures in %s\n", shots.size(), dir.c_str());
        return 1;
    }
    for (const auto& [name, image] : shots) {
        // Blank: nearly every pixel the colour of the first one.
        size_t same = 0;
        const size_t pixels = image.rgba.size() / 4;
        for (size_t p = 0; p < pixels; ++p) {
            same += std::equal(&image.rgba[p * 4], &image.rgba[p * 4 + 3], image.rgba.begin()) ? 1U : 0U;
        }
        if (!image.isValid() || same > pixels * 95 / 100) {
            std::fprintf(stderr, "halyard_shots: %s is blank\n", name.c_str());
            ++failures;
        }
    }
    for (auto a = shots.begin(); a != shots.end(); ++a) {
        for (auto b = std::next(a); b != shots.end(); ++b) {
            if (a->second.width != b->second.width || a->second.height != b->second.height) {
                continue;
            }
            size_t differ = 0;
            for (size_t p = 0; p < a->second.rgba.size(); p += 4) {
                differ += std::equal(&a->second.rgba[p], &a->second.rgba[p + 3], &b->second.rgba[p]) ? 0U : 1U;
            }
            if (differ < a->second.rgba.size() / 4 / 100) {
                std::fprintf(stderr, "halyard_shots: %s and %s are the same picture\n", a->first.c_str(),
                             b->first.c_str());
                ++failures;
            }
        }
    }
    std::printf("halyard_shots: %zu captures checked, %d fault(s)\n", shots.size(), failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--check") {
        return check(argv[2]);
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <resources dir> <out dir> <width>x<height> <suffix> | --check <out dir>\n",
                     argv[0]);
        return 2;
    }
    const std::string out = argv[2];
    const std::string size = argv[3];
    const std::string suffix = argv[4];
    const int width = std::atoi(size.c_str());
    const int height = std::atoi(size.substr(size.find('x') + 1).c_str());
    // The game's own settings store, fresh each run; progress as a player on map 9 has it.
    const fs::path data = fs::path(out) / ("game-data-" + suffix);
    std::error_code ignored;
    fs::remove_all(data, ignored);
    fs::create_directories(data);
    keel::setLogEcho(false);
    keel::Files::getInstance()->setWritableDir(data.string());
    keel::Files::getInstance()->addSearchPath(argv[1]);
    CrossPlatform::setIntForKey("Level", 9);
    for (int map = 0; map < 9; ++map) {
        CrossPlatform::setIntForKey("Star" + std::to_string(map), 3 - map % 3);
        CrossPlatform::setIntForKey("Score" + std::to_string(map), 20 - map);
    }
    keel::Application* app = keel::Application::getInstance();
    AppDelegate delegate;
    app->setDelegate(&delegate);
    app->setBackend(&backend);
    keel::AudioEngine::getInstance()->setBackend(std::make_unique<keel::NullAudioBackend>());
    if (!app->launch("Halyard", keel::Size(static_cast<float>(width), static_cast<float>(height)))) {
        std::fprintf(stderr, "halyard_shots: start-up failed\n");
        return 1;
    }
    GUIManager* gui = GUIManager::getInstance();
    GameManager* game = GameManager::getInstance();
    // No cross-promotion server: its panel stays hidden. An empty address connects nowhere, so
    // no program that happens to answer on some port can put a panel in the captures.
    gui->guiAds->setServerAddress("");
    int failures = 0;
    step(30);
    failures += capture(out, "splash", suffix);
    if (!stepUntil([gui]() { return !gui->guiSplash->isShown() && gui->guiWorldMap->isShown(); })) {
        std::fprintf(stderr, "halyard_shots: the splash never handed over to the world map\n");
        return 1;
    }
    step(60);
    failures += capture(out, "worldmap", suffix);

    // Another map's information: an earlier node, in hard mode.
    const auto* overlay = static_cast<const ContainerWorldMap*>(gui->guiWorldMap->getContainers().front().get());
    if (tapNode(overlay->getImage(ContainerWorldMap::TAG_NODE + 7), "node of map 7") &&
        tapNode(gui->guiMapInfo->getImage(GUIMapInfo::TAG_HARD), "hard button")) {
        step(30);
        failures += capture(out, "mapinfo", suffix);
        tapNode(gui->guiMapInfo->getImage(GUIMapInfo::TAG_NORMAL), "normal button");
    } else {
        ++failures;
    }
    if (tapNode(gui->guiWorldMap->getImage(GUIWorldMap::TAG_SETTING), "settings button")) {
        step(30);
        failures += capture(out, "settings", suffix);
        tapNode(gui->guiSetting->getImage(GUISetting::TAG_CLOSE), "settings close button");
        step(30);
    } else {
        ++failures;
    }

    // Map 9: its tower information first, then the battle and the upgrade panel.
    failures += playMap(9, out, suffix, "loading");
    step(30);
    if (gui->guiGunInfo->isShown()) {
        failures += capture(out, "tower_info", suffix);
        tapNode(gui->guiGunInfo->getImage(GUIGunInfo::TAG_CLOSE), "tower information close button");
    } else {
        std::fprintf(stderr, "halyard_shots: map 9 opened without its tower information\n");
        ++failures;
    }
    Tower* first = nullptr;
    failures += stageBattle(9, &first);
    failures += capture(out, "battle_map9", suffix);
    if (first != nullptr) {
        tap(onScreen(first->getPosition()));  // where the player sees it
        step(20);
        if (!gui->guiUpgradeTower->isShown()) {
            std::fprintf(stderr, "halyard_shots: touching a tower showed no upgrade panel\n");
            ++failures;
        }
        failures += capture(out, "upgrade_panel", suffix);
    } else {
        ++failures;
    }
    game->goHome();

    // Map 14 (desert, a bridge), won.
    failures += playMap(14, out, suffix, nullptr);
    failures += stageBattle(14, nullptr);
    failures += capture(out, "battle_map14", suffix);
    game->endGame(14, true);
    step(90);
    failures += capture(out, "win", suffix);
    gui->guiWin->hideGUI(false);
    game->goHome();

    // Map 18 (tundra, a bridge), lost.
    failures += playMap(18, out, suffix, nullptr);
    failures += stageBattle(18, nullptr);
    failures += capture(out, "battle_map18", suffix);
    game->endGame(18, false);
    step(90);
    failures += capture(out, "lose", suffix);
    // The cross-promotion requests' worker ends before the program does.
    keel::HttpClient::getInstance()->shutdown();
    return failures == 0 ? 0 : 1;
}
