// The battlefield view: the map's ground inside a scroll view that the player drags and
// pinch-zooms (zoom 1 to GameConst::ZOOM_OUT_MAX, never past the ground's edges), and the
// map's grid picture (the mesh) over it while a tower is dragged. Layers 1 and 4 (towers,
// enemies, effects) follow every scroll and zoom, so whatever stands on them in map
// coordinates stays glued to the ground. A battle opens with a zoom from 1 to
// ZOOM_OUT_MAX in 2 s and then glides to the map's starting view in 1 s.
// Shown on layer 0, under everything else; built once and reused for every map.
#pragma once

#include <cstdint>

#include "Halyard/HBaseGUI.h"
#include "Halyard/HImage.h"
#include "scene/ScrollView.h"
#include "scene/ScrollViewDelegate.h"

class GUIBackground : public HBaseGUI, public keel::ScrollViewDelegate {
public:
    static constexpr float ZOOM_DURATION = 2.0F;    // the opening zoom
    static constexpr float SCROLL_DURATION = 1.0F;  // the glide to the starting view after it

    static keel::Ref<GUIBackground> create() { return keel::makeObject<GUIBackground>(); }

    void initGUI() override;
    // The view takes the visible area's size (on every show).
    void updateOrientationChanged() override;
    // Hidden, the view lets go of the map's ground and mesh: a map left is not kept in memory
    // through the world map and the next map's loading and battle.
    void onHideGUI() override;
    // Shows the map's ground and (hidden) mesh and sizes layers 1 and 4 to the ground.
    void showGUI(int idMap);
    // Whether the scroll view takes touches (off during the HUD's tutorial).
    void setEnableScroll(bool enable);
    // The mesh shows the buildable cells while a new tower is dragged.
    void setMeshVisible(bool visible);
    void startAnimationZoom();
    // The end of the opening zoom: the glide to the starting view, and the tutorial's hand.
    void finishZoom(float dt);

    void scrollViewDidScroll(keel::ScrollView* view) override;
    void scrollViewDidZoom(keel::ScrollView* view) override;

    HImage* imageMesh = nullptr;    // a component of the screen, above the scroll view
    HImage* imageGround = nullptr;  // the scroll view's container (held by it); takes no touches
    int32_t idMap = -1;
    keel::Ref<keel::ScrollView> scrollView;  // a child of the screen, the size of the visible area

private:
    // Layers 1 and 4 take the ground's place and, while zoomed, its scale.
    void followGround(bool withScale);
};
