// Interim: the common part of the screens that exist so far only as shells. A shell is a real
// screen of the framework (built lazily, shown on a layer, hidden with cleanup) with nothing
// to build yet; the real screens derive from HBaseGUI directly and replace their shells one
// by one.
#pragma once

#include "Halyard/HBaseGUI.h"

class InterimScreen : public HBaseGUI {
protected:
    // Shows the screen on top of the layer with that id, re-attaching it if it is shown.
    void showOnLayer(int layerId);
};
