// One wave of a map: its turns in release order.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Data/DataTurn.h"
#include "core/Ref.h"

class DataWave : public keel::Object {
public:
    DataWave(int32_t idIn, int32_t idMapIn, std::vector<keel::Ref<DataTurn>> listTurnIn)
        : id(idIn), idMap(idMapIn), listTurn(std::move(listTurnIn))
    {}

    // Wave index from 0.
    int32_t getId() const { return id; }
    int32_t getIdMap() const { return idMap; }
    const std::vector<keel::Ref<DataTurn>>& getListTurn() const { return listTurn; }

private:
    const int32_t id;
    const int32_t idMap;
    const std::vector<keel::Ref<DataTurn>> listTurn;
};
