#include "render/headless/HeadlessBackend.h"

#include "app/Application.h"
#include "render/sdl/OffscreenCapture.h"

namespace keel {

bool HeadlessBackend::open(const std::string& /*title*/, const Size& /*windowPixels*/)
{
    return true;
}

void HeadlessBackend::pollEvents(Application& app)
{
    // A headless run() advances one frame interval per loop, so a game run headless sees
    // the same dt as in a window.
    advance(app.getAnimationInterval());
}

void HeadlessBackend::present(const DrawList& /*list*/, Application& /*app*/)
{
    ++presented_;
}

Image HeadlessBackend::captureFrame(Application& app) const
{
    return OffscreenCapture::captureFrame(app);
}

bool HeadlessBackend::saveFrame(Application& app, const std::string& path) const
{
    return OffscreenCapture::saveFrame(app, path);
}

}  // namespace keel
