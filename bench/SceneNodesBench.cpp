// Costs of Keel's visible nodes on the main thread: walking sprites into the draw list,
// laying out label text, stepping and drawing particles, reading a sheet's frames.
#include <string>

#include <benchmark/benchmark.h>

#include "core/Log.h"
#include "render/DrawList.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

namespace {

// Feeds the scene classes with textures, fonts and sheets made in memory, so that no asset file
// has to be found. Each benchmark builds its nodes before the timed loop and then repeats one
// frame's work or one change. The two that draw clear and refill a single draw list, so its
// contents do not pile up from frame to frame. Textures come from one helper that fills four bytes
// per pixel with 255, which is opaque white.
keel::Ref<keel::Texture> whiteTexture(int w, int h)
{
    keel::Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4U, 255);
    return keel::Texture::create(image);
}

// N sprites of one sheet, moved, scaled and rotated, walked into the draw list once a frame.
void BM_SpriteWalk(benchmark::State& state)
{
    keel::Ref<keel::Texture> sheet = whiteTexture(256, 256);
    keel::Ref<keel::Scene> scene = keel::Scene::create();
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        // The source rectangle cycles through eight 32-pixel cells along the sheet's top edge: i =
        // 7 starts at x = 224 and ends exactly at the sheet's width of 256. All the sprites share
        // that one texture.
        auto sprite = keel::Sprite::createWithTexture(sheet, keel::Rect(static_cast<float>(i % 8) * 32, 0, 32, 32));
        sprite->setPosition(static_cast<float>(i % 1280), static_cast<float>(i % 720));
        sprite->setRotation(static_cast<float>(i % 360));
        sprite->setOpacity(200);
        scene->addChild(sprite);
    }
    keel::DrawList list;
    for (auto _ : state) {
        list.clear();
        // The walk starts from neutral values: no transform, full opacity and a white tint.
        scene->visit(list, keel::AffineTransform::identity(), 255, keel::Rgb::white());
        benchmark::DoNotOptimize(list.getVertices().data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpriteWalk)->Arg(1000)->Arg(10000);

// A HUD-sized text laid out again (the label re-lays out on every change of its text).
void BM_LabelLayout(benchmark::State& state)
{
    std::string font = "common lineHeight=20 base=16 pages=1\npage id=0 file=\"f.png\"\n";
    // Describes the 95 printable ASCII characters, each in a 16-pixel cell placed by its code. 'A'
    // is 65, so it sits at x = (65 % 16) * 16 = 16 and y = (65 / 16) * 16 = 64.
    for (int c = 32; c < 127; ++c) {
        font += "char id=" + std::to_string(c) + " x=" + std::to_string((c % 16) * 16) +
                " y=" + std::to_string((c / 16) * 16) + " width=12 height=16 xoffset=1 yoffset=2 xadvance=13 page=0\n";
    }
    keel::Ref<keel::BitmapFont> bitmapFont = keel::BitmapFont::parse(font, "bench.fnt");
    // The page's texture is supplied here by hand; f.png is only a name in the font text.
    bitmapFont->setPageTexture(0, whiteTexture(256, 256));
    keel::Ref<keel::Label> label = keel::Label::create();
    label->setBitmapFont(bitmapFont);
    // Each text has 101 characters that advance 13 units, about 1313 in a row, so this width
    // forces it onto several lines.
    label->setMaxLineWidth(400.0F);
    const std::string texts[2] = {
        "Wave 12 of 20 - Money 1250 - Health 17. Drag a tower onto free ground to build it; tap it to upgrade.",
        "Wave 13 of 20 - Money 1175 - Health 16. Drag a tower onto free ground to build it; tap it to upgrade."};
    int flip = 0;
    for (auto _ : state) {
        // The two texts have the same length and differ only in their digits, so every pass is a
        // real change of text with an equal amount of layout.
        label->setString(texts[flip]);
        flip ^= 1;
        benchmark::DoNotOptimize(label->getGlyphQuadCount());
    }
}
BENCHMARK(BM_LabelLayout);

// One frame of a full emitter: every particle stepped and drawn.
void BM_ParticleFrame(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    keel::Ref<keel::ParticleSystem> system = keel::ParticleSystem::createWithCapacity(count);
    system->setLife(2.0F, 0.5F);
    // Ten times the capacity per second keeps the emitter full: for 200 particles that is 2000 a
    // second, while a life of about 2 s frees only some 100 places a second.
    system->setEmissionRate(static_cast<float>(count) * 10.0F);
    system->setSpeed(80.0F, 20.0F);
    system->setAngle(90.0F, 30.0F);
    system->setGravity(keel::Vec2(0, -50));
    system->setEndSize(2.0F);
    system->setEndSpin(180.0F);
    system->setTexture(whiteTexture(16, 16));
    // Thirty steps make half a second, in which 2000 a second offers 1000 particles to 200 places,
    // so the timed frames start with a full system.
    for (int i = 0; i < 30; ++i) {
        system->update(1.0F / 60.0F);  // fill it
    }
    keel::DrawList list;
    for (auto _ : state) {
        system->update(1.0F / 60.0F);
        list.clear();
        system->draw(list, keel::AffineTransform::identity());
        benchmark::DoNotOptimize(list.getVertices().data());
    }
    // Reports the count after the last frame, which shows how full the system was during the
    // measurement.
    state.counters["live"] = system->getParticleCount();
}
BENCHMARK(BM_ParticleFrame)->Arg(200)->Arg(2000);

// Adding (and removing) a sheet of 500 frames already read into a dictionary.
void BM_SheetFrames(benchmark::State& state)
{
    keel::Ref<keel::Texture> sheet = whiteTexture(2048, 2048);
    keel::ValueMap frames;
    for (int i = 0; i < 500; ++i) {
        keel::ValueMap entry;
        // Frames of 48 pixels stand 50 apart in rows of 40: i = 41 lands at (50, 50), and the
        // last, i = 499, at (950, 600), well inside the 2048-pixel sheet.
        const int x = (i % 40) * 50;
        const int y = (i / 40) * 50;
        entry["frame"] = keel::Value("{{" + std::to_string(x) + "," + std::to_string(y) + "},{48,48}}");
        entry["offset"] = keel::Value("{0,0}");
        // Every third frame is marked as rotated, so both kinds are read.
        entry["rotated"] = keel::Value(i % 3 == 0);
        entry["sourceSize"] = keel::Value("{48,48}");
        frames["frame_" + std::to_string(i) + ".png"] = keel::Value(entry);
    }
    keel::ValueMap dict;
    dict["frames"] = keel::Value(frames);
    keel::SpriteFrameCache* cache = keel::SpriteFrameCache::getInstance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache->addSpriteFramesWithDictionary(dict, sheet, "bench.plist"));
        // The cache is a shared instance, so the sheet is removed under the name it was added
        // with; each pass then adds it afresh, and the time covers the pair.
        cache->removeSheet("bench.plist");
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_SheetFrames);

}  // namespace

int main(int argc, char** argv)
{
    // The echo has to be off before any benchmark runs, which is why this program has its own
    // main() and not the library's macro.
    keel::setLogEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
