// Small layout helpers the screens share: the drawn half size of a component and the dimmed
// backdrop that opens every modal dialog. Screens lay themselves out from the visible size on
// every show, so a window of any shape gets the same arrangement.
#pragma once

#include "Halyard/HCellColor.h"
#include "Halyard/HContainer.h"
#include "Halyard/Utility/HUtility.h"
#include "scene/Node.h"

namespace screen_layout {

// Half the drawn width (height) of a node: its bounding box in its parent's space.
inline float halfWidth(const keel::Node* node)
{
    return node->getBoundingBox().size.width / 2.0F;
}

inline float halfHeight(const keel::Node* node)
{
    return node->getBoundingBox().size.height / 2.0F;
}

// A black rectangle over the whole screen with that alpha, listed with `tag` so that touches
// beside the dialog's buttons land on it and go no further. Owned by the container.
inline HImage* addBackdrop(HContainer* container, uint8_t alpha, int tag)
{
    keel::Ref<HCellColor> backdrop = HCellColor::create(HUtility::getVisibleSize(), keel::Rgba(0, 0, 0, alpha), false);
    backdrop->tag = tag;
    container->addImage(backdrop.get());
    return backdrop.get();
}

// Stretches the backdrop over the screen as it is now and centres it.
inline void coverScreen(HImage* backdrop)
{
    const keel::Size size = HUtility::getVisibleSize();
    backdrop->setWidth(size.width);
    backdrop->setHeight(size.height);
    backdrop->setPosition(size.width / 2.0F, size.height / 2.0F);
}

}  // namespace screen_layout
