// A launch of the game in a process of its own, for the tests of what outlives the program.
#pragma once

#include <functional>
#include <string>

#include "AppDelegate.h"
#include "HeadlessApp.h"

namespace e2e {

// Forks; the child boots headless on the generated content with `dataDir` as its data folder and
// a delegate set but not yet launched, and runs `body`. Every singleton starts fresh in the
// child, as in a new launch. The exit code is 0 when `body` returned true and no expectation
// failed in the child (the parent sees only the exit code), 1 when not, 128 when the child did not
// exit.
int launchFresh(const std::string& dataDir, const std::function<bool(keel::test::HeadlessApp&, AppDelegate&)>& body);

}  // namespace e2e
