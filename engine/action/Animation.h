// A frame-by-frame animation: a list of sprite frames shown for equal times, played a number
// of loops per run. It is data only (shared, held by Ref); an Animate action plays it on a
// sprite. Changing it affects Animate actions created afterwards, not running ones.
#pragma once

#include <vector>

#include "core/Object.h"
#include "core/Ref.h"
#include "scene/SpriteFrame.h"

namespace keel {

class Animation : public Object {
public:
    // An empty animation (frames added later) or one of the frames given; null entries are
    // skipped with a log line. A negative or NaN delay is logged and becomes 0.
    static Ref<Animation> create();
    static Ref<Animation> create(const std::vector<Ref<SpriteFrame>>& frames, float delayPerFrame, unsigned loops = 1);
    bool init(const std::vector<Ref<SpriteFrame>>& frames, float delayPerFrame, unsigned loops);

    // Appends a frame; a null frame is ignored with a log line.
    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<Ref<SpriteFrame>>& getFrames() const { return frames_; }

    // Seconds each frame is shown.
    void setDelayPerFrame(float delay);
    float getDelayPerFrame() const { return delayPerFrame_; }
    // Times the frames are played in one run (at least 1).
    void setLoops(unsigned loops) { loops_ = loops > 0 ? loops : 1; }
    unsigned getLoops() const { return loops_; }
    // Length of one run: frames × delay × loops.
    float getDuration() const;

    // Whether the sprite gets back the frame it showed before, when the run ends or is stopped.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    // A copy with its own frame list (the frames themselves are shared, being immutable).
    Ref<Animation> clone() const;

private:
    std::vector<Ref<SpriteFrame>> frames_;
    float delayPerFrame_ = 0.0F;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace keel
