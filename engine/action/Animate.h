// Plays an Animation on a sprite: frame i of n is shown from i/n to (i+1)/n of each loop,
// and the last frame at the end. The length is the animation's at creation. The frame is set
// only when it changes. A target that is not a sprite is left alone, with one log line per action; an
// empty animation takes no time and shows nothing.
#pragma once

#include "action/Animation.h"
#include "action/IntervalAction.h"

namespace keel {

class Sprite;

class Animate : public IntervalAction {
public:
    // Null when the animation is null.
    static Ref<Animate> create(const Ref<Animation>& animation);
    bool init(const Ref<Animation>& animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Ref<Action> clone() const override;
    // The frames in reverse order.
    Ref<FiniteTimeAction> reverse() const override;

    Animation* getAnimation() const { return animation_.get(); }
    // The index of the frame shown last, or -1 before the first.
    int getCurrentFrameIndex() const { return currentFrame_; }

private:
    Ref<Animation> animation_;
    Sprite* sprite_ = nullptr;        // the target as a sprite; not owned
    Ref<SpriteFrame> originalFrame_;  // to restore, when the animation asks for it
    int currentFrame_ = -1;
    bool warnedNotSprite_ = false;
};

}  // namespace keel
