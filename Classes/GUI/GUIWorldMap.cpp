#include "GUI/GUIWorldMap.h"

void GUIWorldMap::showGUI()
{
    showOnLayer(2);
}
