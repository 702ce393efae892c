/*
 * Keeps each component twice, as a child node for drawing and in a list per kind for lookup and
 * touch routing, so adding and removing must change both. A touch that begins claims at most one
 * component, and the end of the same touch id delivers the call-back. Images with a press effect
 * also get a rest-scale record, which lets quick repeated taps, cancels and hides bring them back
 * to their true size. Claims and records are dropped before the components they point to go away.
 */
#include "Halyard/HContainer.h"

#include <algorithm>

#include "Halyard/HEffectMgr.h"
#include "Halyard/Utility/HUtility.h"
#include "app/Application.h"
#include "core/Log.h"
#include "event/Touch.h"
#include "event/TouchListener.h"

namespace {

// The hit test of the routing: inside the component's box in the container's space, edges
// included; visibility is the component's own flag, not its ancestors'.
bool hits(const keel::Node* component, bool touchEnabled, const keel::Vec2& point)
{
    return touchEnabled && component->isVisible() && HUtility::detectTouchOnNode(component, point, keel::Size());
}

// Detaches with cleanup, then lets the list's reference go.
template <class T>
void removeAll(keel::Node* owner, std::vector<keel::Ref<T>>& list)
{
    // The local reference keeps the component alive after it leaves the list, and it leaves the
    // list before removeChild runs, so code reached from the detach no longer finds it there.
    while (!list.empty()) {
        keel::Ref<T> component = list.front();
        list.erase(list.begin());
        owner->removeChild(component, true);
    }
}

}  // namespace

keel::Ref<HContainer> HContainer::create()
{
    return keel::makeObject<HContainer>();
}

HContainer::~HContainer()
{
    // This runs before the member lists and the base class are destroyed, so components can still
    // be detached from a working node.
    clearComponents();
    unscheduleAllTimers();
    stopAllActions();
}

// --- components ----------------------------------------------------------------------------

HLabel* HContainer::addLabel(const char* text, int tag, const char* fontFile)
{
    // Null text or font becomes an empty string here, so callers may pass null for either one.
    keel::Ref<HLabel> label = HLabel::createWithBMFont(text != nullptr ? text : "", fontFile != nullptr ? fontFile : "",
                                                       keel::TextHAlignment::LEFT, 0, keel::Vec2());
    if (!label) {
        // The font cannot be used (its reader has logged the file): a label that draws no glyphs
        // stands in, so every screen still gets the label it places and updates.
        label = keel::Ref<HLabel>(new HLabel(keel::TextHAlignment::LEFT, keel::TextVAlignment::TOP));
        label->init();
        label->setString(text != nullptr ? text : "");
    }
    label->tag = tag;
    addChild(label, 0);
    labels.push_back(label);
    return label;
}

HImage* HContainer::addImage(const char* name, int tag)
{
    keel::Ref<HImage> image = HImage::create(name);
    if (!image) {
        // Nothing has been attached or listed at this point, so a picture that cannot be made
        // leaves the container unchanged and the caller must handle null.
        return nullptr;
    }
    image->tag = tag;
    addImage(image);
    return image;
}

void HContainer::addImage(const keel::Ref<HImage>& image)
{
    if (image == nullptr) {
        return;
    }
    addChild(image, 0);
    images.emplace_back(image);
}

HImage* HContainer::getImage(int tag) const
{
    // Tags are not checked for uniqueness; with duplicates the image added first is returned.
    for (const auto& image : images) {
        if (image->tag == tag) {
            return image;
        }
    }
    return nullptr;
}

void HContainer::removeImage(HImage* image)
{
    const auto it = std::find(images.begin(), images.end(), keel::Ref<HImage>(image));
    if (it == images.end()) {
        return;
    }
    // Claims are forgotten while the image still exists; otherwise a later touch end or
    // dropTouchClaims would work on an image that has left the container.
    forgetClaimsOn(image);
    keel::Ref<HImage> removed = *it;
    images.erase(it);
    removeChild(removed, true);
}

