#include "app/Application.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "core/Log.h"
#include "core/Rect.h"
#include "core/SeedSequence.h"
#include "scene/Scene.h"

namespace keel {

Application* Application::getInstance()
{
    // Never destroyed: nodes released at exit still reach the scheduler and dispatcher.
    static Application* instance = new Application();
    return instance;
}

bool Application::launch(const std::string& title, const Size& windowPixels)
{
    if (delegate_ == nullptr) {
        log("Application: no delegate to launch");
        return false;
    }
    surfaceAttributes_ = SurfaceAttributes();
    delegate_->onSurfaceAttributes(surfaceAttributes_);
    view_.setTitle(title);
    view_.setFrameSize(windowPixels);
    if (backend_ == nullptr || !backend_->open(title, windowPixels)) {
        log("Application: could not open the window");
        return false;
    }
    if (!delegate_->onLaunched()) {
        log("Application: the delegate did not finish launching");
        return false;
    }
    return true;
}

int Application::run()
{
    if (backend_ == nullptr) {
        log("Application: run() without a backend");
        return 1;
    }
    double last = backend_->now();
    // The first frame is drawn at once: nothing is on the screen yet to wait for.
    bool first = true;
    while (!quitRequested_) {
        backend_->pollEvents(*this);
        if (quitRequested_) {
            break;
        }
        double now = backend_->now();
        double dt = now - last;
        if (backend_->isRealTime() && dt < animationInterval_ && !first) {
            // Wait out the rest of the interval, then step with the time that really passed
            // (not skipping the frame: a clock a hair short of the interval would drop it).
            std::this_thread::sleep_for(std::chrono::duration<double>(animationInterval_ - dt));
            now = backend_->now();
            dt = now - last;
        }
        last = now;
        first = false;
        // A stall (debugger, background) must not fling everything across the map.
        if (dt > 0.25) {
            dt = animationInterval_;
        }
        stepFrame(static_cast<float>(dt));
    }
    backend_->close();
    return exitCode_;
}

void Application::runWithScene(Ref<Scene> scene)
{
    if (scene_ == scene) {
        return;
    }
    if (scene_) {
        if (scene_->isRunning()) {
            scene_->onExit();
        }
        scene_->cleanup();
    }
    scene_ = std::move(scene);
    if (scene_) {
        scene_->onEnter();
    }
}

void Application::stepFrame(float dt)
{
    // A clock that went backwards (or a broken one) must not run time in reverse.
    if (!(dt >= 0.0F) || std::isinf(dt)) {
        dt = 0.0F;
    }
    scheduler_.drainMainThreadQueue();
    if (animationRunning_) {
        actionManager_.update(dt);
        scheduler_.update(dt);
        totalTime_ += dt;
        ++frameCount_;
        drawList_.clear();
        // What lies wholly outside the window never reaches the renderer.
        const Size frame = view_.getFrameSize();
        const float scale = view_.getScale();
        const bool drawn = backend_ != nullptr && backend_->drawsPixels();
        drawList_.setView(drawn && scale > 0.0F && frame.width > 0.0F && frame.height > 0.0F
                              ? Rect(0.0F, 0.0F, frame.width / scale, frame.height / scale)
                              : Rect());
        if (scene_) {
            scene_->visit(drawList_, AffineTransform::identity(), 255, Rgb::white());
        }
        if (backend_ != nullptr) {
            backend_->present(drawList_, *this);
        }
    }
}

void Application::setAnimationInterval(double seconds)
{
    if (seconds > 0.0) {
        animationInterval_ = seconds;
    }
}

void Application::stopAnimation()
{
    animationRunning_ = false;
}

void Application::startAnimation()
{
    animationRunning_ = true;
}

void Application::enterBackground()
{
    if (inBackground_) {
        return;
    }
    inBackground_ = true;
    inputDispatcher_.cancelAllTouches();
    if (delegate_ != nullptr) {
        delegate_->onEnterBackground();
    }
}

void Application::enterForeground()
{
    if (!inBackground_) {
        return;
    }
    inBackground_ = false;
    if (delegate_ != nullptr) {
        delegate_->onEnterForeground();
    }
}

void Application::resizeWindow(const Size& pixels)
{
    if (pixels.width <= 0.0F || pixels.height <= 0.0F) {
        return;  // minimised: nothing to lay out until a real size comes back
    }
    view_.setFrameSize(pixels);
    // The scene always spans the visible area; what lies on it is re-laid out by the callback.
    if (scene_) {
        scene_->setContentSize(view_.getVisibleSize());
    }
    if (resizeCallback_) {
        resizeCallback_();
    }
}

void Application::quit(int exitCode)
{
    quitRequested_ = true;
    exitCode_ = exitCode;
}

void Application::reset()
{
    if (scene_) {
        if (scene_->isRunning()) {
            scene_->onExit();
        }
        scene_->cleanup();
        scene_ = nullptr;
    }
    actionManager_.removeAllActions();
    scheduler_.unscheduleAll();
    scheduler_.update(0.0F);  // compacts what was removed
    // Work posted for the old scene must not run against the next one.
    scheduler_.discardMainThreadQueue();
    inputDispatcher_.removeAllListeners();
    drawList_.clear();
    backend_ = nullptr;
    delegate_ = nullptr;
    resizeCallback_ = nullptr;
    view_ = View();
    surfaceAttributes_ = SurfaceAttributes();
    animationInterval_ = 1.0 / 60.0;
    animationRunning_ = true;
    inBackground_ = false;
    quitRequested_ = false;
    exitCode_ = 0;
    frameCount_ = 0;
    totalTime_ = 0.0;
    restartSeeds();  // a fresh boot gets the seeds a first boot gets
}

}  // namespace keel
