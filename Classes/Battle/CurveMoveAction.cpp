/*
 * Takes one spline step and turns the target by the positions before and after it.
 */
#include "Battle/CurveMoveAction.h"

#include <utility>

#include "Game/GameUtility.h"
#include "scene/Node.h"

keel::Ref<CurveMoveAction> CurveMoveAction::create(float duration, std::vector<keel::Vec2> points, float tension)
{
    return keel::makeObject<CurveMoveAction>(duration, std::move(points), tension);
}

void CurveMoveAction::update(float t)
{
    if (target_ == nullptr) {
        return;
    }
    const keel::Vec2 before = target_->getPosition();
    CardinalSplineTo::update(t);
    const keel::Vec2 after = target_->getPosition();
    if (after != before) {
        target_->setRotation(GameUtility::getLineAngle(before, after));
    }
}

keel::Ref<keel::Action> CurveMoveAction::clone() const
{
    // Built afresh from the three settings, so the clone carries over neither target nor progress.
    return create(duration_, points_, tension_);
}
