// The whole game measured, on the generated content and the real pictures, booted headless as
// the launcher boots it, every frame drawn by SDL's software renderer off-screen at 1280 × 720
// into a surface of the format a window's surface has (X11's and the off-screen driver's alike),
// with SDL's batching on, as the game's window backend draws:
// - the busiest wave of the hardest map (map 19 in hard mode, the wave that brings the most
//   enemies) with a defence of 40 towers: each frame's update (the battle, the actions, the
//   scene walk into the draw list) and its draw, median and worst over ten seconds of the wave;
// - enemies on screen: a frame (update and draw) with N walkers and flyers of every kind on the
//   map's paths, to read the ceiling at 60 frames a second;
// - memory: resident size during the first battle and the later ones and after twenty battles in
//   one process, on twenty maps and on one map twenty times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include "AppDelegate.h"
#include "AutoPlayer.h"
#include "Battle/Enemy.h"
#include "Battle/ObjectManager.h"
#include "BenchGame.h"
#include "Data/DataDestination.h"
#include "Data/DataManager.h"
#include "Data/DataMap.h"
#include "Data/DataPack.h"
#include "Data/DataPath.h"
#include "Data/DataTurn.h"
#include "Data/DataWave.h"
#include "GUI/GUIControl.h"
#include "GUI/GUIManager.h"
#include "GUI/GUISplash.h"
#include "Game/GameManager.h"
#include "Game/GameState.h"
#include "Game/GameUtility.h"
#include "Platform/CrossPlatform.h"
#include "app/Application.h"
#include "render/TextureCache.h"
#include "render/headless/HeadlessBackend.h"
#include "render/sdl/SdlRenderer.h"

namespace {

constexpr float FRAME = 1.0F / 60.0F;
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

double milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Processor time of this thread in milliseconds: what a frame costs, which other programs on a
// shared machine change far less than the wall clock (the software renderer draws on this
// thread).
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The headless clock and input, for a game whose frames this program draws: the draw list leaves
// out what lies outside the window, as a window's does.
class DrawnHeadlessBackend : public keel::HeadlessBackend {
public:
    bool drawsPixels() const override { return true; }
};

// The game booted once for the program, and a software renderer drawing into memory.
class Game {
public:
    static Game& get()
    {
        static Game* game = new Game();
        return *game;
    }

    // One frame: the update (the scene walk into the draw list included) and then its draw.
    // `drawCpuMs`: the draw's processor time.
    void frame(double* updateMs = nullptr, double* drawMs = nullptr, bool draw = true, double* drawCpuMs = nullptr)
    {
        keel::Application* app = keel::Application::getInstance();
        const auto start = std::chrono::steady_clock::now();
        backend_.advance(FRAME);
        app->stepFrame(FRAME);
        const auto updated = std::chrono::steady_clock::now();
        if (!draw) {
            return;
        }
        const double cpuStart = threadMilliseconds();
        SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
        SDL_RenderClear(sdl_);
        renderer_->submit(app->getLastDrawList(), app->getView().getScale(), static_cast<float>(HEIGHT));
        SDL_RenderFlush(sdl_);
        const auto drawn = std::chrono::steady_clock::now();
        if (drawCpuMs != nullptr) {
            *drawCpuMs = threadMilliseconds() - cpuStart;
        }
        if (updateMs != nullptr) {
            *updateMs = milliseconds(updated - start);
        }
        if (drawMs != nullptr) {
            *drawMs = milliseconds(drawn - updated);
        }
    }

    void enter(int map, bool hard)
    {
        CrossPlatform::setBoolForKey("InfoTower" + std::to_string(map), false);
        CrossPlatform::setBoolForKey("CanShowMoneyHealthTutorial", false);
        GameManager::getInstance()->isHard = hard;
        // As the world map's play button leaves it (GameManager::gotoMap), less the loading doors:
        // the world map and the map's card are put away, or they would be drawn over the battle.
        GUIManager::getInstance()->guiMapInfo->hideGUI(false);
        GUIManager::getInstance()->guiWorldMap->hideGUI(false);
        GameManager::getInstance()->enterMap(map);
        GameManager::getInstance()->setState(GameState::PLAYING);
        GUIManager::getInstance()->guiControl->setHealth(1000000, false);
        // Past the opening zoom, at the view a player has.
        for (int i = 0; i < 200; ++i) {
            frame();
        }
    }

