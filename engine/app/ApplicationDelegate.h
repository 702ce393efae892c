// The game's side of the application: called at launch and when the app goes to the
// background or returns.
#pragma once

namespace keel {

// Bits of the drawing surface, requested before the window exists.
struct SurfaceAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
};

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Before the window exists: adjust the surface attributes.
    virtual void onSurfaceAttributes(SurfaceAttributes& /*attributes*/) {}
    // Launching finished: set up the view and run the first scene. False ends the app.
    virtual bool onLaunched() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
};

}  // namespace keel
