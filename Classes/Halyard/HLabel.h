// A bitmap-font text component of a container: the engine's label with the container's tag
// and touch flag. No label is touchable unless a screen says so.
#pragma once

#include <string>

#include "core/Vec2.h"
#include "scene/Label.h"

class HLabel : public keel::Label {
public:
    HLabel() = default;
    HLabel(keel::TextHAlignment hAlignment, keel::TextVAlignment vAlignment);

    // A label with that alignment (top vertically) on the font file, wrapping at
    // `maxLineWidth` (0: never), showing `text`; null when the font cannot be used (the font
    // reader logs the file). Note the order: text first, font second. The caller owns it.
    static keel::Ref<HLabel> createWithBMFont(const std::string& text, const std::string& fontFile,
                                              const keel::TextHAlignment& hAlignment, int maxLineWidth,
                                              const keel::Vec2& imageOffset);

    // Content height times the y scale.
    float getHeight() const;

    int tag = 0;                // the container's tag (not the engine's node tag)
    bool touchEnabled = false;  // the container may hand touches to it
};
