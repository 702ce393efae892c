// What the Application needs from a platform: a window (or none), its events, the
// presentation of each frame's draw list, and a clock. The headless backend steps frames
// on demand; the SDL2 backend runs a real window.
#pragma once

#include <string>

#include "core/Size.h"

namespace keel {

class Application;
class DrawList;
class Texture;

class Backend {
public:
    virtual ~Backend() = default;

    // Opens the window (or pretends to); false when that is impossible.
    virtual bool open(const std::string& title, const Size& windowPixels) = 0;
    virtual void close() {}
    // Translates pending platform events into calls on the application (touches, keys,
    // resizes, background/foreground, quit).
    virtual void pollEvents(Application& app) = 0;
    // Shows the frame.
    virtual void present(const DrawList& list, Application& app) = 0;
    // Seconds on a monotonic clock.
    virtual double now() const = 0;
    // Whether frames are paced by real time (a window) or stepped by the caller (headless).
    virtual bool isRealTime() const = 0;
    // Whether frames become pixels: then shapes wholly outside the window are left out of the
    // draw list. A headless backend keeps every shape (its list is what is looked at).
    virtual bool drawsPixels() const { return true; }
    // Makes a picture ready to draw (uploads it) ahead of the frame that first shows it; the
    // texture cache calls it for each picture loaded in the background as it arrives.
    virtual void prepareTexture(Texture* /*texture*/) {}
};

}  // namespace keel
