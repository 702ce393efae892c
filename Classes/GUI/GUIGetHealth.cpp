#include "GUI/GUIGetHealth.h"

void GUIGetHealth::showGUI()
{
    showOnLayer(3);
}
