#include "GUI/GUIExitGame.h"

void GUIExitGame::showGUI(const std::string& text)
{
    message = text;
    showOnLayer(2);
}
