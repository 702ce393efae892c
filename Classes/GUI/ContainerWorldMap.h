// The overlay of the world map: the twenty map nodes at their places on the background, the
// stars under every open one, the selection glow and the bobbing marker over the selected
// node. The world map keeps it on the scrolled and zoomed background (its corner on the
// background's, its scale the zoom), so its coordinates are the background's. Touching a node
// selects it and opens its information bar, open or not.
#pragma once

#include <vector>

#include "Halyard/HContainer.h"

class ContainerWorldMap : public HContainer {
public:
    static constexpr int NUM_MAP = 20;
    // Touch id of node i: TAG_NODE + i.
    static constexpr int TAG_NODE = 200;
    // How far every node stands above its place in the table, and its stars below it.
    static constexpr float NODE_SHIFT = 50.0F;
    static constexpr float NODE_SCALE = 1.2F;

    static keel::Ref<ContainerWorldMap> create() { return keel::makeObject<ContainerWorldMap>(); }

    bool init() override;
    // Builds the nodes, the glow, the star holder and the marker; once.
    void initWorldMap();
    // Open and closed node pictures and the stars of the open maps, from the stored progress.
    void updateState();
    // Selects node `map`, opens its information bar and returns the node's place.
    keel::Vec2 showMapInfo(int map);
    void onTouchImage(HImage* image, keel::Touch* touch) override;

private:
    std::vector<keel::Vec2> listPosition;   // the 20 node places, shifted
    HImage* imgSelect = nullptr;            // the marker; not owned
    HContainer* starContainer = nullptr;    // not owned
    HSheetAnimation* animSelect = nullptr;  // the glow; not owned
};
