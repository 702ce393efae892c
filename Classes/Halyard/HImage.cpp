/*
 * Loads a picture by name into a sprite and converts between drawn size and scale. No size is
 * stored: the setters divide the wanted size by the content size, and the getters multiply back,
 * so a running scale effect changes the reported width and height too.
 */
#include "Halyard/HImage.h"

#include "scene/SpriteFrameCache.h"

keel::Ref<HImage> HImage::create()
{
    return keel::makeObject<HImage>();
}

keel::Ref<HImage> HImage::create(const char* name)
{
    keel::Ref<HImage> image = create();
    if (image) {
        image->initWithName(name);
    }
    return image;
}

void HImage::initWithName(const char* name)
{
    const std::string pictureName = name != nullptr ? name : "";
    if (keel::SpriteFrame* frame = keel::SpriteFrameCache::getInstance()->findFrame(pictureName)) {
        initWithFrame(frame);
        return;
    }
    // A missing file leaves the sprite empty; the texture cache has logged the name.
    initWithFile(pictureName);
}

void HImage::setWidth(float w)
{
    const float contentWidth = getContentSize().width;
    if (contentWidth <= 0.0F) {
        return;  // no picture: no scale would give that width
    }
    // A picture 50 wide that is asked for 100 gets x scale 2. The y scale is left alone, so the
    // proportions can change.
    setScaleX(w / contentWidth);
}

void HImage::setHeight(float h)
{
    const float contentHeight = getContentSize().height;
    if (contentHeight <= 0.0F) {
        return;
    }
    setScaleY(h / contentHeight);
}

float HImage::getWidth() const
{
    return getContentSize().width * getScaleX();
}

float HImage::getHeight() const
{
    return getContentSize().height * getScaleY();
}
