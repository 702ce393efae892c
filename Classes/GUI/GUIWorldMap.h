// The home screen: the wide world map in a scroll view (dragged and zoomed from 1 to 1.5, never
// past its edges) with the map nodes on top, the ruler, the title bar, the more-games tab and
// the settings button. Every showing starts the home music, refreshes the nodes from the
// stored progress, selects the highest open map, opens its information bar, scrolls it into
// view and shows the cross-promotion panel, which goes when the home screen goes. Shown on
// layer 2.
#pragma once

#include "GUI/ContainerWorldMap.h"
#include "Halyard/HBaseGUI.h"
#include "scene/ScrollView.h"
#include "scene/ScrollViewDelegate.h"

class GUIWorldMap : public HBaseGUI, public keel::ScrollViewDelegate {
public:
    enum Tag { TAG_PICTURE = 0, TAG_MORE_GAMES = 1, TAG_SETTING = 2 };

    // From this level on the selected node is scrolled near the right edge instead of the centre.
    static constexpr int LEVEL_SCROLL_RIGHT = 17;

    static keel::Ref<GUIWorldMap> create() { return keel::makeObject<GUIWorldMap>(); }

    void initGUI() override;
    void updateOrientationChanged() override;
    void showGUI();
    // Leaving the home screen takes its cross-promotion panel along, so a picture that arrives
    // later does not come up over the battle.
    void onHideGUI() override;
    void onTouchImage(HImage* image, keel::Touch* touch) override;

    void scrollViewDidScroll(keel::ScrollView* view) override;
    void scrollViewDidZoom(keel::ScrollView* view) override;

private:
    keel::Ref<keel::ScrollView> scrollView;          // a child of the screen
    keel::Ref<HImage> imgBackground;                 // the scroll view's content
    ContainerWorldMap* containerWorldMap = nullptr;  // owned by the container list
    HImage* imgRuler = nullptr;                      // not owned
    HImage* imgBar = nullptr;                        // not owned
    HImage* btnMoreGames = nullptr;                  // not owned
    HImage* btnSetting = nullptr;                    // not owned
};
