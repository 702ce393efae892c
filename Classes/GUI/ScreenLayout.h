// Small layout helpers the screens share: the drawn half size of a component, the dimmed
// backdrop that opens every modal dialog, and the entrance of the two result screens (turning
// rings, banner halves flying in from the edges). Screens lay themselves out from the visible
// size on every show, so a window of any shape gets the same arrangement.
#pragma once

#include <string>
#include <utility>

#include "Halyard/HCellColor.h"
#include "Halyard/HContainer.h"
#include "Halyard/Utility/HUtility.h"
#include "action/BezierTo.h"
#include "action/CallbackAction.h"
#include "action/RepeatForever.h"
#include "action/RotateBy.h"
#include "action/Sequence.h"
#include "core/Color.h"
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

// The dialog of the rate and exit screens centred on the screen over its backdrop, the title
// 70 below the dialog's top edge, the message on its centre. Either label may be missing.
inline void placeMessageDialog(HImage* backdrop, HImage* dialog, HLabel* title, HLabel* message)
{
    const keel::Size size = HUtility::getVisibleSize();
    coverScreen(backdrop);
    dialog->setPosition(size.width / 2.0F, size.height / 2.0F);
    const keel::Vec2 centre = dialog->getPosition();
    if (title != nullptr) {
        title->setPosition(centre.x, centre.y + halfHeight(dialog) - halfHeight(title) - 70.0F);
    }
    if (message != nullptr) {
        message->setPosition(centre);
    }
}

// The start of both result screens: the backdrop (`backgroundTag`), the five rings
// (`ringTag` + i) and the two banner halves (untouchable, `halfTag`), in that order. The rings
// are white pictures that each screen tints in its own two tones, the even rings and the odd.
inline void addResultBackdrop(HContainer* screen, int backgroundTag, int ringTag, const keel::Rgb& evenRings,
                              const keel::Rgb& oddRings, const char* topHalf, const char* bottomHalf, int halfTag,
                              HImage*& top, HImage*& bottom)
{
    screen->addImage("GUI/GUIWin/bg.png", backgroundTag);
    for (int i = 0; i < 5; ++i) {
        HImage* ring = screen->addImage(("GUI/GUIWin/circle_" + std::to_string(i) + ".png").c_str(), ringTag + i);
        ring->touchEnabled = false;
        ring->setColor(i % 2 == 0 ? evenRings : oddRings);
    }
    top = screen->addImage(topHalf, halfTag);
    top->touchEnabled = false;
    bottom = screen->addImage(bottomHalf, halfTag);
    bottom->touchEnabled = false;
}

// The result screens' five rings, all at the centre, turning for ever: a full turn every 10 s,
// clockwise for the even ones.
inline void turnRings(HContainer* screen, int firstTag)
{
    for (int i = 0; i < 5; ++i) {
        HImage* ring = screen->getImage(firstTag + i);
        ring->stopAllActions();
        ring->runAction(keel::RepeatForever::create(keel::RotateBy::create(10.0F, i % 2 == 0 ? 360.0F : -360.0F)));
    }
}

// The banner halves just outside the top and bottom edges, where their entrance starts.
inline void placeBannerHalves(HImage* top, HImage* bottom)
{
    const keel::Size size = HUtility::getVisibleSize();
    top->setPosition(size.width / 2.0F, size.height + halfHeight(top));
    bottom->setPosition(size.width / 2.0F, -halfHeight(bottom));
}

// Flies the halves in along their curves for 1 s until they meet on the horizontal centre
// line; `arrived` runs when the top half is there.
inline void flyBannerIn(HImage* top, HImage* bottom, keel::CallbackAction::Callback arrived)
{
    const keel::Size size = HUtility::getVisibleSize();
    const float w = size.width / 2.0F;
    const float h0 = top->getBoundingBox().size.height;
    const float h1 = bottom->getBoundingBox().size.height;
    keel::BezierConfig topPath;
    topPath.controlPoint1 = keel::Vec2(w, size.height + h0 / 2.0F - 50.0F);
    topPath.controlPoint2 = keel::Vec2(w, size.height + h0 / 2.0F - 100.0F);
    topPath.endPosition = keel::Vec2(w, size.height / 2.0F + h0 / 2.0F);
    keel::BezierConfig bottomPath;
    bottomPath.controlPoint1 = keel::Vec2(w, -h1 / 2.0F + 50.0F);
    bottomPath.controlPoint2 = keel::Vec2(w, -h1 / 2.0F + 100.0F);
    bottomPath.endPosition = keel::Vec2(w, size.height / 2.0F - h1 / 2.0F);
    top->stopAllActions();
    bottom->stopAllActions();
    top->runAction(keel::Sequence::create(keel::BezierTo::create(1.0F, topPath),
                                          keel::CallbackAction::create(std::move(arrived))));
    bottom->runAction(keel::BezierTo::create(1.0F, bottomPath));
}

// The backdrop stretched over the screen, the rings on its centre and the halves outside the
// edges, where every showing's entrance starts.
inline void placeResultBackdrop(HContainer* screen, int backgroundTag, int ringTag, HImage* top, HImage* bottom)
{
    const keel::Size size = HUtility::getVisibleSize();
    HImage* background = screen->getImage(backgroundTag);
    background->setWidth(size.width);
    background->setHeight(size.height);
    background->setPosition(size.width / 2.0F, size.height / 2.0F);
    for (int i = 0; i < 5; ++i) {
        screen->getImage(ringTag + i)->setPosition(size.width / 2.0F, size.height / 2.0F);
    }
    placeBannerHalves(top, bottom);
}

}  // namespace screen_layout
