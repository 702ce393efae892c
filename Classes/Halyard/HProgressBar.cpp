/*
 * Wraps a picture, found by name, in a progress timer and configures that timer for one of the bar
 * kinds. The timer is first made without a sprite; initWithName then loads one, initialises the
 * timer with it and applies the kind last.
 */
#include "Halyard/HProgressBar.h"

#include <string>

#include "scene/SpriteFrameCache.h"

keel::Ref<HProgressBar> HProgressBar::create(const char* name, ProgressBarType type)
{
    keel::Ref<HProgressBar> bar = keel::makeObject<HProgressBar>(nullptr);
    if (bar) {
        bar->initWithName(name, type);
    }
    return bar;
}

void HProgressBar::initWithName(const char* name, ProgressBarType type)
{
    const std::string pictureName = name != nullptr ? name : "";
    keel::Ref<keel::Sprite> sprite = keel::Sprite::create();
    if (keel::SpriteFrame* frame = keel::SpriteFrameCache::getInstance()->findFrame(pictureName)) {
        sprite->initWithFrame(frame);
    } else {
        sprite->initWithFile(pictureName);  // a missing file leaves it empty; the cache logged it
    }
    init(sprite);
    setProgressBarType(type);
}

void HProgressBar::setProgressBarType(ProgressBarType type)
{
    switch (type) {
    // Anchor, midpoint and change rate keep their earlier values, so a bar switched here from
    // another kind still has that kind's settings.
    case ProgressBarType::RADIAL:
        setType(keel::ProgressTimerType::RADIAL);
        break;
    case ProgressBarType::VERTICAL:
        setType(keel::ProgressTimerType::BAR);
        setAnchorPoint(keel::Vec2(0.5F, 0.5F));
        // The fill grows from the midpoint, and the change rate picks the axis: with (0, 1) a bar
        // at 25 percent shows the bottom quarter at full width.
        setMidpoint(keel::Vec2(0.0F, 0.0F));
        setBarChangeRate(keel::Vec2(0.0F, 1.0F));
        break;
    case ProgressBarType::HORIZONTAL:
        setType(keel::ProgressTimerType::BAR);
        setAnchorPoint(keel::Vec2(0.5F, 0.5F));
        setMidpoint(keel::Vec2(0.0F, 0.0F));
        setBarChangeRate(keel::Vec2(1.0F, 0.0F));
        break;
    }
}

float HProgressBar::getHeight() const
{
    return getContentSize().height * getScaleY();
}
