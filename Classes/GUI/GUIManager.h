// The registry of screens: one instance of every screen, created with the manager on its first
// use and kept for the life of the process. Which screen shows when is decided by the game
// manager and the screens. Several screens are still interim shells (see their headers).
#pragma once

#include "GUI/GUIBackground.h"
#include "GUI/GUIControl.h"
#include "GUI/GUIExitGame.h"
#include "GUI/GUIGunInfo.h"
#include "GUI/GUILoadingMap.h"
#include "GUI/GUILose.h"
#include "GUI/GUIMapInfo.h"
#include "GUI/GUIMoneyHealthTutorial.h"
#include "GUI/GUISplash.h"
#include "GUI/GUIWin.h"
#include "GUI/GUIWorldMap.h"
#include "core/Ref.h"

class GUIManager {
public:
    static GUIManager* getInstance();

    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Lays the main scene layer out for the current window; nothing before it exists.
    void updateOrientationChanged();

    // In creation order.
    keel::Ref<GUIBackground> guiBackground;
    keel::Ref<GUIControl> guiControl;
    keel::Ref<GUIWorldMap> guiWorldMap;
    keel::Ref<GUIWin> guiWin;
    keel::Ref<GUILose> guiLose;
    keel::Ref<GUILoadingMap> guiLoadingMap;
    keel::Ref<GUISplash> guiSplash;
    keel::Ref<GUIGunInfo> guiGunInfo;
    keel::Ref<GUIMapInfo> guiMapInfo;
    keel::Ref<GUIExitGame> guiExitGame;
    keel::Ref<GUIMoneyHealthTutorial> guiMoneyHealthTutorial;

private:
    GUIManager();

    static GUIManager* instance;
};
