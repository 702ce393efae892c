/*
 * Assembles an animation from numbered pictures and runs it on the sprite as an endless loop.
 * Building stores the frames but starts nothing; playing wraps the stored animation in a repeating
 * action, and changing the delay stops and restarts it. After release() has dropped the animation,
 * playing and changing the delay do nothing until initWithName builds a new one.
 */
#include "Halyard/HSheetAnimation.h"

#include <string>
#include <vector>

#include "Halyard/Utility/HUtility.h"
#include "action/Animate.h"
#include "action/RepeatForever.h"
#include "render/TextureCache.h"
#include "scene/SpriteFrameCache.h"

HSheetAnimation::HSheetAnimation() : animation(keel::Animation::create()) {}

keel::Ref<HSheetAnimation> HSheetAnimation::create(const char* name, int frameCount, float delay)
{
    keel::Ref<HSheetAnimation> sheet = keel::makeObject<HSheetAnimation>();
    if (sheet) {
        sheet->initWithName(name, frameCount, delay);
    }
    return sheet;
}

void HSheetAnimation::initWithName(const char* name, int frameCount, float delay)
{
    const std::string prefix = name != nullptr ? name : "";
    std::vector<keel::Ref<keel::SpriteFrame>> frames;
    for (int i = 0; i < frameCount; ++i) {
        const std::string frameName = prefix + HUtility::toString(i) + ".png";
        keel::Ref<keel::SpriteFrame> frame = keel::SpriteFrameCache::getInstance()->findFrame(frameName);
        if (!frame) {
            if (keel::Texture* texture = keel::TextureCache::getInstance()->addImage(frameName)) {
                // The frame covers the whole picture file, so frames from either source can share
                // one list.
                frame = keel::SpriteFrame::create(
                    texture, keel::Rect(0.0F, 0.0F, texture->getContentSize().width, texture->getContentSize().height));
            }
        }
        // Only index 0 sets the resting picture; when it is missing, later frames are still listed
        // but none takes its place here.
        if (i == 0 && frame) {
            initWithFrame(frame);
        }
        // If only frames 0, 1 and 3 of four are found, the list holds three and a loop lasts three
        // delays.
        if (frame) {
            frames.push_back(frame);
        }
    }
    // A fresh animation, so building again does not append to the old frames.
    animation = keel::Animation::create(frames, delay, 1);
}

void HSheetAnimation::play()
{
    if (!animation) {
        return;
    }
    // A loop that is already running is not stopped here; setDelay pauses first, so that only the
    // new one runs.
    runAction(keel::RepeatForever::create(keel::Animate::create(animation)));
}

void HSheetAnimation::pause()
{
    stopAllActions();
}

void HSheetAnimation::setDelay(float delay)
{
    if (!animation) {
        return;
    }
    animation->setDelayPerFrame(delay);
    pause();
    play();
}

float HSheetAnimation::getWidth() const
{
    return getBoundingBox().size.width;
}

float HSheetAnimation::getHeight() const
{
    return getBoundingBox().size.height;
}

void HSheetAnimation::release()
{
    stopAllActions();
    animation = nullptr;
}
