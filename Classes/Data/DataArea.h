// A rectangle of buildable cells; it only exists while its map's grid is filled.
#pragma once

#include <cstdint>

#include "core/Object.h"

class DataArea : public keel::Object {
public:
    DataArea(int32_t xIn, int32_t yIn, int32_t widthIn, int32_t heightIn)
        : x(xIn), y(yIn), width(widthIn), height(heightIn)
    {}

    int32_t getX() const { return x; }
    int32_t getY() const { return y; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }

private:
    const int32_t x;
    const int32_t y;
    const int32_t width;
    const int32_t height;
};
