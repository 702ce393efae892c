// One waypoint of an enemy path, in mesh cells. The loader truncates the coordinates to whole
// cells, so x and y are always whole numbers.
#pragma once

#include <cstdint>

#include "core/Object.h"

class DataDestination : public keel::Object {
public:
    DataDestination(int32_t idIn, float xIn, float yIn, int32_t widthIn) : id(idIn), x(xIn), y(yIn), width(widthIn) {}

    // Index of the waypoint within its path, from 0.
    int32_t getId() const { return id; }
    float getX() const { return x; }
    float getY() const { return y; }
    // Width of the path at this point, in cells.
    int32_t getWidth() const { return width; }

private:
    const int32_t id;
    const float x;
    const float y;
    const int32_t width;
};
