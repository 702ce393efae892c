// The desktop program: the game in a window, or with --headless frame by frame without one.
// `halyard --help` lists every flag and key (DesktopOptions); a bad command line says what is
// wrong and exits with 2 before anything starts.
// In an Android build (libmain.so) SDL's header turns main into the SDL_main that its Java
// activity calls, with the arguments the activity gives (--resources names the content folder).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "AutoPlayer.h"
#include "DesktopOptions.h"
#include "FastForward.h"
#include "GUI/GUIManager.h"
#include "GUI/GUIWorldMap.h"
#include "Game/GameManager.h"
#include "app/Application.h"
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "core/Log.h"
#include "io/Files.h"
#include "render/headless/HeadlessBackend.h"
#include "render/sdl/OffscreenCapture.h"
#include "render/sdl/SdlBackend.h"

int main(int argc, char** argv)
{
    DesktopOptions options = DesktopOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (options.action == DesktopOptions::Action::HELP) {
        std::fputs(DesktopOptions::usage().c_str(), stdout);
        return 0;
    }
    if (options.action == DesktopOptions::Action::VERSION) {
        std::fputs(DesktopOptions::version().c_str(), stdout);
        return 0;
    }
    if (options.action == DesktopOptions::Action::ERROR || !options.checkFolders(HALYARD_DEFAULT_RESOURCES)) {
        std::fprintf(stderr, "halyard: %s\n", options.error.c_str());
        return 2;
    }
    // The content is read by name from the resources folder; progress and settings go to the data folder.
    keel::Files::getInstance()->addSearchPath(options.resources);
    if (options.battles > 0) {
        return AutoPlayer::soakHeadless(options.autoplayMap, options.hard, options.battles);
    }
    if (options.autoplayMap >= 0) {
        return AutoPlayer::playHeadless(options.autoplayMap, options.hard);
    }
    keel::Files::getInstance()->setWritableDir(options.dataDir);
    keel::log("halyard: content from %s, data in %s", options.resources.c_str(), options.dataDir.c_str());
    // The splash's and the world map's pictures are read while the window and its renderer
    // open; the game's own requests for them take them from there.
    GameManager::prefetchContent();

    keel::Application* app = keel::Application::getInstance();
    AppDelegate delegate;
    app->setDelegate(&delegate);
    // A window by default; --headless runs frame by frame with no display at all.
    keel::HeadlessBackend headless;
    keel::SdlBackend window;
    if (options.headless) {
        app->setBackend(&headless);
        // No display, no speakers: silence from the start instead of trying a device first.
        keel::AudioEngine::getInstance()->setBackend(std::make_unique<keel::NullAudioBackend>());
    } else {
        app->setBackend(&window);
    }
    if (!app->launch("Halyard", keel::Size(static_cast<float>(options.width), static_cast<float>(options.height)))) {
        std::fprintf(stderr, "halyard: start-up failed%s\n",
                     options.headless ? "" : " (no display? try --headless, or run under xvfb-run)");
        return 1;
    }
    if (options.fullscreen) {
        window.toggleFullscreen();
    }
    FastForward::install();
    if (options.exitAtHome) {
        app->getScheduler().schedule(
            [app](float) {
                if (GUIManager::getInstance()->guiWorldMap->isShown() && !app->isQuitRequested()) {
                    keel::log("halyard: the world map is shown after %llu frames",
                              static_cast<unsigned long long>(app->getFrameCount()));
                    app->quit(0);
                }
            },
            &options.exitAtHome, 0.0F, keel::Scheduler::REPEAT_FOREVER, 0.0F, false, "halyard.exit-at-home");
    }

    int exitCode = 0;
    if (options.headless && options.frames >= 0) {
        const auto dt = static_cast<float>(app->getAnimationInterval());
        for (long i = 0; i < options.frames && !app->isQuitRequested(); ++i) {
            app->stepFrame(dt);
        }
        keel::log("halyard: ran %ld frames headless", options.frames);
        exitCode = app->getExitCode();
    } else {
        if (options.frames >= 0) {
            // In a window the frames are real ones, paced at the animation interval.
            const long frames = options.frames;
            app->getScheduler().schedule(
                [app, frames](float) {
                    if (static_cast<long>(app->getFrameCount()) + 1 >= frames) {
                        app->quit(0);
                    }
                },
                &options, 0.0F, keel::Scheduler::REPEAT_FOREVER, 0.0F, false, "halyard.frames");
        }
        exitCode = app->run();
        keel::log("halyard: ran %llu frames", static_cast<unsigned long long>(app->getFrameCount()));
    }
    if (!options.capture.empty() && !keel::OffscreenCapture::saveFrame(*app, options.capture)) {
        std::fprintf(stderr, "halyard: could not save the last frame to \"%s\"\n", options.capture.c_str());
        return 1;
    }
    return exitCode;
}
