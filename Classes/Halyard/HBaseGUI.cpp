/*
 * Moves a screen between unbuilt, hidden and shown. Showing builds if needed, then lays out, then
 * attaches, so the layout code can rely on the components.
 */
#include "Halyard/HBaseGUI.h"

#include "Halyard/HLayerMgr.h"

void HBaseGUI::initGUI() {}

void HBaseGUI::onHideGUI() {}

void HBaseGUI::updateOrientationChanged() {}

void HBaseGUI::showGUI(keel::Node* parent)
{
    // The old parent may hold the only other reference while the screen moves.
    keel::Ref<HBaseGUI> self(this);
    if (shown) {
        // Hiding without clearing keeps `initialized` true, so moving the screen does not run
        // initGUI again.
        hideGUI(false);
    }
    if (parent == nullptr) {
        parent = HLayerMgr::getInstance()->getLayer(2);
    }
    if (!initialized) {
        initGUI();
        initialized = true;
    }
    updateOrientationChanged();
    parent->addChild(this, 0);
    shown = true;
}

void HBaseGUI::hideGUI(bool clear)
{
    keel::Ref<HBaseGUI> self(this);
    shown = false;
    onHideGUI();
    if (getParent() != nullptr) {
        removeFromParent(true);
    }
    if (clear) {
        clearComponents();
        initialized = false;
    }
}
