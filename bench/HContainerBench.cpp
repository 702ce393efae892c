// What a touch costs a screen's container: the walk over its components when nothing is hit
// (every image and sheet animation is tested, the worst case of the routing) and a full press
// and release of a button with the press effect (hit test, two scale effects, the call-back).
// Screens hold a few dozen components; the battlefield's towers are containers of a few each.
#include <benchmark/benchmark.h>

#include "Halyard/HContainer.h"
#include "app/Application.h"
#include "core/Log.h"
#include "event/Touch.h"
#include "render/Texture.h"

namespace {

keel::Ref<keel::Texture> whiteTexture(int w, int h)
{
    keel::Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4U, 255);
    return keel::Texture::create(image);
}

// A container of `count` 40 × 40 images in a grid and as many sheet animations beside them.
keel::Ref<HContainer> filledContainer(int count, keel::Texture* texture)
{
    keel::Ref<HContainer> container = HContainer::create();
    for (int i = 0; i < count; ++i) {
        keel::Ref<HImage> image = HImage::create();
        image->initWithTexture(texture);
        image->tag = i;
        image->setPosition(static_cast<float>(40 + (i % 20) * 50), static_cast<float>(40 + (i / 20) * 50));
        container->addImage(image);
        HSheetAnimation* sheet = container->addSheetAnimation("", 0, 0.1F, i);
        sheet->setPosition(image->getPosition());
    }
    return container;
}

void BM_ContainerTouchMiss(benchmark::State& state)
{
    keel::setLogEcho(false);
    keel::Ref<keel::Texture> texture = whiteTexture(40, 40);
    keel::Ref<HContainer> container = filledContainer(static_cast<int>(state.range(0)), texture);
    keel::Ref<keel::Touch> touch = keel::makeObject<keel::Touch>();
    touch->begin(0, keel::Vec2(5000, 5000), keel::Vec2());
    for (auto _ : state) {
        benchmark::DoNotOptimize(container->onTouchBegan(touch));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ContainerTouchMiss)->Arg(10)->Arg(100)->Arg(1000);

void BM_ContainerButtonPress(benchmark::State& state)
{
    keel::setLogEcho(false);
    keel::Ref<keel::Texture> texture = whiteTexture(40, 40);
    keel::Ref<HContainer> container = filledContainer(static_cast<int>(state.range(0)), texture);
    // The first image added is the last one tested.
    HImage* button = container->getImages().front();
    button->pressEffect = true;
    keel::Ref<keel::Touch> touch = keel::makeObject<keel::Touch>();
    touch->begin(0, button->getPosition(), keel::Vec2());
    for (auto _ : state) {
        container->onTouchBegan(touch);
        container->onTouchEnded(touch);
        button->stopAllActions();  // the next press starts from rest, not mid-bounce
    }
}
BENCHMARK(BM_ContainerButtonPress)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
