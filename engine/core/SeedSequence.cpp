#include "core/SeedSequence.h"

namespace keel {

namespace {

uint64_t& counter()
{
    static uint64_t value = 0;
    return value;
}

}  // namespace

uint32_t nextSeed()
{
    // SplitMix64 over a counter: consecutive counts give well-spread, unrelated values.
    uint64_t z = (counter() += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    z ^= z >> 31U;
    const auto seed = static_cast<uint32_t>(z >> 32U);
    return seed != 0 ? seed : 1U;
}

void restartSeeds()
{
    counter() = 0;
}

}  // namespace keel
