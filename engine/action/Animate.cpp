/*
 * Turns the normalised time of a run into an index in the Animation's frame list and puts that
 * frame on the sprite. startWithTarget sets up the per-run state, update moves it on, and stop
 * puts back the saved frame and drops the state, so one action can be run again.
 */
#include "action/Animate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Log.h"
#include "scene/Sprite.h"

namespace keel {

Ref<Animate> Animate::create(const Ref<Animation>& animation)
{
    return makeObject<Animate>(animation);
}

bool Animate::init(const Ref<Animation>& animation)
{
    if (animation == nullptr) {
        log("keel: Animate needs an animation");
        return false;
    }
    animation_ = animation;
    return initWithDuration(animation->getDuration(), "Animate");
}

void Animate::startWithTarget(Node* target)
{
    IntervalAction::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    currentFrame_ = -1;
    originalFrame_ = nullptr;
    if (sprite_ == nullptr) {
        if (!warnedNotSprite_) {  // once: a repeated Animate restarts every run
            log("keel: Animate runs on a node that is not a sprite; nothing is shown");
            warnedNotSprite_ = true;
        }
        return;
    }
    // A sprite that had no frame leaves originalFrame_ null, and stop then keeps the last frame
    // shown.
    if (animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite_->getFrame();
    }
}

void Animate::update(float t)
{
    const std::vector<Ref<SpriteFrame>>& frames = animation_->getFrames();
    if (sprite_ == nullptr || target_ == nullptr || frames.empty()) {
        return;
    }
    const int count = static_cast<int>(frames.size());
    // At t = 1 the step would be count × loops, which wraps to index 0, so the end is pinned to
    // the last frame.
    int index = count - 1;
    if (t < 1.0F) {
        // With 4 frames and 2 loops there are 8 units; t = 0.6 gives step 4, which is index 0 of
        // the second loop.
        const float units = static_cast<float>(count) * static_cast<float>(animation_->getLoops());
        const int step = static_cast<int>(std::floor(std::max(t, 0.0F) * units));
        index = step % count;
    }
    if (index != currentFrame_) {
        currentFrame_ = index;
        sprite_->setFrame(frames[static_cast<size_t>(index)].get());
    }
}

void Animate::stop()
{
    if (sprite_ != nullptr && target_ != nullptr && originalFrame_) {
        sprite_->setFrame(originalFrame_.get());
    }
    originalFrame_ = nullptr;
    sprite_ = nullptr;
    IntervalAction::stop();
}

Ref<Action> Animate::clone() const
{
    // The copy gets its own Animation, so frames added to one do not show up in the other.
    return create(animation_->clone());
}

Ref<FiniteTimeAction> Animate::reverse() const
{
    const std::vector<Ref<SpriteFrame>>& frames = animation_->getFrames();
    const std::vector<Ref<SpriteFrame>> back(frames.rbegin(), frames.rend());
    Ref<Animation> reversed = Animation::create(back, animation_->getDelayPerFrame(), animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(reversed);
}

}  // namespace keel
