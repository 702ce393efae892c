#include "GUI/GUIBackground.h"

void GUIBackground::showGUI(int map)
{
    idMap = map;
    showOnLayer(0);
}

void GUIBackground::startAnimationZoom()
{
    ++zoomAnimationCount;
}
