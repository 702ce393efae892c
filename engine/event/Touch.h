// One finger (or the mouse) as listeners see it. Locations are world design units (y up);
// the view location is the window pixel (y down) the backend reported.
#pragma once

#include "core/Object.h"
#include "core/Vec2.h"

namespace keel {

class Touch : public Object {
public:
    bool init() { return true; }
    int getId() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previousLocation_; }
    const Vec2& getStartLocation() const { return startLocation_; }
    Vec2 getDelta() const { return location_ - previousLocation_; }
    const Vec2& getLocationInView() const { return locationInView_; }

    // Set by the dispatcher as the finger goes down and moves.
    void begin(int id, const Vec2& location, const Vec2& inView)
    {
        id_ = id;
        location_ = previousLocation_ = startLocation_ = location;
        locationInView_ = inView;
    }
    void moveTo(const Vec2& location, const Vec2& inView)
    {
        previousLocation_ = location_;
        location_ = location;
        locationInView_ = inView;
    }

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previousLocation_;
    Vec2 startLocation_;
    Vec2 locationInView_;
};

}  // namespace keel
