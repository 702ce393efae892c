#include "GUI/GUIMoneyHealthTutorial.h"

void GUIMoneyHealthTutorial::showGUI()
{
    showOnLayer(2);
}