HProgressBar* HContainer::addProgressBar(const char* name, int tag)
{
    keel::Ref<HProgressBar> bar = HProgressBar::create(name, ProgressBarType::HORIZONTAL);
    if (!bar) {
        return nullptr;
    }
    bar->tag = tag;
    addChild(bar, 0);
    progressBars.push_back(bar);
    return bar;
}

HSheetAnimation* HContainer::addSheetAnimation(const char* name, int frameCount, float delay, int tag)
{
    keel::Ref<HSheetAnimation> sheet = HSheetAnimation::create(name, frameCount, delay);
    if (!sheet) {
        return nullptr;
    }
    sheet->tag = tag;
    addChild(sheet, 0);
    sheetAnimations.push_back(sheet);
    return sheet;
}

// The tag is ignored; the nested container keeps the one it has. Touches are not passed down to it
// from here, since each container registers its own listener in onEnter.
void HContainer::addContainer(const keel::Ref<HContainer>& container, int /*tag*/)
{
    if (container == nullptr) {
        return;
    }
    addChild(container, 0);
    containers.emplace_back(container);
}

void HContainer::clearComponents()
{
    // Must come first: settling puts pressed images back to their rest scale, which needs them
    // alive.
    dropTouchClaims();
    removeAll(this, labels);
    removeAll(this, images);
    removeAll(this, progressBars);
    while (!sheetAnimations.empty()) {
        keel::Ref<HSheetAnimation> sheet = sheetAnimations.front();
        sheetAnimations.erase(sheetAnimations.begin());
        sheet->release();
        removeChild(sheet, true);
    }
    while (!containers.empty()) {
        keel::Ref<HContainer> nested = containers.front();
        containers.erase(containers.begin());
        // The nested container is emptied as well as detached, so it loses its components even if
        // someone else still holds a reference to it.
        nested->clearComponents();
        removeChild(nested, true);
    }
}

// --- call-backs ----------------------------------------------------------------------------

void HContainer::onTouchLabel(HLabel* label, keel::Touch* /*touch*/)
{
    keel::log("on touch label %d", label != nullptr ? label->tag : 0);
}

void HContainer::onTouchImage(HImage* /*image*/, keel::Touch* /*touch*/) {}

void HContainer::onTouchSheetAnimation(HSheetAnimation* /*animation*/, keel::Touch* /*touch*/)
{
    keel::log("touch sheet animation");
}

// --- engine hooks --------------------------------------------------------------------------

void HContainer::onEnter()
{
    // A new listener on every entry: a cleanup (hiding a screen) dropped the last one.
    keel::Ref<keel::TouchListener> listener = keel::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onBegan = [this](keel::Touch* touch) { return onTouchBegan(touch); };
    listener->onMoved = [this](keel::Touch* touch) { onTouchMoved(touch); };
    listener->onEnded = [this](keel::Touch* touch) { onTouchEnded(touch); };
    listener->onCancelled = [this](keel::Touch* touch) { onTouchCancelled(touch); };
    // The call-backs capture a bare `this`, so the listener must not outlive the container; it is
    // registered against this node for that reason.
    keel::Application::getInstance()->getInputDispatcher().addTouchListener(listener, this);
    keel::Layer::onEnter();
}

void HContainer::onExit()
{
    // Leaving does not drop claims or rest scales; cleanup and clearComponents do.
    keel::Layer::onExit();
}

void HContainer::cleanup()
{
    // The listener goes with the cleanup, so no end will come for a pending claim.
    dropTouchClaims();
    keel::Layer::cleanup();
}

