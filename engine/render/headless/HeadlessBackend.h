// The no-window backend: frames are stepped by the caller with a chosen dt, nothing is
// shown, and the clock is the stepped time. Tests, tools and `halyard --headless` use it.
// The last presented draw list stays available (Application::getLastDrawList) so a frame
// can be captured off-screen.
#pragma once

#include "app/Backend.h"

namespace keel {

class HeadlessBackend : public Backend {
public:
    bool open(const std::string& title, const Size& windowPixels) override;
    void pollEvents(Application& app) override;
    void present(const DrawList& list, Application& app) override;
    double now() const override { return clock_; }
    bool isRealTime() const override { return false; }

    // Advances the clock (the Application's run() loop reads it).
    void advance(double seconds) { clock_ += seconds; }
    size_t getPresentedFrames() const { return presented_; }

private:
    double clock_ = 0.0;
    size_t presented_ = 0;
};

}  // namespace keel
