/*
 * Sets the process-wide state a headless game run starts from, and drives frames until the splash
 * is gone. prepareGame belongs before the launch, waitForWorldMap after it, since that one reads
 * guiSplash.
 */
#include "BenchGame.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "GUI/GUIAds.h"
#include "GUI/GUIManager.h"
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "core/Log.h"
#include "io/Files.h"

namespace bench {

std::string prepareGame(const std::string& name, const std::string& promotionServer)
{
    keel::setLogEcho(false);
    ::setenv(GUIAds::SERVER_VARIABLE, promotionServer.c_str(), 1);
    std::string pattern = "/tmp/halyard-" + name + "-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* dir = mkdtemp(buffer.data());
    const std::string writable = dir != nullptr ? std::string(dir) + "/" : std::string("/tmp/");
    keel::Files* files = keel::Files::getInstance();
    files->setWritableDir(writable);
    files->setSearchPaths({HALYARD_BENCH_RESOURCES});
    keel::AudioEngine::getInstance()->setBackend(std::make_unique<keel::NullAudioBackend>());
    return writable;
}

void waitForWorldMap(const std::function<void()>& step, int frames)
{
    // Running out of frames ends the wait just as quietly as the splash closing.
    for (int i = 0; i < frames && GUIManager::getInstance()->guiSplash->isShown(); ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace bench
