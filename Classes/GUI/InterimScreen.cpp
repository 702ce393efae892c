/*
 * Puts a screen on the layer looked up by its id.
 */
#include "GUI/InterimScreen.h"

#include "Halyard/HLayerMgr.h"

void InterimScreen::showOnLayer(int layerId)
{
    showGUI(HLayerMgr::getInstance()->getLayer(layerId));
}