    void leave() { GameManager::getInstance()->clearMap(); }

private:
    Game()
    {
        bench::prepareGame("game-bench");
        // What the software renderer draws the game into from the splash's first frame on: a
        // surface as a window's (its blits differ in speed from one pixel format to another).
        keel::SdlRenderer::enableBatching();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_RGB888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<keel::SdlRenderer>(sdl_, true, SDL_PIXELFORMAT_RGB888);
        renderer_->setTargetSurface(surface_);
        keel::Application* app = keel::Application::getInstance();
        app->setBackend(&backend_);
        app->getView().setFrameSize(keel::Size(WIDTH, HEIGHT));
        app->setDelegate(&delegate_);
        delegate_.onLaunched();
        bench::waitForWorldMap([this] { frame(); });
    }

    DrawnHeadlessBackend backend_;
    AppDelegate delegate_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<keel::SdlRenderer> renderer_;
};

// Towers of every kind the map offers beside its paths, at mixed levels, building.
void placeTowers(int count)
{
    ObjectManager* objects = ObjectManager::getInstance();
    const auto& paths = objects->dataMap->getListPath();
    const auto& kinds = objects->dataMap->getListWeapon();
    for (int i = 0; objects->listTower.size() < static_cast<size_t>(count) && i < count * 6; ++i) {
        const DataPath* path = paths[static_cast<size_t>(i) % paths.size()];
        const auto& points = path->getListDestination();
        const DataDestination* d = points[static_cast<size_t>(i / 3) % points.size()];
        const float side = (i % 2 == 0 ? 4.0F : -4.0F);
        const keel::Vec2 at = GameUtility::convertMeshToMapPosition(d->getX() + side, d->getY() + side);
        const int kind = kinds[static_cast<size_t>(i) % kinds.size()];
        // Each builds as a player's tower does: it shows its circles while building, sweeps its
        // range once built and puts them away (within seconds, before any frame is measured).
        if (!objects->isOverlapTower(20.0F, at)) {
            objects->createTower(kind, i % 5, at);
        }
    }
}

// The wave of the map that brings the most enemies.
int busiestWave(int map)
{
    DataManager* data = DataManager::getInstance();
    int best = 0;
    int most = -1;
    for (int wave = 0; wave < data->getDataMap(map)->getNumWave(); ++wave) {
        const DataWave* record = data->getDataWave(map, wave);
        int enemies = 0;
        for (const auto& turn : record != nullptr ? record->getListTurn() : std::vector<keel::Ref<DataTurn>>()) {
            for (const auto& pack : turn->getListPack()) {
                enemies += pack->getNum() * std::max(1, turn->getRepeat());
            }
        }
        if (enemies > most) {
            most = enemies;
            best = wave;
        }
    }
    return best;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

void BM_BusiestWaveOfTheHardestMap(benchmark::State& state)
{
    Game& game = Game::get();
    constexpr int MAP = 19;
    const int wave = busiestWave(MAP);
    std::vector<double> updates;
    std::vector<double> draws;
    std::vector<double> drawsCpu;
    size_t mostEnemies = 0;
    for (auto _ : state) {
        game.enter(MAP, true);
        ObjectManager* objects = ObjectManager::getInstance();
        objects->initEnemy(MAP, wave);
        placeTowers(40);
        // Twenty seconds into the wave: its packs are out on the paths.
        for (int i = 0; i < 20 * 60; ++i) {
            game.frame();
        }
        for (int i = 0; i < 10 * 60; ++i) {
            double update = 0.0;
            double draw = 0.0;
            double drawCpu = 0.0;
            game.frame(&update, &draw, true, &drawCpu);
            updates.push_back(update);
            draws.push_back(draw);
            drawsCpu.push_back(drawCpu);
            mostEnemies = std::max(mostEnemies, objects->listEnemy.size());
        }
        game.leave();
    }
    state.counters["wave"] = wave + 1;
    state.counters["enemies_most"] = static_cast<double>(mostEnemies);
    state.counters["update_median_ms"] = percentile(updates, 0.5);
    state.counters["update_worst_ms"] = percentile(updates, 1.0);
    state.counters["draw_median_ms"] = percentile(draws, 0.5);
    state.counters["draw_worst_ms"] = percentile(draws, 1.0);
    state.counters["draw_cpu_median_ms"] = percentile(drawsCpu, 0.5);
    state.counters["draw_cpu_worst_ms"] = percentile(drawsCpu, 1.0);
}
BENCHMARK(BM_BusiestWaveOfTheHardestMap)->Iterations(1)->Unit(benchmark::kMillisecond);

// A frame with N enemies of every kind spread along the paths of map 18, held where they are,
// and no towers: what the enemies alone cost to update and draw.
void BM_EnemiesOnScreen(benchmark::State& state)
{
    Game& game = Game::get();
    game.enter(18, false);
    ObjectManager* objects = ObjectManager::getInstance();
    objects->timeStartWave = 1e9F;  // the wave clock releases nothing
    const auto& paths = objects->dataMap->getListPath();
    const int enemies = static_cast<int>(state.range(0));
    for (int i = 0; i < enemies; ++i) {
        DataPath* path = paths[static_cast<size_t>(i) % paths.size()];
        Enemy* enemy = objects->createEnemy(i % 12, path);
        if (enemy == nullptr) {
            continue;
        }
        enemy->setStartLine(i % 5);
        enemy->setupPath(i / 3 % static_cast<int>(path->getListDestination().size() - 1));
        enemy->setSpeed(0.001F);
    }
    for (int i = 0; i < 30; ++i) {
        game.frame();
    }
    double total = 0.0;
    for (auto _ : state) {
        double update = 0.0;
        double draw = 0.0;
        game.frame(&update, &draw);
        total += update + draw;
    }
    const double perFrame = total / static_cast<double>(state.iterations());
    state.counters["enemies"] = static_cast<double>(objects->listEnemy.size());
    state.counters["frame_ms"] = perFrame;
    state.counters["fits_60fps"] = perFrame <= 1000.0 / 60.0 ? 1 : 0;
    game.leave();
}
BENCHMARK(BM_EnemiesOnScreen)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond);

double residentMegabytes()
{
    return AutoPlayer::residentMegabytes();
}

// What the allocator has handed out and not had back (its own free lists and the pages it
// keeps are not counted): objects kept, as against memory freed but not returned.
double heapInUseMegabytes()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#else
    return 0.0;
#endif
}

