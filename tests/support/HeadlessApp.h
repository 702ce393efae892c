// Boots Keel without a window for a test: a window size in pixels, an empty running scene,
// frames stepped with a fixed dt, touches and keys injected at window pixels (y down, as a
// real window reports them), and the log lines captured. Files read content from the given
// resources folder (none by default) and write into a private temporary folder, never into
// the user's data directory. Sound goes to a recording audio backend (no device is opened), so
// tests can check what was played. The destructor resets the engine so the next fixture in the
// same process starts clean.
#pragma once

#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Application.h"
#include "audio/RecordingAudioBackend.h"
#include "core/Log.h"
#include "core/Vec2.h"
#include "event/KeyCode.h"
#include "render/Image.h"
#include "render/headless/HeadlessBackend.h"
#include "scene/Scene.h"

namespace keel::test {

class HeadlessApp {
public:
    static constexpr float FRAME = 1.0F / 60.0F;

    // Design resolution 1280 × 720, fixed width, unless changed afterwards.
    explicit HeadlessApp(int windowWidth = 1280, int windowHeight = 720, const std::string& resources = "");
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    Application& app() { return *Application::getInstance(); }
    Scene* scene() { return scene_.get(); }

    // Before each frame the texture cache's worker is waited for: a background load asked for
    // before a frame completes in it, however slow the machine.
    void step(int frames = 1, float dt = FRAME);
    // Steps frames of dt until `seconds` have passed (the last frame may be shorter).
    void advance(float seconds, float dt = FRAME);

    // Window pixels, y down.
    void touchDown(const Vec2& pixel, int id = 0);
    void touchMove(const Vec2& pixel, int id = 0);
    void touchUp(const Vec2& pixel, int id = 0);
    void touchCancel(const Vec2& pixel, int id = 0);
    void tap(const Vec2& pixel, int id = 0);
    // Design units (y up), for tests that think in the game's coordinates.
    Vec2 designToPixel(const Vec2& design) const;
    void tapDesign(const Vec2& design, int id = 0) { tap(designToPixel(design), id); }

    void keyPress(KeyCode code);
    void keyRelease(KeyCode code);

    // The last stepped frame drawn off-screen (software renderer), at the window size.
    Image capture() { return backend_.captureFrame(app()); }

    // Content is read from this folder alone (HALYARD_RESOURCES for the generated content,
    // HALYARD_TEST_FIXTURES or a TempDir for small ones).
    void useResources(const std::string& dir);
    // The writable directory of this run: a temporary folder removed with the fixture.
    const std::string& writableDir() const { return writable_.path(); }

    LogCapture& log() { return log_; }
    std::vector<std::string> logLines() const { return log_.lines(); }

    // What the audio engine was asked to play, stop, pause and resume since the fixture began.
    RecordingAudioBackend& audio() { return *audio_; }

private:
    void touch(InputDispatcher::TouchPhase phase, const Vec2& pixel, int id);

    LogCapture log_;
    TempDir writable_;
    HeadlessBackend backend_;
    Ref<Scene> scene_;
    RecordingAudioBackend* audio_ = nullptr;  // owned by the audio engine
};

}  // namespace keel::test
