// The running application: one per process, reached through getInstance() and never
// destroyed. It owns the view, the scheduler, the action manager and the input dispatcher,
// holds the running scene, and runs frames:
//   1. drain the main-thread queue (completions posted by worker threads),
//   2. step actions, 3. run per-frame updates and timers (skipped while the frame loop is
//   stopped), 4. walk the scene into the draw list and hand it to the backend.
// The backend (headless or SDL2) is set before the first frame and not owned.
#pragma once

#include <memory>
#include <string>

#include "action/ActionManager.h"
#include "app/ApplicationDelegate.h"
#include "app/Backend.h"
#include "app/Scheduler.h"
#include "app/View.h"
#include "core/Ref.h"
#include "event/InputDispatcher.h"
#include "render/DrawList.h"

namespace keel {

class Scene;

class Application {
public:
    static Application* getInstance();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // --- set-up ----------------------------------------------------------------------
    void setBackend(Backend* backend) { backend_ = backend; }
    Backend* getBackend() const { return backend_; }
    void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }
    ApplicationDelegate* getDelegate() const { return delegate_; }
    // Asks the delegate for surface attributes, opens the backend and calls onLaunched().
    // False when either fails.
    bool launch(const std::string& title, const Size& windowPixels);
    // The surface bits the delegate asked for at launch; a backend reads them in open().
    const SurfaceAttributes& getSurfaceAttributes() const { return surfaceAttributes_; }
    // Runs frames until quit(); returns the exit code. A real-time backend paces frames at the
    // animation interval; the headless one advances its clock by one interval a frame.
    int run();

    // --- scene -----------------------------------------------------------------------
    // Replaces the running scene (the old one exits and is cleaned up).
    void runWithScene(Ref<Scene> scene);
    Scene* getRunningScene() const { return scene_.get(); }

    // --- frames ----------------------------------------------------------------------
    // Steps one frame of dt seconds (the headless backend's way to drive the app). A negative,
    // infinite or NaN dt steps a frame of no time.
    void stepFrame(float dt);
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }
    // Stops and restarts the frame loop: while stopped, frames neither update nor draw, but
    // the main-thread queue still drains and events still arrive.
    void stopAnimation();
    void startAnimation();
    bool isAnimationRunning() const { return animationRunning_; }
    uint64_t getFrameCount() const { return frameCount_; }
    // Seconds of game time stepped so far.
    double getTotalTime() const { return totalTime_; }
    const DrawList& getLastDrawList() const { return drawList_; }

    // --- lifecycle events from the backend -------------------------------------------
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return inBackground_; }
    // The window changed size (pixels): the view follows (a 0 × 0 size of a minimised window
    // is ignored), the running scene is resized to the new visible area, then the resize
    // callback re-lays out the game.
    void resizeWindow(const Size& pixels);
    void setResizeCallback(std::function<void()> callback) { resizeCallback_ = std::move(callback); }

    // Ends run() after the current frame with the exit code.
    void quit(int exitCode = 0);
    bool isQuitRequested() const { return quitRequested_; }
    int getExitCode() const { return exitCode_; }

    // --- services --------------------------------------------------------------------
    View& getView() { return view_; }
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    InputDispatcher& getInputDispatcher() { return inputDispatcher_; }

    // Clears scene, schedules, actions, listeners and flags and starts the seed sequence over;
    // for tests that boot again in one process. The backend and delegate are forgotten.
    void reset();

private:
    Application() = default;
    ~Application() = default;

    View view_;
    Scheduler scheduler_;
    ActionManager actionManager_;
    InputDispatcher inputDispatcher_;
    DrawList drawList_;
    Ref<Scene> scene_;
    Backend* backend_ = nullptr;               // not owned
    ApplicationDelegate* delegate_ = nullptr;  // not owned
    std::function<void()> resizeCallback_;
    SurfaceAttributes surfaceAttributes_;
    double animationInterval_ = 1.0 / 60.0;
    bool animationRunning_ = true;
    bool inBackground_ = false;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    uint64_t frameCount_ = 0;
    double totalTime_ = 0.0;
};

}  // namespace keel
