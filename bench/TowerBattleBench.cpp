// A busy battle: 60 towers, ten of each kind at their last level, firing into 300 enemies that
// never die, so bullets, shells, rockets, lightning chains and streams are always under way.
//   BM_BattleFrame           one whole frame as the game runs it (main-thread queue, actions,
//                            the game's frame, the scene walk into the draw list)
//   BM_BattleLogic           the same without the scene walk: actions and the scheduled updates
//                            (the battle manager, every enemy and tower, the particles)
//   BM_BattleParticlesSoftware  the particle effects of such frames alone, drawn by SDL's
//                            software renderer onto a 1280 × 720 surface in the off-screen
//                            captures' format (0) or a window surface's (1)
//   BM_BattleFrameSoftware   the whole frames' drawing on that renderer, for scale
// The game boots headless on the generated content, as the tests do, with silent audio.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "AppDelegate.h"
#include "Battle/ElectricityTower.h"
#include "Battle/ObjectManager.h"
#include "BenchGame.h"
#include "GUI/GUIManager.h"
#include "Game/GameManager.h"
#include "Halyard/HLayerMgr.h"
#include "Platform/CrossPlatform.h"
#include "app/Application.h"
#include "io/Files.h"
#include "render/DrawList.h"
#include "render/headless/HeadlessBackend.h"
#include "render/sdl/SdlRenderer.h"
#include "scene/ParticleSystem.h"

#ifndef HALYARD_BENCH_RESOURCES
#define HALYARD_BENCH_RESOURCES "build/Resources"
#endif

namespace {

constexpr float FRAME = 1.0F / 60.0F;
constexpr int MAP = 0;
constexpr int TOWER_COLUMNS = 10;
constexpr int TOWER_ROWS = 6;
constexpr int ENEMY_COLUMNS = 20;
constexpr int ENEMY_ROWS = 15;
constexpr int ENEMY_KINDS = 12;

// The booted game with the battle under way; made once, for every benchmark of the program.
class BusyBattle {
public:
    static BusyBattle& get()
    {
        static auto* battle = new BusyBattle();
        return *battle;
    }

    bool ready() const { return ready_; }

    void step()
    {
        backend_.advance(FRAME);
        keel::Application::getInstance()->stepFrame(FRAME);
    }

    // What is under way, for the counters.
    static size_t projectiles() { return count<HImage>(HLayerMgr::getInstance()->getLayer(4)); }
    static size_t effects()
    {
        size_t n = 0;
        walkParticles(keel::Application::getInstance()->getRunningScene(), [&n](keel::ParticleSystem*) { ++n; });
        return n;
    }
    static size_t chainLinks()
    {
        size_t n = 0;
        for (const keel::Ref<Tower>& tower : ObjectManager::getInstance()->listTower) {
            if (auto* electricity = dynamic_cast<ElectricityTower*>(tower.get())) {
                n += electricity->listLightning.size();
            }
        }
        return n;
    }

    // The particle effects that the frame shows, drawn alone into a list.
    static keel::DrawList particleDrawing()
    {
        keel::DrawList list;
        walkParticles(keel::Application::getInstance()->getRunningScene(), [&list](keel::ParticleSystem* effect) {
            effect->visit(list, effect->getParent()->getNodeToWorldTransform(), 255, keel::Rgb::white());
        });
        return list;
    }

private:
    BusyBattle()
    {
        keel::Files::getInstance()->reset();
        keel::Application* app = keel::Application::getInstance();
        app->reset();
        bench::prepareGame("bench");
        app->setBackend(&backend_);
        app->getView().setFrameSize(keel::Size(1280, 720));
        app->getView().setDesignResolutionSize(1280.0F, 720.0F, keel::ResolutionPolicy::FIXED_WIDTH);
        backend_.open("bench", keel::Size(1280, 720));
        app->setDelegate(&delegate_);
        if (!delegate_.onLaunched()) {
            return;
        }
        bench::waitForWorldMap([this] { step(); }, 10000);
        CrossPlatform::setBoolForKey("InfoTower" + std::to_string(MAP), false);
        CrossPlatform::setBoolForKey("CanShowMoneyHealthTutorial", false);
        GameManager* game = GameManager::getInstance();
        game->enterMap(MAP);
        game->setState(GameState::PLAYING);
        ObjectManager* objects = ObjectManager::getInstance();
        objects->timeStartWave = 1e9F;  // the map's own waves wait
        if (!objects->dataMap || objects->dataMap->getListPath().empty()) {
            return;
        }
        for (int row = 0; row < TOWER_ROWS; ++row) {
            for (int column = 0; column < TOWER_COLUMNS; ++column) {
                const int kind = (row * TOWER_COLUMNS + column) % 6;
                const keel::Vec2 at(80.0F + 124.0F * static_cast<float>(column),
                                    120.0F + 150.0F * static_cast<float>(row));
                if (objects->createTower(kind, 4, at) == nullptr) {
                    return;
                }
            }
        }
        DataPath* path = objects->dataMap->getListPath().front();
        for (int row = 0; row < ENEMY_ROWS; ++row) {
            for (int column = 0; column < ENEMY_COLUMNS; ++column) {
                Enemy* enemy = objects->createEnemy((row * ENEMY_COLUMNS + column) % ENEMY_KINDS, path);
                if (enemy == nullptr) {
                    return;
                }
                enemy->setPosition(80.0F + 52.0F * static_cast<float>(column), 80.0F + 40.0F * static_cast<float>(row));
                enemy->setHealth(1e12F);  // never dies: the battle stays this busy
            }
        }
        // Builds complete (3 s of battle time at most), every kind fires, the first effects run out.
        for (int frame = 0; frame < 8 * 60; ++frame) {
            step();
        }
        ready_ = objects->listTower.size() == 60 && objects->listEnemy.size() == 300;
    }

