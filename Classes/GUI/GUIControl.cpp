#include "GUI/GUIControl.h"

#include "Data/DataManager.h"

void GUIControl::showGUI(int map)
{
    bonusHealth = 0;
    bonusMoney = 0;
    initData(map);
    showOnLayer(2);
}

void GUIControl::initData(int map)
{
    const DataMap* dataMap = DataManager::getInstance()->getDataMap(map);
    setMoney(dataMap != nullptr ? dataMap->getMoney() : 0);
    setHealth(dataMap != nullptr ? dataMap->getHealth() : 0, true);
}

void GUIControl::setHealth(int value, bool /*beep*/)
{
    health = value;
}
