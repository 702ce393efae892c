// A group of identical enemies released together onto one path.
#pragma once

#include <cstdint>

#include "core/Object.h"

class DataPack : public keel::Object {
public:
    DataPack(int32_t idIn, int32_t idEnemyIn, int32_t numIn, int32_t idPathIn)
        : id(idIn), idEnemy(idEnemyIn), num(numIn), idPath(idPathIn)
    {}

    // Index of the pack within its turn.
    int32_t getId() const { return id; }
    // Enemy kind.
    int32_t getIdEnemy() const { return idEnemy; }
    // How many enemies.
    int32_t getNum() const { return num; }
    // Index of the map path they take.
    int32_t getIdPath() const { return idPath; }

private:
    const int32_t id;
    const int32_t idEnemy;
    const int32_t num;
    const int32_t idPath;
};
