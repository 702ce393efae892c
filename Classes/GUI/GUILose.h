// The lose screen: the banner halves fly together over turning rings, then the defeat title
// between two flames, a word of comfort and the home and replay buttons appear; after every
// map but the first a full-screen advertisement is asked for. Shown on layer 2; built once
// and reused.
#pragma once

#include "Halyard/HBaseGUI.h"
#include "scene/ParticleSystem.h"

class GUILose : public HBaseGUI {
public:
    enum Tag { TAG_PICTURE = 0, TAG_BACKGROUND = 1, TAG_HOME = 2, TAG_REPLAY = 3, TAG_RING = 10 };

    static keel::Ref<GUILose> create() { return keel::makeObject<GUILose>(); }

    void initGUI() override;
    void updateOrientationChanged() override;
    void showGUI(int map);
    void setVisibleComponents(bool visible);
    void finishEff();
    void onTouchImage(HImage* image, keel::Touch* touch) override;

private:
    HImage* imgTop = nullptr;      // not owned
    HImage* imgBottom = nullptr;   // not owned
    HImage* btnHome = nullptr;     // not owned
    HImage* btnReplay = nullptr;   // not owned
    HImage* imgDefeat = nullptr;   // not owned
    HLabel* lblMessage = nullptr;  // not owned
    // Plain children of the screen, not in its touch lists; null when the effect is missing.
    keel::Ref<keel::ParticleSystem> leftFlame;
    keel::Ref<keel::ParticleSystem> rightFlame;
    int mapIndex = 0;
};
