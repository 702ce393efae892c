#include "GUI/InterimScreen.h"

#include "Halyard/HLayerMgr.h"

void InterimScreen::hideGUI(bool /*clear*/)
{
    shown = false;
    if (getParent() != nullptr) {
        removeFromParent(true);
    }
}

void InterimScreen::showOnLayer(int layerId)
{
    // Keep this object alive while it moves from one parent to another.
    keel::Ref<InterimScreen> self(this);
    if (shown) {
        hideGUI(false);
    }
    HLayerMgr::getInstance()->getLayer(layerId)->addChild(this, 0);
    shown = true;
}
