#include "GUI/GUILoading.h"

#include <utility>
#include <vector>

#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HUtility.h"
#include "core/Log.h"

void GUILoading::showGUI(Callback newCallback, const std::vector<std::string>& files)
{
    callback = std::move(newCallback);
    ++showing;
    HBaseGUI::showGUI(HLayerMgr::getInstance()->getLayer(3));
    target = TARGET_LOADING;
    speed = 50.0F;
    initComponents();
    currentPercentage = 0.0F;
    setPercentage(0.0F);
    scheduleUpdate();
    waiting = HUtility::getInstance()->getNumImageAsync() > 0;
    if (waiting) {
        // An earlier screen completed at 70 before its pictures came; a second batch must not
        // start over it (its completions would count towards ours), so ours waits for it.
        waitingFiles = files;
        keel::log("loading waits for the previous load");
        return;
    }
    startLoading(files);
}

void GUILoading::startLoading(const std::vector<std::string>& files)
{
    // The screen outlives every load: it is one of the screen manager's.
    keel::Ref<GUILoading> self(this);
    const unsigned mine = showing;
    HUtility::getInstance()->loadImageAsync(files, [self, mine]() {
        if (self->showing == mine) {
            self->finishLoading();
        }
    });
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
    if (waiting && HUtility::getInstance()->getNumImageAsync() == 0) {
        waiting = false;
        startLoading(std::exchange(waitingFiles, {}));
    }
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
    // Once arrived the percentage stays put: a late end of loading changes nothing, and a
    // load still waiting to start is not needed any more.
    unscheduleUpdate();
    waiting = false;
    waitingFiles.clear();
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
