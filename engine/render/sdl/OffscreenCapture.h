// Draws a frame without a display: SDL's software renderer into an RGBA surface in memory,
// read back as an Image (rows top to bottom). Needs no window, no video
// driver and no X server, so tests and tools capture screens anywhere. Touches no engine
// state; the draw list's textures must be alive while it runs. The pictures are
// premultiplied (blending over the clear colour composes that way); where they are opaque,
// as over the default black, that is the same as straight colour.
#pragma once

#include <string>

#include "core/Color.h"
#include "render/DrawList.h"
#include "render/Image.h"

namespace keel {

class Application;

class OffscreenCapture {
public:
    // Renders the list into a width × height picture; `scale` is pixels per design unit,
    // design (0, 0) is the bottom-left pixel corner. The picture starts as `clear`.
    static Image render(const DrawList& list, int width, int height, float scale, Rgba clear = Rgba(0, 0, 0, 255));
    // The application's last frame, at its window size and view scale, on opaque black.
    static Image captureFrame(Application& app);
    // captureFrame, saved as a PNG file; false and a log line when that fails.
    static bool saveFrame(Application& app, const std::string& path);
};

}  // namespace keel
