#include "GUI/GUIManager.h"

#include "Halyard/HLayerMgr.h"
#include "MainScene.h"

GUIManager* GUIManager::instance = nullptr;

GUIManager* GUIManager::getInstance()
{
    if (instance == nullptr) {
        instance = new GUIManager();
    }
    return instance;
}

void GUIManager::resetInstance()
{
    delete instance;
    instance = nullptr;
}

GUIManager::GUIManager()
    : guiBackground(GUIBackground::create()),
      guiControl(GUIControl::create()),
      guiUpgradeTower(GUIUpgradeTower::create()),
      guiSetting(GUISetting::create()),
      guiWorldMap(GUIWorldMap::create()),
      guiWin(GUIWin::create()),
      guiLose(GUILose::create()),
      guiLoadingMap(GUILoadingMap::create()),
      guiSplash(GUISplash::create()),
      guiGetHealth(GUIGetHealth::create()),
      guiGunInfo(GUIGunInfo::create()),
      guiMapInfo(GUIMapInfo::create()),
      guiRate(GUIRate::create()),
      guiExitGame(GUIExitGame::create()),
      guiMoneyHealthTutorial(GUIMoneyHealthTutorial::create()),
      guiAds(GUIAds::create())
{}

void GUIManager::updateOrientationChanged()
{
    // The layer manager is only asked once the scene exists; before that there is nothing to lay out.
    if (HLayerMgr::rootScene == nullptr) {
        return;
    }
    auto* mainLayer = dynamic_cast<MainScene*>(HLayerMgr::getInstance()->mainLayer);
    if (mainLayer != nullptr) {
        mainLayer->updateOrientationChanged();
    }
    // A desktop window can take any shape while a screen is up: what is shown is laid out again
    // for the new visible area at once, as it would be on its next showing.
    HBaseGUI* const screens[] = {
        guiBackground.get(), guiControl.get(), guiUpgradeTower.get(), guiSetting.get(),  guiWorldMap.get(),
        guiWin.get(),        guiLose.get(),    guiLoadingMap.get(),   guiSplash.get(),   guiGetHealth.get(),
        guiGunInfo.get(),    guiMapInfo.get(), guiRate.get(),         guiExitGame.get(), guiMoneyHealthTutorial.get(),
        guiAds.get()};
    for (HBaseGUI* screen : screens) {
        if (screen != nullptr && screen->isShown()) {
            screen->updateOrientationChanged();
        }
    }
}
