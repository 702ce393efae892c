// One frame of a busy scene: 10,000 nodes, each running a move, stepped through the
// application the way the headless backend drives it (main-thread queue, actions,
// scheduler, scene walk into the draw list, present). Variants split the cost into the
// action step and the scene walk, and compare plain nodes with sprites that emit a quad.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "action/MoveBy.h"
#include "action/RepeatForever.h"
#include "action/Sequence.h"
#include "app/Application.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "render/headless/HeadlessBackend.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

using namespace keel;

constexpr float FRAME = 1.0F / 60.0F;

// Boots the headless application with a scene of `count` moving nodes; resets on exit.
class BusyScene {
public:
    BusyScene(int count, bool sprites)
    {
        Application* app = Application::getInstance();
        app->reset();
        app->setBackend(&backend_);
        app->getView().setFrameSize(Size(1280, 720));
        app->getView().setDesignResolutionSize(1280.0F, 720.0F, ResolutionPolicy::FIXED_WIDTH);
        backend_.open("bench", Size(1280, 720));
        scene_ = Scene::create();
        app->runWithScene(scene_);

        Image image;
        image.width = 4;
        image.height = 4;
        image.rgba.assign(4 * 4 * 4, 255);
        const Ref<Texture> texture = Texture::create(image);
        for (int i = 0; i < count; ++i) {
            Ref<Node> node = sprites ? Ref<Node>(Sprite::createWithTexture(texture)) : Node::create();
            node->setPosition(static_cast<float>(i % 128) * 10.0F, static_cast<float>(i / 128) * 9.0F);
            const float dx = static_cast<float>(i % 7) + 1.0F;
            node->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(1.0F, {dx, 5.0F}), MoveBy::create(1.0F, {-dx, -5.0F}))));
            scene_->addChild(node);
        }
        app->stepFrame(FRAME);  // sorts children and settles every action once
    }
    ~BusyScene()
    {
        scene_ = nullptr;
        Application::getInstance()->reset();
    }
    BusyScene(const BusyScene&) = delete;
    BusyScene& operator=(const BusyScene&) = delete;

    Scene* scene() const { return scene_.get(); }

private:
    HeadlessBackend backend_;
    Ref<Scene> scene_;
};

void BM_FrameOfMovingNodes(benchmark::State& state)
{
    BusyScene busy(static_cast<int>(state.range(0)), state.range(1) != 0);
    Application* app = Application::getInstance();
    for (auto _ : state) {
        app->stepFrame(FRAME);
    }
    state.counters["triangles"] = static_cast<double>(app->getLastDrawList().getTriangleCount());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfMovingNodes)
    ->ArgNames({"nodes", "sprites"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_ActionStepOnly(benchmark::State& state)
{
    BusyScene busy(static_cast<int>(state.range(0)), false);
    ActionManager& actions = Application::getInstance()->getActionManager();
    for (auto _ : state) {
        actions.update(FRAME);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ActionStepOnly)->ArgName("nodes")->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SceneWalkOnly(benchmark::State& state)
{
    BusyScene busy(static_cast<int>(state.range(0)), state.range(1) != 0);
    DrawList list;
    for (auto _ : state) {
        list.clear();
        // Moving nodes: every transform is dirty, as after an action step.
        for (const auto& child : busy.scene()->getChildren()) {
            child->setPositionX(child->getPositionX() + 0.001F);
        }
        busy.scene()->visit(list, AffineTransform::identity(), 255, Rgb::white());
        benchmark::DoNotOptimize(list.getTriangleCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SceneWalkOnly)
    ->ArgNames({"nodes", "sprites"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
