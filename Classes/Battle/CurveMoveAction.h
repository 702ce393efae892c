// The path-following move of enemies: the engine's cardinal-spline move through absolute points
// that also turns its target to face its direction of travel after every step that moved it.
// The turn goes through the target's own setRotation, so an enemy turns only its picture.
#pragma once

#include <vector>

#include "action/CardinalSplineTo.h"
#include "core/Ref.h"
#include "core/Vec2.h"

class CurveMoveAction : public keel::CardinalSplineTo {
public:
    // Null when the point list is empty.
    static keel::Ref<CurveMoveAction> create(float duration, std::vector<keel::Vec2> points, float tension);

    void update(float t) override;
    keel::Ref<keel::Action> clone() const override;
};