bool HContainer::onTouchBegan(keel::Touch* touch)
{
    // Label and sheet claims start afresh with each new touch, even when the container is
    // invisible. The image claim is left alone, because its image may still be held shrunk by
    // another finger and needs its own end or cancel.
    touchedLabel = nullptr;
    touchedLabelTouch = NO_TOUCH;
    touchedSheetAnimation = nullptr;
    touchedSheetAnimationTouch = NO_TOUCH;
    if (!isVisible()) {
        return false;
    }
    const keel::Vec2 point = convertToNodeSpace(touch->getLocation());

    // Each list is searched from the back, so of two overlapping labels the one added later wins.
    // Labels are tried before images and images before sheet animations, whatever their order of
    // drawing.
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        if (hits(*it, (*it)->touchEnabled, point)) {
            touchedLabel = *it;
            touchedLabelTouch = touch->getId();
            return true;
        }
    }

    // While one finger holds an image, a second finger cannot claim another; its touch goes
    // straight on to the sheet animations.
    if (touchedImage == nullptr) {
        for (auto it = images.rbegin(); it != images.rend(); ++it) {
            HImage* image = *it;
            if (!hits(image, image->touchEnabled, point)) {
                continue;
            }
            touchedImage = image;
            touchedImageTouch = touch->getId();
            if (image->pressEffect) {
                const RestScale& rest = pressImage(image);
                // The scales are copied at once because the returned reference points into
                // restScales, and a later press may move that storage.
                pressedScaleX = rest.scaleX;
                pressedScaleY = rest.scaleY;
            }
            return true;
        }
    }

    for (auto it = sheetAnimations.rbegin(); it != sheetAnimations.rend(); ++it) {
        if (hits(*it, (*it)->touchEnabled, point)) {
            touchedSheetAnimation = *it;
            touchedSheetAnimationTouch = touch->getId();
            return true;
        }
    }
    return false;
}

void HContainer::onTouchMoved(keel::Touch* /*touch*/) {}

void HContainer::onTouchEnded(keel::Touch* touch)
{
    // A call-back may hide the screen or drop the last reference to this container.
    keel::Ref<HContainer> self(this);
    const int id = touch->getId();

    // The position is not tested again, so a finger that slid off the component still triggers its
    // call-back on release.
    if (touchedLabel != nullptr && touchedLabelTouch == id) {
        keel::Ref<HLabel> label(touchedLabel);
        // Clearing the id before the call-back keeps the same touch from being delivered twice if
        // the call-back leads back here.
        touchedLabelTouch = NO_TOUCH;
        onTouchLabel(label, touch);
    }
    if (touchedImage != nullptr && touchedImageTouch == id) {
        keel::Ref<HImage> image(touchedImage);
        touchedImageTouch = NO_TOUCH;
        if (image->pressEffect) {
            // The rest scale is restored before the bounce begins, so the bounce does not take the
            // shrunken size as its starting point.
            image->setScaleX(pressedScaleX);
            image->setScaleY(pressedScaleY);
            HEffectMgr::getInstance()->scaleBubble(image);
            if (RestScale* rest = findRestScale(image)) {
                // Recording the bounce as our own effect lets pressImage recognise it when the
                // next tap arrives before it has ended.
                rest->effect = image->getActionByTag(HEffectMgr::EFFECT_ACTION_TAG);
            }
        }
        // touchedImage stays set during the call-back, so if that hides the screen,
        // dropTouchClaims treats the image as held and returns it to its rest scale.
        onTouchImage(image, touch);
        touchedImage = nullptr;
    }
    if (touchedSheetAnimation != nullptr && touchedSheetAnimationTouch == id) {
        keel::Ref<HSheetAnimation> sheet(touchedSheetAnimation);
        touchedSheetAnimationTouch = NO_TOUCH;
        onTouchSheetAnimation(sheet, touch);
    }
}

// Ends a claim without any call-back. A pressed image goes straight back to its rest scale, with
// no bounce.
void HContainer::onTouchCancelled(keel::Touch* touch)
{
    const int id = touch->getId();
    if (touchedLabelTouch == id) {
        touchedLabel = nullptr;
        touchedLabelTouch = NO_TOUCH;
    }
    if (touchedSheetAnimationTouch == id) {
        touchedSheetAnimation = nullptr;
        touchedSheetAnimationTouch = NO_TOUCH;
    }
    if (touchedImage != nullptr && touchedImageTouch == id) {
        settleImage(touchedImage, true);
        touchedImage = nullptr;
        touchedImageTouch = NO_TOUCH;
    }
}

