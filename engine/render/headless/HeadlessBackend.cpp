#include "render/headless/HeadlessBackend.h"

#include "app/Application.h"

namespace keel {

bool HeadlessBackend::open(const std::string& /*title*/, const Size& /*windowPixels*/) { return true; }

void HeadlessBackend::pollEvents(Application& app)
{
    // A headless run() advances one frame interval per loop, so a game run headless sees
    // the same dt as in a window.
    advance(app.getAnimationInterval());
}

void HeadlessBackend::present(const DrawList& /*list*/, Application& /*app*/) { ++presented_; }

}  // namespace keel
