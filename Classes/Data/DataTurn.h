// One spawning step of a wave: its packs are released `repeat` times, `nextTime` seconds apart
// (and `nextTime` before the first release). Only the first turn's `delay` is used: it is the
// countdown before the wave starts.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Data/DataPack.h"
#include "core/Ref.h"

class DataTurn : public keel::Object {
public:
    DataTurn(int32_t idIn, std::vector<keel::Ref<DataPack>> listPackIn, float nextTimeIn, float delayIn,
             int32_t repeatIn)
        : id(idIn), listPack(std::move(listPackIn)), nextTime(nextTimeIn), delay(delayIn), repeat(repeatIn)
    {}

    // Index of the turn within its wave.
    int32_t getId() const { return id; }
    const std::vector<keel::Ref<DataPack>>& getListPack() const { return listPack; }
    // Seconds of battle time before each release.
    float getNextTime() const { return nextTime; }
    // Seconds of countdown before the wave (first turn only).
    float getDelay() const { return delay; }
    // How many times the packs are released; 0 or less never releases.
    int32_t getRepeat() const { return repeat; }

private:
    const int32_t id;
    const std::vector<keel::Ref<DataPack>> listPack;
    const float nextTime;
    const float delay;
    const int32_t repeat;
};