void HContainer::dropTouchClaims()
{
    // Settles every recorded image, not just the claimed one, since images released earlier may
    // still be bouncing. The records are cleared afterwards because settleImage looks them up.
    for (const RestScale& rest : restScales) {
        settleImage(rest.image, rest.image == touchedImage);
    }
    restScales.clear();
    touchedLabel = nullptr;
    touchedImage = nullptr;
    touchedSheetAnimation = nullptr;
    touchedLabelTouch = NO_TOUCH;
    touchedImageTouch = NO_TOUCH;
    touchedSheetAnimationTouch = NO_TOUCH;
}

// Compares addresses and leaves the component itself untouched, so an image removed in mid-press
// keeps the scale it has at that moment.
void HContainer::forgetClaimsOn(const keel::Node* component)
{
    if (touchedLabel == component) {
        touchedLabel = nullptr;
        touchedLabelTouch = NO_TOUCH;
    }
    if (touchedImage == component) {
        touchedImage = nullptr;
        touchedImageTouch = NO_TOUCH;
    }
    if (touchedSheetAnimation == component) {
        touchedSheetAnimation = nullptr;
        touchedSheetAnimationTouch = NO_TOUCH;
    }
    restScales.erase(std::remove_if(restScales.begin(), restScales.end(),
                                    [component](const RestScale& rest) { return rest.image == component; }),
                     restScales.end());
}

// The pointer is valid only until restScales grows or loses an entry, so use it at once and do not
// store it.
HContainer::RestScale* HContainer::findRestScale(const HImage* image)
{
    for (RestScale& rest : restScales) {
        if (rest.image == image) {
            return &rest;
        }
    }
    return nullptr;
}

const HContainer::RestScale& HContainer::pressImage(HImage* image)
{
    keel::Action* running = image->getActionByTag(HEffectMgr::EFFECT_ACTION_TAG);
    RestScale* rest = findRestScale(image);
    // Suppose an image rests at 0.8 and is tapped again while our bounce has it at 0.7. The
    // running action matches the record, so 0.8 is kept; reading the scale now would make the
    // image smaller with each quick tap.
    if (rest != nullptr && running != nullptr && rest->effect.get() == running) {
        return *rest;  // still shrinking or bouncing from our own effect: its rest stands
    }
    if (rest == nullptr) {
        restScales.push_back(RestScale{image, 1.0F, 1.0F, nullptr});
        rest = &restScales.back();
    }
    // At rest, or bouncing from an effect someone else started: the scale now is all we know.
    rest->scaleX = image->getScaleX();
    rest->scaleY = image->getScaleY();
    // An effect started elsewhere is left to run and no shrink is added; it is recorded below, so
    // a further press during it keeps the scale read now.
    if (running == nullptr) {
        HEffectMgr::getInstance()->scaleSmaller(image);
        running = image->getActionByTag(HEffectMgr::EFFECT_ACTION_TAG);
    }
    rest->effect = running;
    return *rest;
}

// Puts an image back to its recorded rest scale and does nothing when it has no record, as with
// images without a press effect. `held` means that the finger's claim is still in force.
void HContainer::settleImage(HImage* image, bool held)
{
    RestScale* rest = findRestScale(image);
    if (rest == nullptr) {
        return;
    }
    // A held press stays shrunk after its effect ends; a released image is settled only while
    // its bounce runs.
    if (!held &&
        (rest->effect == nullptr || image->getActionByTag(HEffectMgr::EFFECT_ACTION_TAG) != rest->effect.get())) {
        // Once the bounce is over, or another effect has replaced it, the scale may have been set
        // by other code, so it is not overwritten.
        return;
    }
    // The effect is stopped first, because a running scale action would go on changing the scale
    // set on the next line.
    image->stopAllActionsByTag(HEffectMgr::EFFECT_ACTION_TAG);
    image->setScale(rest->scaleX, rest->scaleY);
}
