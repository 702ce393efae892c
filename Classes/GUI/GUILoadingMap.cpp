#include "GUI/GUILoadingMap.h"

#include <utility>

void GUILoadingMap::showGUI(Callback newCallback, const std::vector<std::string>& newFiles)
{
    callback = std::move(newCallback);
    files = newFiles;
    showOnLayer(3);
    scheduleOnce([this](float) { finishLoading(); }, 0.0F, "finishLoading");
}

void GUILoadingMap::finishLoading()
{
    Callback done = std::move(callback);
    callback = nullptr;
    hideGUI(false);
    if (done) {
        done();
    }
}