// Twenty battles in one process, each half a minute of its waves against a defence (every
// tenth frame drawn, which keeps the run to minutes), on every map in turn (argument 0) or on
// map 0 twenty times (1): the resident size, sampled every second, during the first battle, the
// later ones and the last, after the first and after the twentieth, with the heap in use and the
// pictures loaded beside it. None of them may grow after the first battle. Each case reads a
// fresh process only when run alone (--benchmark_filter='Twenty.*same_map:0').
void BM_TwentyBattlesInOneProcess(benchmark::State& state)
{
    Game& game = Game::get();
    const bool sameMap = state.range(0) == 1;
    double duringFirst = 0.0;
    double peakFirst = 0.0;
    double peakLater = 0.0;
    double peakLast = 0.0;
    double afterFirst = 0.0;
    double afterLast = 0.0;
    double heapAfterFirst = 0.0;
    double heapAfterLast = 0.0;
    size_t texturesAfterFirst = 0;
    size_t texturesAfterLast = 0;
    for (auto _ : state) {
        for (int battle = 0; battle < 20; ++battle) {
            const int map = sameMap ? 0 : battle;
            game.enter(map, map % 2 == 1);
            placeTowers(20);
            double peak = residentMegabytes();
            for (int i = 0; i < 60 * 30; ++i) {
                game.frame(nullptr, nullptr, i % 10 == 0);
                if (i % 60 == 0) {
                    peak = std::max(peak, residentMegabytes());
                }
            }
            peak = std::max(peak, residentMegabytes());
            if (battle == 0) {
                duringFirst = residentMegabytes();
                peakFirst = peak;
            } else {
                peakLater = std::max(peakLater, peak);
            }
            peakLast = peak;
            game.leave();
            for (int i = 0; i < 10; ++i) {
                game.frame();
            }
            afterLast = residentMegabytes();
            heapAfterLast = heapInUseMegabytes();
            texturesAfterLast = keel::TextureCache::getInstance()->getTextureCount();
            if (battle == 0) {
                afterFirst = afterLast;
                heapAfterFirst = heapAfterLast;
                texturesAfterFirst = texturesAfterLast;
            }
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["rss_during_first_MB"] = duringFirst;
    state.counters["rss_peak_first_battle_MB"] = peakFirst;
    state.counters["rss_peak_later_battles_MB"] = peakLater;
    state.counters["rss_peak_last_battle_MB"] = peakLast;
    state.counters["rss_after_first_MB"] = afterFirst;
    state.counters["rss_after_20_MB"] = afterLast;
    state.counters["heap_in_use_after_first_MB"] = heapAfterFirst;
    state.counters["heap_in_use_after_20_MB"] = heapAfterLast;
    state.counters["textures_after_first"] = static_cast<double>(texturesAfterFirst);
    state.counters["textures_after_20"] = static_cast<double>(texturesAfterLast);
    state.counters["max_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_TwentyBattlesInOneProcess)
    ->ArgName("same_map")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
