// Moves its target along a cubic Bézier curve to an absolute end point, through two
// absolute control points. When it starts it turns them into the relative configuration
// that BezierBy draws (points − start), so a subclass can move the end while running by
// changing both: the absolute end, and the relative end = absolute end − start position.
#pragma once

#include "action/BezierBy.h"

namespace keel {

class BezierTo : public BezierBy {
public:
    static Ref<BezierTo> create(float duration, const BezierConfig& absolute);
    bool init(float duration, const BezierConfig& absolute);

    void startWithTarget(Node* target) override;
    Ref<Action> clone() const override;
    // No reverse: the start is known only once running.
    Ref<FiniteTimeAction> reverse() const override { return nullptr; }

    const BezierConfig& getAbsoluteConfig() const { return absoluteConfig_; }

protected:
    // Moves the end of the running curve to an absolute point (keeps both forms in step).
    void setAbsoluteEndPosition(const Vec2& end);

    BezierConfig absoluteConfig_;  // as given, in the parent's space
};

}  // namespace keel
