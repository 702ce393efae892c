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

GUIManager::GUIManager()
    : guiBackground(GUIBackground::create()),
      guiControl(GUIControl::create()),
      guiWorldMap(GUIWorldMap::create()),
      guiWin(GUIWin::create()),
      guiLose(GUILose::create()),
      guiLoadingMap(GUILoadingMap::create()),
      guiSplash(GUISplash::create()),
      guiGunInfo(GUIGunInfo::create()),
      guiMapInfo(GUIMapInfo::create()),
      guiExitGame(GUIExitGame::create()),
      guiMoneyHealthTutorial(GUIMoneyHealthTutorial::create())
{}

void GUIManager::updateOrientationChanged()
{
    // The layer manager is only asked once the scene exists; before that there is nothing to lay out.
    if (HLayerMgr::rootScene == nullptr) {
        return;
    }
    MainScene* mainLayer = HLayerMgr::getInstance()->mainLayer;
    if (mainLayer != nullptr) {
        mainLayer->updateOrientationChanged();
    }
}
