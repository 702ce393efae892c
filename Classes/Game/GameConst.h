// Constants shared by the whole game. The cell size and the mesh origin depend on the visible
// width and are set once at start-up (GameManager::initConst); until then they hold the values of
// the design width of 1280 (cells of 10 units, origin 0). Everything else is fixed.
#pragma once

#include "core/Color.h"

class GameConst {
public:
    // Size of one cell of the 128-column map mesh, in map units.
    static float CELL_WIDTH;
    static float CELL_HEIGHT;
    // Origin of the mesh in map units.
    static float OFFSET_X;
    static float OFFSET_Y;
    // Largest zoom of the battlefield view and of the world map.
    static const float ZOOM_OUT_MAX;
    // Tint of the tower size and range circles, and of a dragged tower's circles on a valid spot.
    static const keel::Rgb COLOR_CIRCLE;
    // Rewarded-video zones of the two rewards.
    static const char* const UNITY_ADS_ZONE_HEALTH;
    static const char* const UNITY_ADS_ZONE_MONEY;
};
