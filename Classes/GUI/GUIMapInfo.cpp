#include "GUI/GUIMapInfo.h"

void GUIMapInfo::showGUI(int map)
{
    idMap = map;
    showOnLayer(2);
}
