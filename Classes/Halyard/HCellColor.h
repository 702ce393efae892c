// A flat coloured rectangle made from a one-colour picture tinted and stretched to a size:
// the dimming backgrounds of dialogs. An image in every other respect.
#pragma once

#include "Halyard/HImage.h"
#include "core/Color.h"
#include "core/Size.h"

class HCellColor : public HImage {
public:
    // Built on "Point.png" when `point` is true, "WhiteBlank1x1.png" otherwise; tinted with
    // the colour's red, green and blue, opacity its alpha, stretched to exactly `size`.
    // The caller owns the result (hand it to HContainer::addImage).
    static keel::Ref<HCellColor> create(const keel::Size& size, const keel::Rgba& color, bool point);
};
