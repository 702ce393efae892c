// What the game's benchmarks share in booting the whole game headless on the generated content:
// the settings of the process before the game is launched, and the wait for the world map.
#pragma once

#include <functional>
#include <string>

namespace bench {

// Quiets the log, points the cross-promotion panel at `promotionServer` (empty: none is asked),
// gives the game a fresh temporary writable folder named after `name` and the generated content,
// and silent audio. Returns the writable folder, ending in "/".
std::string prepareGame(const std::string& name, const std::string& promotionServer = "");

// Steps frames until the splash has loaded the main sheet and shown the world map (at most
// `frames`); the loads finish on workers, so each frame leaves them a moment.
void waitForWorldMap(const std::function<void()>& step, int frames = 5000);

}  // namespace bench
