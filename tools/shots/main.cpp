// halyard_shots <resources dir> <out dir> <width>x<height> <suffix>
//     boots the game headless on the generated content at that window size and saves captures
//     into the out dir as <shot>_<suffix>.png: the splash, the world map, three battlefields
//     (one tower of every kind the map offers, enemies of every kind its waves bring, on their
//     paths), the upgrade panel, the win and the lose screen. Screens that are still interim
//     get their pictures placed through the nodes the screen will use (the same names,
//     positions and fonts), on the screen layer.
// halyard_shots --check <out dir>
//     fails when a capture is blank (one colour nearly everywhere) or the same as another.
#include <algorithm>
#include <cmath>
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
#include "Data/DataManager.h"
#include "Data/DataMap.h"
#include "Data/DataPack.h"
#include "Data/DataTower.h"
#include "Data/DataTurn.h"
#include "Data/DataWave.h"
#include "GUI/GUIGunInfo.h"
#include "GUI/GUILose.h"
#include "GUI/GUIManager.h"
#include "GUI/GUIMoneyHealthTutorial.h"
#include "GUI/GUIWin.h"
#include "Game/GameManager.h"
#include "Game/GameState.h"
#include "Halyard/HLayer.h"
#include "Halyard/HLayerMgr.h"
#include "app/Application.h"
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "core/Log.h"
#include "io/Files.h"
#include "render/ImageCodec.h"
#include "render/headless/HeadlessBackend.h"
#include "scene/Label.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

namespace fs = std::filesystem;

