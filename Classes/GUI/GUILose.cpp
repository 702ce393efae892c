#include "GUI/GUILose.h"

void GUILose::showGUI(int map)
{
    idMap = map;
    showOnLayer(2);
}
