#include "HeadlessApp.h"

#include <algorithm>
#include <memory>

#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "io/Files.h"
#include "io/KeyValueStore.h"
#include "render/TextureCache.h"
#include "scene/SpriteFrameCache.h"

namespace keel::test {

HeadlessApp::HeadlessApp(int windowWidth, int windowHeight, const std::string& resources)
{
    Files* files = Files::getInstance();
    files->reset();
    files->setWritableDir(writable_.path());
    if (!resources.empty()) {
        useResources(resources);
    }
    Application* application = Application::getInstance();
    application->reset();
    application->setBackend(&backend_);
    application->getView().setFrameSize(Size(static_cast<float>(windowWidth), static_cast<float>(windowHeight)));
    application->getView().setDesignResolutionSize(1280.0F, 720.0F, ResolutionPolicy::FIXED_WIDTH);
    backend_.open("test", application->getView().getFrameSize());
    scene_ = Scene::create();
    application->runWithScene(scene_);
    audio_ = AudioEngine::getInstance()->useRecordingBackend();
}

HeadlessApp::~HeadlessApp()
{
    scene_ = nullptr;
    // Pictures and frames loaded for this fixture are not the next one's; the loads still on the
    // worker finish first, and the reset of the application drops their completions.
    SpriteFrameCache::getInstance()->removeAllFrames();
    TextureCache::getInstance()->reset();
    Application::getInstance()->reset();
    KeyValueStore::closeInstance();  // it lives in the temporary writable directory
    // Silent rather than none: sound made after the fixture must not open a real device.
    AudioEngine::getInstance()->setBackend(std::make_unique<NullAudioBackend>());
    Files::getInstance()->reset();
}

void HeadlessApp::useResources(const std::string& dir)
{
    Files::getInstance()->setSearchPaths({dir});
}

void HeadlessApp::step(int frames, float dt)
{
    for (int i = 0; i < frames; ++i) {
        // Every background picture asked for before this frame is decoded by now, so its
        // completion arrives in this frame: what a test sees never hangs on how busy the machine is.
        TextureCache::getInstance()->waitForWorker();
        backend_.advance(dt);
        app().stepFrame(dt);
    }
}

void HeadlessApp::advance(float seconds, float dt)
{
    float left = seconds;
    while (left > 1e-6F) {
        const float d = std::min(dt, left);
        step(1, d);
        left -= d;
    }
}

void HeadlessApp::touch(InputDispatcher::TouchPhase phase, const Vec2& pixel, int id)
{
    const Vec2 world = app().getView().convertToDesign(pixel);
    app().getInputDispatcher().dispatchTouch(phase, id, world, pixel);
}

void HeadlessApp::touchDown(const Vec2& pixel, int id)
{
    touch(InputDispatcher::TouchPhase::BEGAN, pixel, id);
}
void HeadlessApp::touchMove(const Vec2& pixel, int id)
{
    touch(InputDispatcher::TouchPhase::MOVED, pixel, id);
}
void HeadlessApp::touchUp(const Vec2& pixel, int id)
{
    touch(InputDispatcher::TouchPhase::ENDED, pixel, id);
}
void HeadlessApp::touchCancel(const Vec2& pixel, int id)
{
    touch(InputDispatcher::TouchPhase::CANCELLED, pixel, id);
}

void HeadlessApp::tap(const Vec2& pixel, int id)
{
    touchDown(pixel, id);
    touchUp(pixel, id);
}

Vec2 HeadlessApp::designToPixel(const Vec2& design) const
{
    return Application::getInstance()->getView().convertToPixels(design);
}

void HeadlessApp::keyPress(KeyCode code)
{
    app().getInputDispatcher().dispatchKey(code, true);
}
void HeadlessApp::keyRelease(KeyCode code)
{
    app().getInputDispatcher().dispatchKey(code, false);
}

}  // namespace keel::test
