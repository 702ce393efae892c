#include "GUI/GUISetting.h"

void GUISetting::showGUI(bool /*home*/)
{
    showOnLayer(2);
}
