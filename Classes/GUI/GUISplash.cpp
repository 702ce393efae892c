#include "GUI/GUISplash.h"

#include <utility>

#include "Halyard/Utility/HUtility.h"

void GUISplash::showGUI(Callback newCallback, const std::vector<std::string>& newFiles)
{
    callback = std::move(newCallback);
    files = newFiles;
    showOnLayer(3);
    HUtility::getInstance()->loadImageAsync(files, [this]() { finishLoading(); });
}

void GUISplash::finishLoading()
{
    Callback done = std::move(callback);
    callback = nullptr;
    hideGUI(false);
    if (done) {
        done();
    }
}
