// The game's process-wide state, for tests: every singleton and every other piece of state
// that outlives a test case, and the one call that puts all of it back as a fresh process has
// it. The game test programs call it after every case (GameTestMain.cpp), so a program runs
// whole in one process as well as case by case under ctest.
//
// A singleton added to the game takes part in two steps: give it the hook
//     static void resetInstance();   // delete the instance, set the pointer to null
// and call that hook in resetGameSingletons(). scripts/check-singletons fails the test command
// on a singleton whose hook is missing here.
#pragma once

namespace halyard_test {

// Destroys every game singleton (screens and battle first, the layers last) and resets the rest
// of the game's process-wide state. Call it with no fixture alive: the engine has been reset by
// the fixture's end, and nothing of the game may still be running.
void resetGameSingletons();

}  // namespace halyard_test
