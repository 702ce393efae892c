// Steps the headless app (which drains the main-thread queue, where the completions of
// transfers and background loads arrive) until a condition holds or a generous deadline passes.
#pragma once

#include <chrono>
#include <thread>

#include "HeadlessApp.h"

namespace keel::test {

template <class Condition>
bool stepUntil(HeadlessApp& app, Condition done, double seconds = 15.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        app.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace keel::test