    template <class T>
    static size_t count(const keel::Node* node)
    {
        size_t n = 0;
        for (const keel::Ref<keel::Node>& child : node->getChildren()) {
            n += dynamic_cast<const T*>(child.get()) != nullptr ? 1 : 0;
        }
        return n;
    }

    // Every particle effect that is shown (itself and its ancestors visible).
    template <class Visit>
    static void walkParticles(keel::Node* node, const Visit& visit)
    {
        if (node == nullptr || !node->isVisible()) {
            return;
        }
        if (auto* effect = dynamic_cast<keel::ParticleSystem*>(node)) {
            visit(effect);
            return;
        }
        for (const keel::Ref<keel::Node>& child : node->getChildren()) {
            walkParticles(child.get(), visit);
        }
    }

    keel::HeadlessBackend backend_;
    AppDelegate delegate_;
    bool ready_ = false;
};

void countersOf(benchmark::State& state)
{
    state.counters["projectiles"] = static_cast<double>(BusyBattle::projectiles());
    state.counters["effects"] = static_cast<double>(BusyBattle::effects());
    state.counters["chainLinks"] = static_cast<double>(BusyBattle::chainLinks());
    state.counters["triangles"] =
        static_cast<double>(keel::Application::getInstance()->getLastDrawList().getTriangleCount());
}

void BM_BattleFrame(benchmark::State& state)
{
    BusyBattle& battle = BusyBattle::get();
    if (!battle.ready()) {
        state.SkipWithError("the battle could not be set up (generated content missing?)");
        return;
    }
    for (auto _ : state) {
        battle.step();
    }
    countersOf(state);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);

void BM_BattleLogic(benchmark::State& state)
{
    BusyBattle& battle = BusyBattle::get();
    if (!battle.ready()) {
        state.SkipWithError("the battle could not be set up (generated content missing?)");
        return;
    }
    keel::Application* app = keel::Application::getInstance();
    for (auto _ : state) {
        app->getActionManager().update(FRAME);
        app->getScheduler().update(FRAME);
    }
    countersOf(state);
}
BENCHMARK(BM_BattleLogic)->Unit(benchmark::kMillisecond);

// SDL's software renderer drawing into an off-screen 1280 × 720 surface.
class SoftwareTarget {
public:
    explicit SoftwareTarget(uint32_t format)
    {
        keel::SdlRenderer::enableBatching();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, format);
        renderer_ = surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (renderer_ != nullptr) {
            submit_ = std::make_unique<keel::SdlRenderer>(renderer_, true, format);
        }
    }
    ~SoftwareTarget()
    {
        submit_.reset();
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
        }
        SDL_FreeSurface(surface_);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    bool ready() const { return submit_ != nullptr; }
    // Clears the surface, draws the list and flushes, so the cost is paid now.
    void draw(const keel::DrawList& list)
    {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        submit_->submit(list, 1.0F, 720.0F);
        SDL_RenderFlush(renderer_);
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<keel::SdlRenderer> submit_;
};

// The area the list's quads cover, in pixels at the design size (particle quads only: each is
// four vertices of its own).
double filledArea(const keel::DrawList& list)
{
    double area = 0.0;
    const auto& v = list.getVertices();
    for (size_t i = 0; i + 4 <= v.size(); i += 4) {
        area += static_cast<double>(v[i].position.distance(v[i + 1].position)) *
                static_cast<double>(v[i].position.distance(v[i + 2].position));
    }
    return area;
}

// Each iteration: a battle frame (not timed), then its drawing, or its particle effects' alone,
// on the software renderer (timed). Counters are averages per frame.
void drawFramesOnSoftware(benchmark::State& state, bool particlesOnly)
{
    BusyBattle& battle = BusyBattle::get();
    if (!battle.ready()) {
        state.SkipWithError("the battle could not be set up (generated content missing?)");
        return;
    }
    // 0: the off-screen captures' format; 1: the usual format of a window's surface.
    SoftwareTarget target(state.range(0) == 0 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB888);
    if (!target.ready()) {
        state.SkipWithError("no software renderer");
        return;
    }
    double quads = 0.0;
    double effects = 0.0;
    double area = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        battle.step();
        const keel::DrawList list =
            particlesOnly ? BusyBattle::particleDrawing() : keel::Application::getInstance()->getLastDrawList();
        quads += static_cast<double>(list.getTriangleCount()) / 2.0;
        if (particlesOnly) {
            area += filledArea(list);
        }
        effects += static_cast<double>(BusyBattle::effects());
        state.ResumeTiming();
        target.draw(list);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["quads"] = quads / frames;
    state.counters["effects"] = effects / frames;
    if (particlesOnly) {
        state.counters["pixels"] = area / frames;  // the particles' area: what the renderer fills
    }
}

void BM_BattleParticlesSoftware(benchmark::State& state)
{
    drawFramesOnSoftware(state, true);
}
BENCHMARK(BM_BattleParticlesSoftware)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Arg(0)->Arg(1);

void BM_BattleFrameSoftware(benchmark::State& state)
{
    drawFramesOnSoftware(state, false);
}
BENCHMARK(BM_BattleFrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
