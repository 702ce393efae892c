// Interim shell of the splash screen: it preloads its pictures into the texture cache (HUtility's
// batch, completions arrive on later frames, missing pictures count too), then hides and runs its
// call-back. No picture or progress of its own yet; its own screen replaces it. Layer 3.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "GUI/InterimScreen.h"

class GUISplash : public InterimScreen {
public:
    using Callback = std::function<void()>;

    static keel::Ref<GUISplash> create() { return keel::makeObject<GUISplash>(); }
    // Shows the screen; `callback` (may be empty) runs once the pictures are loaded.
    void showGUI(Callback callback, const std::vector<std::string>& files);
    const std::vector<std::string>& getFiles() const { return files; }

private:
    void finishLoading();

    Callback callback;
    std::vector<std::string> files;
};
