// The base of every screen: a container that builds its components on its first show
// (initGUI), attaches itself to a parent when shown and detaches with cleanup when hidden.
// A screen is not built, built and hidden, or shown; the object itself outlives every hide,
// and only hideGUI(true) destroys its components so the next show builds them again.
#pragma once

#include "Halyard/HContainer.h"

class HBaseGUI : public HContainer {
public:
    // Builds the components; the base builds nothing.
    virtual void initGUI();
    // Called at the start of every hide; the base does nothing.
    virtual void onHideGUI();
    // Lays the screen out again for the current window size; called on every show.
    virtual void updateOrientationChanged();

    // Shows the screen on top of `parent`'s children (layer 2 when null), building it first
    // if needed. A screen already shown is moved there without being built again.
    void showGUI(keel::Node* parent = nullptr);
    // Detaches the screen; with `clear` its components are destroyed as well.
    void hideGUI(bool clear);
    bool isShown() const { return shown; }
    bool isInitialized() const { return initialized; }

private:
    bool initialized = false;  // initGUI has built the components and they are not cleared since
    bool shown = false;        // attached to a parent by showGUI
};
