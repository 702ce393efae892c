// The one full-screen layer of the game: an opaque black background under the five screen
// layers. It receives the frame tick (the only thing that ticks the game), the back key, and
// follows orientation changes. Created once by scene() and never replaced.
#pragma once

#include "scene/ColorLayer.h"
#include "scene/Scene.h"

class MainScene : public keel::ColorLayer {
public:
    // Builds the game's scene: the scene, this layer as its first child, the layer manager's
    // five layers above it, then the game's start (GameManager::initGame).
    static keel::Ref<keel::Scene> scene();
    static keel::Ref<MainScene> create();
    bool init() override;

    // Back (key code 6, also Escape) asks whether to leave, except while the splash is up.
    void onKeyReleased(keel::KeyCode code) override;
    void update(float dt) override;
    // Resizes the layer to the window's current visible size.
    void updateOrientationChanged();
};
