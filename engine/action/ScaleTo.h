// Scales its target to x and y factors over a duration, linearly; it ends with exactly the
// factors given.
#pragma once

#include "action/IntervalAction.h"

namespace keel {

class ScaleTo : public IntervalAction {
public:
    static Ref<ScaleTo> create(float duration, float scale);
    static Ref<ScaleTo> create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Ref<Action> clone() const override;

protected:
    float startScaleX_ = 1.0F;
    float startScaleY_ = 1.0F;
    float endScaleX_ = 1.0F;
    float endScaleY_ = 1.0F;
};

}  // namespace keel
