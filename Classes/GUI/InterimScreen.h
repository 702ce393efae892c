// Interim: the common part of the screens that exist so far only as shells (shown on a layer,
// hidden, asked whether they are shown). The real screens are built on the framework's screen
// base and replace this class and its users one by one.
#pragma once

#include "scene/Layer.h"

class InterimScreen : public keel::Layer {
public:
    // Detaches the screen (with cleanup); `clear` has no components to drop in a shell.
    virtual void hideGUI(bool clear);
    bool isShown() const { return shown; }

protected:
    // Attaches the screen on top of the layer with that id, re-attaching it if it is shown.
    void showOnLayer(int layerId);

private:
    bool shown = false;
};
