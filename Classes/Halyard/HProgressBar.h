// A progress component of a container: the engine's progress timer over a picture loaded by
// name (sprite-frame cache first, then file), with the container's tag. Health bars of
// enemies and the loading bars set its percentage directly.
#pragma once

#include "scene/ProgressTimer.h"

// The game's bar kinds; the values are fixed.
enum class ProgressBarType : int {
    RADIAL = 0,      // radial sweep, nothing else changed
    VERTICAL = 1,    // fills from the bottom upwards
    HORIZONTAL = 2,  // fills from the left to the right
};

class HProgressBar : public keel::ProgressTimer {
public:
    // A bar over the picture `name` of that kind. A missing picture still gives a bar (that
    // draws nothing); the engine logs the name.
    static keel::Ref<HProgressBar> create(const char* name, ProgressBarType type);

    void initWithName(const char* name, ProgressBarType type);
    // Sets up the timer for the kind; a value outside the kinds leaves it unchanged.
    void setProgressBarType(ProgressBarType type);

    // Content height times the y scale.
    float getHeight() const;

    int tag = 0;  // the container's tag (not the engine's node tag)
};
