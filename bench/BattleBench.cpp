// What the battle costs a frame, on the generated content, with the whole game booted headless
// as the launcher boots it:
// - one frame of a crowded battle: 300 enemies spread over the three paths of map 18 and 60 ready
//   towers along them (enemy steps, tower steps with their range scans and volleys, the wave
//   clock, the actions, the scene walk into the draw list);
// - a whole map played through at the game's fixed frame of 1/60 s, as fast as the machine
//   goes: simulated seconds per wall second, with every frame drawn into the draw list as the
//   game draws it, and as the simulation alone. The player's health is kept out of reach, so
//   every wave is released and walks to the end whatever the towers do.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "AppDelegate.h"
#include "Battle/ObjectManager.h"
#include "BenchGame.h"
#include "GUI/GUIManager.h"
#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "Game/GameUtility.h"
#include "Platform/CrossPlatform.h"
#include "app/Application.h"
#include "render/headless/HeadlessBackend.h"

namespace {

constexpr float FRAME = 1.0F / 60.0F;

// The game booted once for the whole program, headless, writing into a temporary folder.
class BootedGame {
public:
    static BootedGame& get()
    {
        static BootedGame* game = new BootedGame();
        return *game;
    }

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            backend_.advance(FRAME);
            keel::Application::getInstance()->stepFrame(FRAME);
        }
    }

    // A frame of the simulation alone: the main-thread queue, the actions and the scheduled
    // updates (the battle among them), without the scene walk that only feeds the picture.
    void simulate()
    {
        keel::Application* app = keel::Application::getInstance();
        backend_.advance(FRAME);
        app->getScheduler().drainMainThreadQueue();
        app->getActionManager().update(FRAME);
        app->getScheduler().update(FRAME);
    }

    // Enters the map as the game does, playing at once, with health the battle cannot use up.
    void enter(int map)
    {
        CrossPlatform::setBoolForKey("InfoTower" + std::to_string(map), false);
        CrossPlatform::setBoolForKey("CanShowMoneyHealthTutorial", false);
        GameManager::getInstance()->enterMap(map);
        GameManager::getInstance()->setState(GameState::PLAYING);
        GUIManager::getInstance()->guiControl->setHealth(1000000, false);
    }

private:
    BootedGame()
    {
        writable_ = bench::prepareGame("battle-bench");
        keel::Application* app = keel::Application::getInstance();
        app->setBackend(&backend_);
        app->getView().setFrameSize(keel::Size(1280, 720));
        backend_.open("bench", keel::Size(1280, 720));
        app->setDelegate(&delegate_);
        delegate_.onLaunched();
        bench::waitForWorldMap([this] { step(); });
    }
    ~BootedGame() = default;

    keel::HeadlessBackend backend_;
    AppDelegate delegate_;
    std::string writable_;
};

// Ready towers beside the paths of the current map, cycling through the six kinds.
void placeTowers(int count)
{
    ObjectManager* objects = ObjectManager::getInstance();
    const auto& paths = objects->dataMap->getListPath();
    for (int i = 0; objects->listTower.size() < static_cast<size_t>(count) && i < count * 4; ++i) {
        const DataPath* path = paths[static_cast<size_t>(i) % paths.size()];
        const auto& points = path->getListDestination();
        const DataDestination* d = points[static_cast<size_t>(i / 3) % points.size()];
        const float side = (i % 2 == 0 ? 4.0F : -4.0F);
        const keel::Vec2 at = GameUtility::convertMeshToMapPosition(d->getX() + side, d->getY() + side);
        if (Tower* tower = objects->createTower(i % 6, 0, at)) {
            tower->state = Tower::STATE_READY;
        }
    }
}

void BM_BattleFrame(benchmark::State& state)
{
    BootedGame& game = BootedGame::get();
    game.enter(18);
    ObjectManager* objects = ObjectManager::getInstance();
    objects->timeStartWave = 1e9F;  // the wave clock runs but releases nothing
    const auto& paths = objects->dataMap->getListPath();
    const int enemies = static_cast<int>(state.range(0));
    for (int i = 0; i < enemies; ++i) {
        DataPath* path = paths[static_cast<size_t>(i) % paths.size()];
        Enemy* enemy = objects->createEnemy(i % 2 == 0 ? 2 : 5, path);
        enemy->setStartLine(i % 5);
        // Spread along the path: each starts from a waypoint of its own.
        enemy->setupPath(i / 3 % static_cast<int>(path->getListDestination().size() - 1));
        // Slow enough never to arrive while measured; a step costs the same at any speed.
        enemy->setSpeed(0.001F);
    }
    placeTowers(static_cast<int>(state.range(1)));
    game.step(30);  // settled: sorted, targets found, volleys under way
    for (auto _ : state) {
        game.step();
    }
    state.counters["enemies"] = static_cast<double>(objects->listEnemy.size());
    state.counters["towers"] = static_cast<double>(objects->listTower.size());
    game.step();
    GameManager::getInstance()->clearMap();
}
BENCHMARK(BM_BattleFrame)->Args({300, 60})->Args({100, 20})->Unit(benchmark::kMicrosecond);

void BM_WholeMapSimulated(benchmark::State& state)
{
    BootedGame& game = BootedGame::get();
    const int map = static_cast<int>(state.range(0));
    const bool drawn = state.range(1) != 0;
    double simulated = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        game.enter(map);
        placeTowers(20);
        const auto start = std::chrono::steady_clock::now();
        int frames = 0;
        while (GameManager::getInstance()->getState() == GameState::PLAYING && frames < 60 * 60 * 60) {
            if (drawn) {
                game.step();
            } else {
                game.simulate();
            }
            ++frames;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += static_cast<double>(frames) * FRAME;
        state.counters["won"] = GameManager::getInstance()->getState() == GameState::WIN ? 1 : 0;
        GameManager::getInstance()->clearMap();
    }
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["sim_s_per_wall_s"] = wall > 0.0 ? simulated / wall : 0.0;
}
// Second argument: 1 draws every frame as the game does (the HUD's snow included), 0 runs the
// simulation alone.
BENCHMARK(BM_WholeMapSimulated)
    ->Args({0, 1})
    ->Args({12, 1})
    ->Args({19, 1})
    ->Args({0, 0})
    ->Args({12, 0})
    ->Args({19, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
