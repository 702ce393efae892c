/*
 * Takes the stats by value and moves them into the record, sparing another copy of their strings.
 */
#include "Data/DataTower.h"

#include <utility>

DataTower::DataTower(int32_t idIn, int32_t levelIn, Stats statsIn) : id(idIn), level(levelIn), stats(std::move(statsIn))
{}
