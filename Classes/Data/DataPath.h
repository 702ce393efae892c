// One path that enemies follow: its waypoints in walking order. Immutable and shared.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Data/DataDestination.h"
#include "core/Ref.h"

class DataPath : public keel::Object {
public:
    DataPath(int32_t idIn, int32_t idMapIn, std::vector<keel::Ref<DataDestination>> listDestinationIn)
        : id(idIn), idMap(idMapIn), listDestination(std::move(listDestinationIn))
    {}

    // Index of the path in its map's list, from 0.
    int32_t getId() const { return id; }
    int32_t getIdMap() const { return idMap; }
    const std::vector<keel::Ref<DataDestination>>& getListDestination() const { return listDestination; }

private:
    const int32_t id;
    const int32_t idMap;
    const std::vector<keel::Ref<DataDestination>> listDestination;
};
