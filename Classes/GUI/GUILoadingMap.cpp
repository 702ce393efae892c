#include "GUI/GUILoadingMap.h"

#include <utility>

#include "Halyard/Utility/HUtility.h"

void GUILoadingMap::showGUI(Callback newCallback, const std::vector<std::string>& newFiles)
{
    callback = std::move(newCallback);
    files = newFiles;
    showOnLayer(3);
    HUtility::getInstance()->loadImageAsync(files, [this]() { finishLoading(); });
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
