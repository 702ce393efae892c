// Interim shell of a placed tower: only what the game flow touches so far (its kind, its
// number in the battle and the handle of its looping firing sound). The towers of the battle
// replace it with the full class tree.
#pragma once

#include <cstdint>

#include "Data/TowerType.h"
#include "scene/Node.h"

class Tower : public keel::Node {
public:
    static keel::Ref<Tower> create(TowerType type);
    using keel::Node::init;
    bool init(TowerType kind);

    TowerType getType() const { return type; }

    // The tower's number in the battle (1, 2, 3 … in creation order).
    int32_t id = 0;
    // Id of the looping firing sound now playing, 0 when none.
    int32_t soundId = 0;

private:
    TowerType type = TowerType::GUN;
};
