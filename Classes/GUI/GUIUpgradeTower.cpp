#include "GUI/GUIUpgradeTower.h"

void GUIUpgradeTower::showGUI(Tower* newTower)
{
    tower = newTower;
    showOnLayer(2);
}
