// A bridge picture laid over the paths, with the waypoints it covers as pairs of (path index,
// waypoint index): entry k of both lists belongs together.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/Object.h"

class DataBridge : public keel::Object {
public:
    DataBridge(int32_t xIn, int32_t yIn, std::string imgNameIn, std::vector<int32_t> listIndexPathIn,
               std::vector<int32_t> listIndexDestinationIn)
        : x(xIn),
          y(yIn),
          imgName(std::move(imgNameIn)),
          listIndexPath(std::move(listIndexPathIn)),
          listIndexDestination(std::move(listIndexDestinationIn))
    {}

    // Position in cells.
    int32_t getX() const { return x; }
    int32_t getY() const { return y; }
    const std::string& getImgName() const { return imgName; }
    // Path indices of the waypoints under the bridge.
    const std::vector<int32_t>& getListIndexPath() const { return listIndexPath; }
    // Waypoint indices, pairwise with getListIndexPath().
    const std::vector<int32_t>& getListIndexDestination() const { return listIndexDestination; }

private:
    const int32_t x;
    const int32_t y;
    const std::string imgName;
    const std::vector<int32_t> listIndexPath;
    const std::vector<int32_t> listIndexDestination;
};
