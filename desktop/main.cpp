// The desktop program: the game in a window, or with --headless, frame by frame without one.
//   halyard [--headless] [--frames N] [--capture FILE.png] [--size WxH] [--resources DIR]
// --capture (headless, with --frames) saves the last frame as a PNG, drawn off-screen.
// In an Android build (libmain.so) SDL's header turns main into the SDL_main that its Java
// activity calls, with the arguments the activity gives (--resources names the content folder).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "app/Application.h"
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "core/Log.h"
#include "io/Files.h"
#include "render/headless/HeadlessBackend.h"
#include "render/sdl/SdlBackend.h"

namespace {

struct Options {
    bool headless = false;
    long frames = -1;  // headless: frames to run; -1 until quit
    int width = 1280;
    int height = 720;
    std::string resources = HALYARD_DEFAULT_RESOURCES;
    std::string capture;  // headless: PNG of the last frame
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            options.frames = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2 || options.width <= 0 ||
                options.height <= 0) {
                std::fprintf(stderr, "halyard: --size wants WIDTHxHEIGHT, for example 1280x720\n");
                return false;
            }
        } else if (arg == "--capture" && i + 1 < argc) {
            options.capture = argv[++i];
        } else if (arg == "--resources" && i + 1 < argc) {
            options.resources = argv[++i];
        } else {
            std::fprintf(
                stderr,
                "usage: halyard [--headless] [--frames N] [--capture FILE.png] [--size WxH] [--resources DIR]\n");
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        return 2;
    }
    // The content is read by name from the resources folder.
    keel::Files::getInstance()->addSearchPath(options.resources);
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
                     options.headless ? "" : " (no display? try --headless --frames N)");
        return 1;
    }
    if (!options.headless || options.frames < 0) {
        return app->run();
    }
    const auto dt = static_cast<float>(app->getAnimationInterval());
    for (long i = 0; i < options.frames && !app->isQuitRequested(); ++i) {
        app->stepFrame(dt);
    }
    keel::log("halyard: ran %ld frames headless", options.frames);
    if (!options.capture.empty() && !headless.saveFrame(*app, options.capture)) {
        return 1;
    }
    return app->getExitCode();
}
