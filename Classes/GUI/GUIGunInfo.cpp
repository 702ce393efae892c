#include "GUI/GUIGunInfo.h"

void GUIGunInfo::showGUI(const std::vector<int>& ids)
{
    listIdTower = ids;
    showOnLayer(2);
}
