// Seeds for the random generators that objects keep for themselves (every particle system, and
// game objects that draw their own random numbers). One fixed sequence for the process: a run that
// does the same things gets the same seeds, so it repeats exactly, while two generators made one
// after the other start from unrelated seeds and never draw in lockstep. Application::reset()
// starts the sequence over, so a test that boots the engine afresh sees the same seeds whatever
// ran before it. Main thread only.
#pragma once

#include <cstdint>

namespace keel {

// The next seed of the sequence; never 0 (a value some generators cannot start from).
uint32_t nextSeed();
// Starts the sequence over from its first seed.
void restartSeeds();

}  // namespace keel
