// The skeleton of every screen: a layer node that owns its visual components (labels,
// images, progress bars, sheet animations and nested containers), one list per kind, each
// component also a child of the container at z-order 0 in the order added. Components carry
// their own integer tag (chosen by the screen, not necessarily unique).
//
// Touches: while in the scene the container has one swallowing single-touch listener at its
// place in the draw order. A touch is claimed by the topmost hit component: labels first,
// then images, then sheet animations, the last added first within a kind; only components
// with their own visible and touch flags set are hit. The component's call-back runs when
// the claiming touch ends, wherever it ends. An image press is held until its touch ends, so
// another finger meanwhile can claim a label or a sheet animation but no image.
//
// The touched… pointers never own and never outlive their component: removing a component,
// clearing the container or dropping its listener (cleanup) forgets the claim, so a removed
// component is never called back or rescaled.
//
// Press effect: each image keeps its own rest scale while an effect the container started on
// it runs, so a press during its bounce, even after other images were pressed meanwhile,
// neither shrinks it again nor takes the mid-bounce scale for its rest. A cleanup (hiding the
// screen) stops the effects and puts such images back at their rest scale.
#pragma once

#include <vector>

#include "Halyard/HImage.h"
#include "Halyard/HLabel.h"
#include "Halyard/HProgressBar.h"
#include "Halyard/HSheetAnimation.h"
#include "action/Action.h"
#include "core/Ref.h"
#include "scene/Layer.h"

class HContainer : public keel::Layer {
public:
    static keel::Ref<HContainer> create();
    ~HContainer() override;

    // --- components: each add… makes, tags, attaches and lists the component, and returns it
    // (owned by the container). Null only when the component cannot be made at all.
    // A label on the bitmap font, left-aligned, unwrapped; one that draws no glyphs when the font
    // cannot be used (its reader logs the file).
    HLabel* addLabel(const char* text, int tag, const char* fontFile);
    // From the sprite-frame cache, else the file; a missing picture gives an empty image.
    HImage* addImage(const char* name, int tag);
    // Attaches an image the caller made (tag included) and holds it from now on. Null: nothing.
    void addImage(const keel::Ref<HImage>& image);
    // The first image added with that tag, or null. Not owned by the caller.
    HImage* getImage(int tag) const;
    // Removes the first entry that is this very image; nothing when it is not listed.
    void removeImage(HImage* image);
    // A horizontal bar over the picture.
    HProgressBar* addProgressBar(const char* name, int tag);
    HSheetAnimation* addSheetAnimation(const char* name, int frameCount, float delay, int tag);
    // Attaches a nested container (it routes its own touches) and holds it; `tag` is not kept.
    void addContainer(const keel::Ref<HContainer>& container, int tag);
    // Removes every component: labels, images, progress bars, sheet animations, then nested
    // containers (each cleared first), every list from its front.
    void clearComponents();

    const std::vector<keel::Ref<HLabel>>& getLabels() const { return labels; }
    const std::vector<keel::Ref<HImage>>& getImages() const { return images; }
    const std::vector<keel::Ref<HProgressBar>>& getProgressBars() const { return progressBars; }
    const std::vector<keel::Ref<HContainer>>& getContainers() const { return containers; }
    const std::vector<keel::Ref<HSheetAnimation>>& getSheetAnimations() const { return sheetAnimations; }

    // --- touch call-backs, run when a claimed touch ends; screens switch on the tag.
    // Logs "on touch label %d".
    virtual void onTouchLabel(HLabel* label, keel::Touch* touch);
    virtual void onTouchImage(HImage* image, keel::Touch* touch);
    // Logs "touch sheet animation".
    virtual void onTouchSheetAnimation(HSheetAnimation* animation, keel::Touch* touch);

    // --- engine hooks (screens may override and call these) ---------------------------
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    bool onTouchBegan(keel::Touch* touch) override;
    void onTouchMoved(keel::Touch* touch) override;
    void onTouchEnded(keel::Touch* touch) override;
    // Not a tap: the claim is dropped without a call-back and a pressed image gets its scale back.
    void onTouchCancelled(keel::Touch* touch) override;

protected:
    static constexpr int NO_TOUCH = -1;

    HLabel* touchedLabel = nullptr;  // claimed by the touch that began last; not owned
    HImage* touchedImage = nullptr;  // claimed by a touch whose end is not handled yet; not owned
    float pressedScaleX = 1.0F;      // touchedImage's scale before its press effect
    float pressedScaleY = 1.0F;
    HSheetAnimation* touchedSheetAnimation = nullptr;  // claimed by the touch that began last; not owned

    std::vector<keel::Ref<HLabel>> labels;
    std::vector<keel::Ref<HImage>> images;
    std::vector<keel::Ref<HProgressBar>> progressBars;
    std::vector<keel::Ref<HContainer>> containers;
    std::vector<keel::Ref<HSheetAnimation>> sheetAnimations;

private:
    // The scale an image rests at while a press effect the container started on it runs.
    struct RestScale {
        HImage* image = nullptr;  // not owned; the record goes when the image is removed
        float scaleX = 1.0F;
        float scaleY = 1.0F;
        keel::Ref<keel::Action> effect;  // the effect action (tag 214) started on the image
    };

    // Forgets every claim; images still running a press effect get their rest scale back.
    void dropTouchClaims();
    void forgetClaimsOn(const keel::Node* component);
    RestScale* findRestScale(const HImage* image);
    // The image's rest scale for a new press, starting its shrink when no effect runs on it.
    const RestScale& pressImage(HImage* image);
    // Stops the effect and puts the image at its rest scale: a `held` press always, a released
    // image while the bounce the container started on it runs.
    void settleImage(HImage* image, bool held);

    // Which finger made each claim: an end is handled only for what that finger claimed, so a
    // second finger neither ends the first one's press nor repeats its call-back.
    int touchedLabelTouch = NO_TOUCH;
    int touchedImageTouch = NO_TOUCH;
    int touchedSheetAnimationTouch = NO_TOUCH;
    std::vector<RestScale> restScales;
};
