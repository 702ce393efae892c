// Steps the headless app (which drains the main-thread queue, where the completions of
// transfers and background loads arrive) until a condition holds, for at most a generous number
// of frames. Between frames it waits for work to be posted, up to a short while: a transfer's
// completion is taken as soon as it arrives, and a busy machine gets the time it needs without
// the frames running away from it.
#pragma once

#include <chrono>

#include "HeadlessApp.h"

namespace keel::test {

template <class Condition>
bool stepUntil(HeadlessApp& app, Condition done, int frames = 3000)
{
    Scheduler& scheduler = app.app().getScheduler();
    for (int frame = 0; frame < frames && !done(); ++frame) {
        scheduler.waitForMainThreadWork(std::chrono::milliseconds(20));
        app.step();
    }
    return done();
}

}  // namespace keel::test
