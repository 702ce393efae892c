// The game's application delegate: sets up the view and runs the one scene at launch, and
// passes background and foreground on to the game.
#pragma once

#include "app/ApplicationDelegate.h"

class AppDelegate : public keel::ApplicationDelegate {
public:
    void onSurfaceAttributes(keel::SurfaceAttributes& attributes) override;
    bool onLaunched() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
};
