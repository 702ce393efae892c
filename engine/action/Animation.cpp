/*
 * Keeps the frame list, delay and loop count that Animate reads for its length and its steps. Both
 * create forms go through init, which uses the public setters, so values get the same checks at
 * creation and later.
 */
#include "action/Animation.h"

#include "core/Log.h"

namespace keel {

Ref<Animation> Animation::create()
{
    return makeObject<Animation>(std::vector<Ref<SpriteFrame>>{}, 0.0F, 1U);
}

Ref<Animation> Animation::create(const std::vector<Ref<SpriteFrame>>& frames, float delayPerFrame, unsigned loops)
{
    return makeObject<Animation>(frames, delayPerFrame, loops);
}

bool Animation::init(const std::vector<Ref<SpriteFrame>>& frames, float delayPerFrame, unsigned loops)
{
    for (const auto& frame : frames) {
        addSpriteFrame(frame);
    }
    setDelayPerFrame(delayPerFrame);
    setLoops(loops);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    if (frame == nullptr) {
        log("keel: Animation given a null sprite frame; skipped");
        return;
    }
    frames_.emplace_back(frame);
}

void Animation::setDelayPerFrame(float delay)
{
    // Written as a negated comparison because NaN compares false with everything; a plain delay <
    // 0 would let it through.
    if (!(delay >= 0.0F)) {
        log("keel: Animation delay %g is not valid; using 0", static_cast<double>(delay));
        delay = 0.0F;
    }
    delayPerFrame_ = delay;
}

// 5 frames at 0.1 s with 2 loops last 1 s; no frames or a zero delay give 0.
float Animation::getDuration() const
{
    return static_cast<float>(frames_.size()) * delayPerFrame_ * static_cast<float>(loops_);
}

Ref<Animation> Animation::clone() const
{
    Ref<Animation> copy = create(frames_, delayPerFrame_, loops_);
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

}  // namespace keel
