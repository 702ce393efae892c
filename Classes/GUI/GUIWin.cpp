#include "GUI/GUIWin.h"

void GUIWin::showGUI(int map, int newScore, int newStar)
{
    idMap = map;
    score = newScore;
    star = newStar;
    showOnLayer(2);
}
