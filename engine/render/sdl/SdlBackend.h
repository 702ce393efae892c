// The desktop window: an SDL2 window and renderer that show each frame's DrawList, and the
// translation of SDL's events into the application's (one switch, in translate()):
//   - the window's size in pixels drives the view (fixed width) and Application::resizeWindow;
//   - the left mouse button is the single touch, id 0; real touch fingers get ids 1, 2, ...
//     (SDL's mouse events synthesised from touches are ignored, so nothing arrives twice);
//   - Escape and the Android back key are key code 6 (BACK); other keys map to KeyCode;
//   - F11 and Alt+Enter toggle desktop full screen, and that Enter is not passed on;
//   - the wheel goes to the dispatcher's wheel handlers at the cursor, flipped wheels turned
//     back and precise (trackpad) deltas kept;
//   - focus loss or minimising enters the background, focus or restoring returns;
//   - closing the window quits; lost textures (render target or device reset) are uploaded
//     again on their next use.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <SDL.h>

#include "app/Backend.h"
#include "render/sdl/SdlRenderer.h"

namespace keel {

class SdlBackend : public Backend {
public:
    SdlBackend() = default;
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool open(const std::string& title, const Size& windowPixels) override;
    void close() override;
    void pollEvents(Application& app) override;
    void present(const DrawList& list, Application& app) override;
    double now() const override;
    bool isRealTime() const override { return true; }
    void prepareTexture(Texture* texture) override;

    // One event into application calls; pollEvents runs every pending event through it.
    void translate(const SDL_Event& event, Application& app);

    void toggleFullscreen();
    bool isFullscreen() const;
    SDL_Window* getWindow() const { return window_; }
    SdlRenderer* getRenderer() const { return renderer_.get(); }

private:
    int touchIdFor(SDL_FingerID finger, bool create);
    void dispatchFinger(const SDL_TouchFingerEvent& finger, int phase, Application& app);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool mouseDown_ = false;
    std::unordered_map<SDL_FingerID, int> fingers_;
    int nextFingerId_ = 1;
    bool videoStarted_ = false;
};

}  // namespace keel
