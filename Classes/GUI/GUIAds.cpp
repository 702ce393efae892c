#include "GUI/GUIAds.h"

void GUIAds::showGUI()
{
    showOnLayer(2);
    setVisible(false);
}
