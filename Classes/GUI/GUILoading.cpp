#include "GUI/GUILoading.h"

#include <utility>

#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HUtility.h"
#include "core/Log.h"

void GUILoading::showGUI(Callback newCallback, const std::vector<std::string>& files)
{
    callback = std::move(newCallback);
    HBaseGUI::showGUI(HLayerMgr::getInstance()->getLayer(3));
    target = TARGET_LOADING;
    speed = 50.0F;
    initComponents();
    currentPercentage = 0.0F;
    setPercentage(0.0F);
    scheduleUpdate();
    // The screen outlives every load: it is one of the screen manager's.
    keel::Ref<GUILoading> self(this);
    HUtility::getInstance()->loadImageAsync(files, [self]() { self->finishLoading(); });
}

void GUILoading::initComponents() {}

void GUILoading::setPercentage(float percentage)
{
    if (progressBar != nullptr) {
        progressBar->setPercentage(percentage);
    }
    if (label != nullptr) {
        label->setString(percentageText(percentage));
    }
}

void GUILoading::completeLoading()
{
    runCallback();
    hideGUI(false);
}

void GUILoading::finishLoading()
{
    speed = SPEED_LOADED;
    target = TARGET_LOADED;
    keel::log("finish loading");
}

void GUILoading::update(float dt)
{
    if (target <= TARGET_LOADING) {
        // Still loading: slow down towards 70 so the bar keeps moving however long it takes.
        if (currentPercentage >= 60.0F) {
            speed = 2.0F;
        } else if (currentPercentage >= 50.0F) {
            speed = 5.0F;
        }
    }
    const float next = currentPercentage + speed * dt;
    if (next < target) {
        currentPercentage = next;
        setPercentage(currentPercentage);
        return;
    }
    currentPercentage = target;
    setPercentage(target);
    // Once arrived the percentage stays put: a late end of loading changes nothing.
    unscheduleUpdate();
    completeLoading();
}

void GUILoading::runCallback()
{
    Callback done = std::move(callback);
    callback = nullptr;
    if (done) {
        done();
    }
}

std::string GUILoading::percentageText(float percentage)
{
    return "Loading " + HUtility::toString(static_cast<int>(percentage)) + "%";
}