namespace {

keel::HeadlessBackend backend;

void step(int frames)
{
    keel::Application* app = keel::Application::getInstance();
    for (int i = 0; i < frames; ++i) {
        backend.advance(1.0 / 60.0);
        app->stepFrame(1.0F / 60.0F);
    }
}

// A picture by name (sprite frame first, then file) placed on `parent`.
keel::Sprite* place(keel::Node* parent, const std::string& name, float x, float y, float ax = 0.5F, float ay = 0.5F)
{
    keel::Ref<keel::Sprite> s = keel::Sprite::createWithFrameName(name);
    if (!s) {
        s = keel::Sprite::create(name);
    }
    if (!s) {
        keel::log("halyard_shots: no picture \"%s\"", name.c_str());
        return nullptr;
    }
    s->setAnchorPoint(keel::Vec2(ax, ay));
    s->setPosition(keel::Vec2(x, y));
    parent->addChild(s.get());
    return s.get();
}

keel::Label* text(keel::Node* parent, const std::string& font, const std::string& t, float x, float y, float scale,
                  keel::Rgb colour = keel::Rgb(255, 255, 255))
{
    keel::Ref<keel::Label> l = keel::Label::createWithBMFont(font, t, keel::TextHAlignment::CENTER);
    if (!l) {
        return nullptr;
    }
    l->setPosition(keel::Vec2(x, y));
    l->setScale(scale);
    l->setColor(colour);
    parent->addChild(l.get());
    return l.get();
}

keel::Node* overlay()
{
    keel::Ref<keel::Node> n = keel::Node::create();
    HLayerMgr::getInstance()->getLayer(2)->addChild(n.get());
    return n.get();
}

// World map pictures (the screen is interim): background, nodes, stars, bars and buttons.
keel::Node* worldMap(float W, float H)
{
    static const float NODES[20][2] = {{230, 457},  {343, 365},  {421, 446},  {559, 381},  {559, 561},
                                       {709, 301},  {824, 389},  {986, 333},  {1109, 415}, {1317, 471},
                                       {1350, 320}, {1492, 438}, {1655, 375}, {1884, 310}, {1995, 377},
                                       {2135, 323}, {2255, 204}, {2390, 285}, {2518, 428}, {2269, 414}};
    keel::Node* n = overlay();
    place(n, "Map/bg.jpg", 0, 0, 0, 0);
    const int level = 6;
    for (int i = 0; i < 20; ++i) {
        const float x = NODES[i][0];
        const float y = NODES[i][1] + 50;
        if (i == level) {
            place(n, "GUI/GUIHome/select_3.png", x, y);
        }
        keel::Sprite* node = place(n, "GUI/GUIHome/" + std::to_string(i) + (i <= level ? ".png" : "_.png"), x, y);
        if (node != nullptr) {
            node->setScale(1.2F);
        }
        if (i <= level) {
            place(n, "GUI/GUIHome/star_" + std::to_string(i < level ? 3 - i % 3 : 0) + ".png", x, y - 50);
        }
        if (i == level) {
            place(n, "GUI/GUIHome/select_stage.png", x, y + 150);
        }
    }
    place(n, "GUI/GUIHome/ruler.png", W, 0, 1, 0);
    place(n, "GUI/GUIHome/bar1.png", 240, H - 38);
    place(n, "GUI/GUIHome/btn_moregame_1.png", 38, H / 2);
    place(n, "GUI/GUIHome/btn_seting_select.png", W - 40 - 20, H - 40 - 10);
    // The map information bar of the selected map.
    place(n, "GUI/GUIMapInfo/bar2.png", W / 2, 76 + 5);
    text(n, "fonts/font.fnt", std::to_string(level + 1), 303, 58, 1.0F);
    text(n, "fonts/font.fnt", "0", 762, 17, 1.0F);
    text(n, "fonts/font.fnt", "20", 608, 17, 1.0F);
    text(n, "fonts/font.fnt", "12", 463, 17, 1.0F);
    const std::vector<int> weapons = {0, 1, 2, 3, 4};
    for (int k = 0; k < 6; ++k) {
        const std::string name =
            k < static_cast<int>(weapons.size())
                ? "GUI/GUIControl/BtnTower" + std::to_string(weapons[static_cast<size_t>(k)]) + ".png"
                : "GUI/GUIMapInfo/lock_gun.png";
        keel::Sprite* s = place(n, name, W - 470 - 77.0F * static_cast<float>(k), 113);
        if (s != nullptr) {
            s->setScale(0.75F);
        }
    }
    place(n, "Map/MiniMap/map_mini_" + std::to_string(level) + ".jpg", 118, 76);
    place(n, "GUI/GUIMapInfo/btn_play_1.png", W - 135, 72);
    for (const char* b : {"GUI/GUIMapInfo/btn_normal.png", "GUI/GUIMapInfo/btn_hard.png"}) {
        const bool normal = std::string(b).find("normal") != std::string::npos;
        keel::Sprite* s = place(n, b, W - 135 - 129.5F - 112 * 1.1F / 2 - 5, normal ? 72 + 24.2F : 72 - 24.2F - 2);
        if (s != nullptr) {
            s->setScale(1.1F);
            s->setOpacity(normal ? 255 : 100);
        }
    }
    return n;
}

// The battle HUD's pictures (the screen is interim).
keel::Node* hud(float W, float H, const std::vector<int32_t>& weapons, int money, int health, int wave, int waves)
{
    keel::Node* n = overlay();
    place(n, "GUI/GUIControl/HeadBg.png", W / 2, H - 52);
    place(n, "GUI/GUIControl/BottomBg.png", W / 2, 58);
    place(n, "GUI/GUIControl/MoneyBg.png", 287.5F, H - 28 - 2);
    place(n, "GUI/GUIControl/HealthBg.png", 436.5F, H - 38 - 2);
    place(n, "GUI/GUIControl/NextWaveBg.png", 925.5F, H - 28 - 2);
    place(n, "GUI/GUIControl/BtnPlay.png", 42 + 20, 42);
    place(n, "GUI/GUIControl/BtnSetting.png", W - 38, H - 38);
    text(n, "fonts/font.fnt", "$" + std::to_string(money), 287.5F + 8, H - 30 - 8, 6.0F / 7.0F, keel::Rgb(0, 255, 0));
    text(n, "fonts/font.fnt", std::to_string(health), 436.5F + 8, H - 40 - 18, 5.0F / 7.0F);
    text(n, "fonts/font_wave.fnt", "WAVE\n" + std::to_string(wave) + "/" + std::to_string(waves), W / 2, H - 52 + 4, 1);
    text(n, "fonts/font.fnt", "DEFENSE IN 7s", 925.5F, H - 30 - 8, 0.8F);
    for (size_t i = 0; i < weapons.size(); ++i) {
        const float x = W - (static_cast<float>(i) * (87 + 8) + 43.5F + 65);
        place(n, "GUI/GUIControl/BtnTower" + std::to_string(weapons[i]) + ".png", x, 43.5F);
        DataTower* t = DataManager::getInstance()->getDataTower(weapons[i], 0);
        const int cost = t == nullptr ? 0 : static_cast<int>(t->getCostBuild());
        text(n, "fonts/font.fnt", std::to_string(cost), x, 87 + 8, 0.7F,
             cost <= money ? keel::Rgb(0, 255, 0) : keel::Rgb(255, 0, 0));
    }
    return n;
}

// Buildable spots on screen for the towers, apart from each other.
std::vector<keel::Vec2> spots(DataMap* map, float H, size_t count)
{
    std::vector<keel::Vec2> out;
    for (int pass = 0; pass < 2 && out.size() < count; ++pass) {
        for (int y = 14; y * 10 < H - 110 && out.size() < count; y += 3) {
            for (int x = 8 + (y % 2) * 5; x < 120 && out.size() < count; x += 3) {
                const keel::Vec2 cell(static_cast<float>(x), static_cast<float>(y));
                const bool apart = std::all_of(out.begin(), out.end(), [&](const keel::Vec2& o) {
                    return o.distance(cell * 10.0F) > (pass == 0 ? 260.0F : 60.0F);
                });
                if (apart && map->isBuildableCircle(cell, 1.6F)) {
                    out.push_back(cell * 10.0F);
                }
            }
        }
    }
    return out;
}

void clearScreens()
{
    GUIManager* gui = GUIManager::getInstance();
    if (gui->guiGunInfo->isShown()) {
        gui->guiGunInfo->hideGUI(false);
    }
    if (gui->guiMoneyHealthTutorial->isShown()) {
        gui->guiMoneyHealthTutorial->hideGUI(false);
    }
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
    fs::create_directories(out);
    keel::setLogEcho(false);
    keel::Files::getInstance()->addSearchPath(argv[1]);
    keel::Application* app = keel::Application::getInstance();
    AppDelegate delegate;
    app->setDelegate(&delegate);
    app->setBackend(&backend);
    keel::AudioEngine::getInstance()->setBackend(std::make_unique<keel::NullAudioBackend>());
    if (!app->launch("Halyard", keel::Size(static_cast<float>(width), static_cast<float>(height)))) {
        std::fprintf(stderr, "halyard_shots: start-up failed\n");
        return 1;
    }
    const float W = 1280;
    const float H = 1280.0F * static_cast<float>(height) / static_cast<float>(width);
    int failures = 0;
    step(30);
    failures += capture(out, "splash", suffix);
    step(240);  // the splash completes and the world map comes up
    keel::Node* home = worldMap(W, H);
    step(2);
    failures += capture(out, "worldmap", suffix);
    home->removeFromParent();

    GameManager* game = GameManager::getInstance();
    ObjectManager* battle = ObjectManager::getInstance();
    Tower* firstTower = nullptr;
    int lastMap = 0;
    for (int mapIndex : {0, 9, 17}) {
        lastMap = mapIndex;
        game->enterMap(mapIndex);
        clearScreens();
        game->setState(GameState::PLAYING);
        DataMap* map = DataManager::getInstance()->getDataMap(mapIndex);
        if (map == nullptr) {
            ++failures;
            continue;
        }
        const auto& weapons = map->getListWeapon();
        const std::vector<keel::Vec2> places = spots(map, H, weapons.size());
        for (size_t i = 0; i < weapons.size() && i < places.size(); ++i) {
            Tower* t = battle->createTower(weapons[i], static_cast<int>(i) % 5, places[i]);
            if (mapIndex == 0 && i == 0) {
                firstTower = t;
            }
        }
        // One enemy of every kind the waves bring, spread along the paths.
        std::set<int> kinds;
        for (int w = 0; w < map->getNumWave(); ++w) {
            DataWave* wave = DataManager::getInstance()->getDataWave(mapIndex, w);
            for (const auto& turn : wave == nullptr ? std::vector<keel::Ref<DataTurn>>() : wave->getListTurn()) {
                for (const auto& pack : turn->getListPack()) {
                    kinds.insert(pack->getIdEnemy());
                }
            }
        }
        int n = 0;
        for (int kind : kinds) {
            const auto& paths = map->getListPath();
            DataPath* path = paths[static_cast<size_t>(n) % paths.size()].get();
            Enemy* e = battle->createEnemy(kind, path);
            if (e != nullptr) {
                e->setStartLine(n % 5);
                const int count = static_cast<int>(path->getListDestination().size());
                e->setupPath(std::min(count - 2, 1 + n % std::max(1, count - 2)));
            }
            ++n;
        }
        step(420);  // towers finish building, enemies walk into the field and get shot at
        keel::Node* controls = hud(W, H, weapons, map->getMoney(), map->getHealth(), 3, map->getNumWave());
        step(2);
        failures += capture(out, "battle_map" + std::to_string(mapIndex), suffix);
        if (mapIndex == 0 && firstTower != nullptr) {
            // The upgrade panel for the first tower (interim screen: its pictures placed).
            keel::Node* panel = overlay();
            keel::Sprite* up = place(panel, "GUI/GUIUpgrade/btn_upgrade.png", 297, 42 + 40);
            keel::Sprite* sell = place(panel, "GUI/GUIUpgrade/btn_sell.png", 297 + 52 + 10 + 52, 82);
            place(panel, "GUI/GUIUpgrade/btn_info.png", 411 + 52 + 10 + 62, 82);
            for (int i = 0; i <= firstTower->dataTower->getLevel(); ++i) {
                place(panel, "GUI/GUIUpgrade/star.png", 535 + static_cast<float>(i) * 18.2F - 36, 82 + 32);
            }
            text(panel, "fonts/font.fnt", firstTower->dataTower->getName(), 411, 82 + 42 + 24, 1);
            text(panel, "fonts/font.fnt", "Damage:\n120", 535, 72, 4.0F / 7.0F);
            text(panel, "fonts/font.fnt", "3s", 297 + 25, 82 + 34, 18.0F / 35.0F);
            text(panel, "fonts/font.fnt", "$70", 411, 82 - 26, 4.0F / 7.0F, keel::Rgb(0, 255, 0));
            text(panel, "fonts/font.fnt", "$80", 297, 82 - 26, 4.0F / 7.0F, keel::Rgb(0, 255, 0));
            (void)up;
            (void)sell;
            firstTower->showCircleRange(true);
            firstTower->showCircleSize(true);
            step(20);
            failures += capture(out, "upgrade_panel", suffix);
            panel->removeFromParent();
            firstTower->hideCircleRange();
        }
        controls->removeFromParent();
        game->clearMap();
    }
    GUIManager::getInstance()->guiWin->showGUI(lastMap, 17, 3);
    step(90);
    failures += capture(out, "win", suffix);
    GUIManager::getInstance()->guiWin->hideGUI(false);
    GUIManager::getInstance()->guiLose->showGUI(lastMap);
    step(90);
    failures += capture(out, "lose", suffix);
    return failures == 0 ? 0 : 1;
}
