// A frame-by-frame animation component of a container: a sprite that plays its own animation
// (frames "<name>0.png", "<name>1.png", … from the sprite-frame cache, else from files) in an
// endless loop once play() is called. It shows frame 0 before anything is played. The
// component owns its animation; pausing it through the engine stops its actions rather than
// suspending them, so it stays still until played again.
#pragma once

#include "action/Animation.h"
#include "scene/Sprite.h"

class HSheetAnimation : public keel::Sprite {
public:
    HSheetAnimation();

    static keel::Ref<HSheetAnimation> create(const char* name, int frameCount, float delay);

    // Builds the animation of `frameCount` frames shown `delay` seconds each; does not play.
    // With no frames the sprite stays empty and the animation has no frames. A frame whose
    // picture is missing is skipped (the engine logs its name).
    void initWithName(const char* name, int frameCount, float delay);

    // Runs the animation repeated for ever.
    void play();
    // Stops every running action of the node (instead of suspending them).
    void pause() override;
    // A new delay per frame; restarts the endless loop at once.
    void setDelay(float delay);

    // Size of the bounding box in the parent's space.
    float getWidth() const;
    float getHeight() const;

    // Stops the actions and drops the animation: what the container does before letting go
    // of the component (the reference count itself is released by the container's list).
    void release();

    keel::Ref<keel::Animation> animation;  // owned; null only after release()
    int tag = 0;                           // the container's tag (not the engine's node tag)
    bool touchEnabled = true;              // the container may hand touches to it
};
