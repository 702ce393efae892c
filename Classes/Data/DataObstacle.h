// A decoration standing on the map; its position in cells may be fractional.
#pragma once

#include <string>
#include <utility>

#include "core/Object.h"

class DataObstacle : public keel::Object {
public:
    DataObstacle(float xIn, float yIn, std::string imgIn) : x(xIn), y(yIn), img(std::move(imgIn)) {}

    float getX() const { return x; }
    float getY() const { return y; }
    const std::string& getImg() const { return img; }

private:
    const float x;
    const float y;
    const std::string img;
};
