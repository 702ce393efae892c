// The no-window backend: frames are stepped by the caller with a chosen dt, nothing is
// shown, and the clock is the stepped time. Tests, tools and `halyard --headless` use it.
// The last presented draw list stays available (Application::getLastDrawList) so a frame
// can be captured off-screen.
#pragma once

#include <string>

#include "app/Backend.h"
#include "render/Image.h"

namespace keel {

class HeadlessBackend : public Backend {
public:
    bool open(const std::string& title, const Size& windowPixels) override;
    void pollEvents(Application& app) override;
    void present(const DrawList& list, Application& app) override;
    double now() const override { return clock_; }
    bool isRealTime() const override { return false; }
    bool drawsPixels() const override { return false; }

    // Advances the clock (the Application's run() loop reads it).
    void advance(double seconds) { clock_ += seconds; }
    size_t getPresentedFrames() const { return presented_; }

    // The last presented frame drawn off-screen by SDL's software renderer (see
    // OffscreenCapture), and the same saved as a PNG file.
    Image captureFrame(Application& app) const;
    bool saveFrame(Application& app, const std::string& path) const;

private:
    double clock_ = 0.0;
    size_t presented_ = 0;
};

}  // namespace keel
