// The registry of screens: one instance of every screen, created with the manager on its first
// use and kept for the life of the process, none of them built or attached to a layer until its
// first show. Which screen shows when is decided by the game manager and the screens.
#pragma once

#include "GUI/GUIAds.h"
#include "GUI/GUIBackground.h"
#include "GUI/GUIControl.h"
#include "GUI/GUIExitGame.h"
#include "GUI/GUIGetHealth.h"
#include "GUI/GUIGunInfo.h"
#include "GUI/GUILoadingMap.h"
#include "GUI/GUILose.h"
#include "GUI/GUIMapInfo.h"
#include "GUI/GUIMoneyHealthTutorial.h"
#include "GUI/GUIRate.h"
#include "GUI/GUISetting.h"
#include "GUI/GUISplash.h"
#include "GUI/GUIUpgradeTower.h"
#include "GUI/GUIWin.h"
#include "GUI/GUIWorldMap.h"
#include "core/Ref.h"

class GUIManager {
public:
    static GUIManager* getInstance();
    // Tests only: destroys the singleton and all it holds, so that the next getInstance() starts
    // afresh (tests/support/game/GameSingletons.cpp lists every singleton and resets them all).
    static void resetInstance();

    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Lays the main scene layer and every shown screen out for the current window; nothing
    // before the scene exists.
    void updateOrientationChanged();

    // In creation order; the layer each screen's own showGUI puts it on.
    keel::Ref<GUIBackground> guiBackground;                    // 0: the battlefield view
    keel::Ref<GUIControl> guiControl;                          // 2: the battle HUD
    keel::Ref<GUIUpgradeTower> guiUpgradeTower;                // 2: upgrade and sell panel
    keel::Ref<GUISetting> guiSetting;                          // 2: settings and pause menu
    keel::Ref<GUIWorldMap> guiWorldMap;                        // 2: the home screen
    keel::Ref<GUIWin> guiWin;                                  // 2
    keel::Ref<GUILose> guiLose;                                // 2
    keel::Ref<GUILoadingMap> guiLoadingMap;                    // 3: covers every other screen
    keel::Ref<GUISplash> guiSplash;                            // 3
    keel::Ref<GUIGetHealth> guiGetHealth;                      // 3: above the HUD
    keel::Ref<GUIGunInfo> guiGunInfo;                          // 2: tower information
    keel::Ref<GUIMapInfo> guiMapInfo;                          // 2: the map-information bar
    keel::Ref<GUIRate> guiRate;                                // 2
    keel::Ref<GUIExitGame> guiExitGame;                        // 2
    keel::Ref<GUIMoneyHealthTutorial> guiMoneyHealthTutorial;  // 2
    keel::Ref<GUIAds> guiAds;                                  // 2: cross-promotion panel

private:
    GUIManager();

    static GUIManager* instance;
};
