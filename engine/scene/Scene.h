// The root of what is drawn: sized to the visible area, anchor ignored for positioning.
#pragma once

#include "scene/Node.h"

namespace keel {

class Scene : public Node {
public:
    static Ref<Scene> create();
    bool init() override;
};

}  // namespace keel
