// The map-loading screen: two doors close over the screen while a map's pictures load, with a
// spinner and the percentage in the bottom-right corner; when loading completes the battle is
// built beneath (the call-back) and the doors slide apart over 3 s, after which the screen hides.
#pragma once

#include "GUI/GUILoading.h"

class GUILoadingMap : public GUILoading {
public:
    static keel::Ref<GUILoadingMap> create() { return keel::makeObject<GUILoadingMap>(); }

    // How far the doors' hinge point lies inside their inner edges, and how long they open.
    static constexpr float DOOR_OVERLAP = 27.5F;
    static constexpr float DOOR_OPEN_TIME = 3.0F;

    void initGUI() override;
    void updateOrientationChanged() override;
    // Closed doors, spinner and label back, speed 20, the door sound.
    void initComponents() override;
    void setPercentage(float percentage) override;
    // Runs the call-back (the battle is built), then opens the doors.
    void completeLoading() override;
    // The left door has opened.
    void completeEff();

private:
    void closeDoors();

    HImage* leftDoor = nullptr;    // not owned
    HImage* rightDoor = nullptr;   // not owned
    HImage* spinner = nullptr;     // not owned
    HLabel* lblLoading = nullptr;  // not owned
};
