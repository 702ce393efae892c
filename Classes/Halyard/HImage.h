// A picture component of a container: a sprite with the container's tag and touch flags. It
// is loaded by name from the sprite-frame cache first, then from a picture file of that name;
// a picture that cannot be found leaves a valid, empty image (the engine logs the name).
#pragma once

#include <string>

#include "scene/Sprite.h"

class HImage : public keel::Sprite {
public:
    // An empty image, or one loaded with initWithName.
    static keel::Ref<HImage> create();
    static keel::Ref<HImage> create(const char* name);

    // The frame of that name from the sprite-frame cache, else the picture file of that name.
    void initWithName(const char* name);

    // Scales x (y) so that the drawn width (height) becomes w (h); nothing on an empty picture.
    void setWidth(float w);
    void setHeight(float h);
    // Content width (height) times the x (y) scale.
    float getWidth() const;
    float getHeight() const;

    int tag = 0;               // the container's tag (not the engine's node tag)
    bool touchEnabled = true;  // the container may hand touches to it
    bool pressEffect = false;  // shrinks while pressed and bounces when released
};
