/*
 * Runs the game in an SDL window: open starts video and makes the window and its renderer,
 * pollEvents turns SDL events into calls on the Application and its InputDispatcher, and present
 * draws a list. Mouse and fingers share one touch path, the mouse as touch 0 and fingers under ids
 * kept in a map until they lift. Positions pass through the View to become design units, so
 * pollEvents matches the view to the real window before it reads events. close undoes open in
 * reverse order and also cleans up after an open that failed halfway.
 */
#include "render/sdl/SdlBackend.h"

#include "app/Application.h"
#include "core/Log.h"

namespace keel {

namespace {

// Several keys may share one code: Escape and Android's back button both give BACK, and both Enter
// keys give ENTER. Keys without a case still reach the game, as OTHER.
KeyCode keyCodeFor(SDL_Keycode key)
{
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::BACK;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::ENTER;
    case SDLK_SPACE:
        return KeyCode::SPACE;
    case SDLK_F11:
        return KeyCode::F11;
    case SDLK_LEFT:
        return KeyCode::LEFT;
    case SDLK_RIGHT:
        return KeyCode::RIGHT;
    case SDLK_UP:
        return KeyCode::UP;
    case SDLK_DOWN:
        return KeyCode::DOWN;
    case SDLK_f:
        return KeyCode::F;
    default:
        return KeyCode::OTHER;
    }
}

constexpr int FINGER_DOWN = 0;
constexpr int FINGER_MOVE = 1;
constexpr int FINGER_UP = 2;

}  // namespace

SdlBackend::~SdlBackend()
{
    close();
}

// Calling it again with a window open changes nothing and ignores the new title and size. Once
// video has started, a failure goes through close, so a later call starts afresh.
bool SdlBackend::open(const std::string& title, const Size& windowPixels)
{
    if (window_ != nullptr) {
        return true;
    }
    // Touches arrive as touches; the mouse is not made into a second finger, nor the reverse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // With the trap on, Android's back button arrives as the key SDLK_AC_BACK instead of leaving
    // the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SdlRenderer::enableBatching();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("SdlBackend: no video (%s)", SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    // The bits the delegate asked for; they matter to the OpenGL renderer's surface.
    const SurfaceAttributes& surface = Application::getInstance()->getSurfaceAttributes();
    // SDL uses these attributes when it creates an OpenGL window, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, surface.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, surface.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, surface.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, surface.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, surface.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, surface.stencil);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(windowPixels.width), static_cast<int>(windowPixels.height),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        log("SdlBackend: no window (%s)", SDL_GetError());
        close();
        return false;
    }
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (sdlRenderer_ == nullptr) {
        // Without an accelerated driver the game still runs, drawn by SDL's software renderer.
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (sdlRenderer_ == nullptr) {
        log("SdlBackend: no renderer (%s)", SDL_GetError());
        close();
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, true);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdlRenderer_, &info);
    log("SdlBackend: window %dx%d, renderer %s", static_cast<int>(windowPixels.width),
        static_cast<int>(windowPixels.height), info.name);
    return true;
}

// Each step checks its own member and resets it, so close may run after a partial open, or twice,
// as when the destructor follows an explicit call.
void SdlBackend::close()
{
    renderer_.reset();  // releases the texture copies before their renderer goes
    if (sdlRenderer_ != nullptr) {
        SDL_DestroyRenderer(sdlRenderer_);
        sdlRenderer_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    // SDL counts the users of a subsystem, so the quit must match one successful init.
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted_ = false;
    }
}

void SdlBackend::prepareTexture(Texture* texture)
{
    if (renderer_) {
        renderer_->prepare(texture);
    }
}

double SdlBackend::now() const
{
    // Seconds from an arbitrary starting point: only the difference between two readings means
    // anything.
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::pollEvents(Application& app)
{
    if (window_ != nullptr) {
        // The window manager may not grant the size asked for; the view follows the real one.
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        const Size actual(static_cast<float>(width), static_cast<float>(height));
        const Size& frame = app.getView().getFrameSize();
        // Only a real change triggers a resize, and a zero width or height is ignored.
        if (width > 0 && height > 0 && (actual.width != frame.width || actual.height != frame.height)) {
            app.resizeWindow(actual);
        }
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        translate(event, app);
    }
}

bool SdlBackend::isFullscreen() const
{
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlBackend::toggleFullscreen()
{
    if (window_ != nullptr) {
        SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

// Maps SDL's finger ids to small numbers that stay the same for the whole touch. Only a finger
// going down passes create; any other phase of an unknown finger gets -1.
int SdlBackend::touchIdFor(SDL_FingerID finger, bool create)
{
    const auto found = fingers_.find(finger);
    if (found != fingers_.end()) {
        return found->second;
    }
    if (!create) {
        return -1;
    }
    const int id = nextFingerId_++;
    fingers_.emplace(finger, id);
    return id;
}

void SdlBackend::dispatchFinger(const SDL_TouchFingerEvent& finger, int phase, Application& app)
{
    const int id = touchIdFor(finger.fingerId, phase == FINGER_DOWN);
    if (id < 0) {
        return;  // a finger that went down before the window had it
    }
    const Size& frame = app.getView().getFrameSize();
    // SDL gives finger positions as fractions of the window: (0.5, 0.25) in an 800 x 600 frame is
    // pixel (400, 150).
    const Vec2 pixel(finger.x * frame.width, finger.y * frame.height);
    const Vec2 world = app.getView().convertToDesign(pixel);
    const auto touchPhase = phase == FINGER_DOWN   ? InputDispatcher::TouchPhase::BEGAN
                            : phase == FINGER_MOVE ? InputDispatcher::TouchPhase::MOVED
                                                   : InputDispatcher::TouchPhase::ENDED;
    app.getInputDispatcher().dispatchTouch(touchPhase, id, world, pixel);
    if (phase == FINGER_UP) {
        // The id is dropped after the dispatch, so ENDED carries the same id as BEGAN. When the
        // last finger lifts, numbering restarts at 1, because 0 belongs to the mouse.
        fingers_.erase(finger.fingerId);
        if (fingers_.empty()) {
            nextFingerId_ = 1;
        }
    }
}

void SdlBackend::translate(const SDL_Event& event, Application& app)
{
    InputDispatcher& input = app.getInputDispatcher();
    View& view = app.getView();
    switch (event.type) {
    case SDL_QUIT:
        app.quit(0);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            app.resizeWindow(Size(static_cast<float>(event.window.data1), static_cast<float>(event.window.data2)));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            // The dispatcher cancels every finger; forget them here too.
            mouseDown_ = false;
            // A later move or lift of a forgotten finger finds no id and is dropped in
            // dispatchFinger; a late mouse release matches the cleared mouseDown_ and is dropped
            // too.
            fingers_.clear();
            app.enterBackground();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            app.enterForeground();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            app.quit(0);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
        // The device id sits in a different member for motion and for buttons. Mouse events that
        // SDL made from a touch are skipped, since the finger events already report that touch.
        const bool synthetic = event.type == SDL_MOUSEMOTION ? event.motion.which == SDL_TOUCH_MOUSEID
                                                             : event.button.which == SDL_TOUCH_MOUSEID;
        if (synthetic) {
            break;
        }
        if (event.type == SDL_MOUSEMOTION) {
            // Motion counts only as a drag; hovering with no button held is not a touch.
            if (!mouseDown_) {
                break;
            }
            const Vec2 pixel(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            input.dispatchTouch(InputDispatcher::TouchPhase::MOVED, 0, view.convertToDesign(pixel), pixel);
            break;
        }
        if (event.button.button != SDL_BUTTON_LEFT) {
            break;
        }
        const Vec2 pixel(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (down == mouseDown_) {
            break;  // a press while pressed (or a release without one) is noise
        }
        mouseDown_ = down;
        input.dispatchTouch(down ? InputDispatcher::TouchPhase::BEGAN : InputDispatcher::TouchPhase::ENDED, 0,
                            view.convertToDesign(pixel), pixel);
        break;
    }
    case SDL_FINGERDOWN:
        dispatchFinger(event.tfinger, FINGER_DOWN, app);
        break;
    case SDL_FINGERMOTION:
        dispatchFinger(event.tfinger, FINGER_MOVE, app);
        break;
    case SDL_FINGERUP:
        dispatchFinger(event.tfinger, FINGER_UP, app);
        break;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) {
            break;
        }
        float delta = event.wheel.preciseY;
        // A flipped wheel reports the opposite sign, so 1.0 becomes -1.0 and the game sees one
        // convention.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            delta = -delta;
        }
        // Nothing vertical to report, as with a purely sideways scroll.
        if (delta == 0.0F) {
            break;
        }
        const Vec2 pixel(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY));
        input.dispatchWheel(view.convertToDesign(pixel), delta);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        const SDL_Keycode key = event.key.keysym.sym;
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
        // F11 toggles the window and also goes on to the game as a key, whereas Alt+Enter stops
        // here on both press and release.
        if (key == SDLK_F11 || (enter && alt)) {
            // Holding the key sends repeats; without this check the window would keep switching
            // back and forth.
            if (down && event.key.repeat == 0) {
                toggleFullscreen();
            }
            if (enter) {
                break;  // Alt+Enter belongs to the window, not to the game
            }
        }
        // The game gets no auto-repeat, so a held key is one press and one release.
        if (event.key.repeat != 0) {
            break;
        }
        input.dispatchKey(keyCodeFor(key), down);
        break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The pixels stay in memory in each Texture, so the renderer's copies can be dropped here
        // and made again when next needed.
        if (renderer_) {
            renderer_->releaseTextures();
        }
        break;
    default:
        break;
    }
}

void SdlBackend::present(const DrawList& list, Application& app)
{
    if (sdlRenderer_ == nullptr) {
        return;
    }
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &outputWidth, &outputHeight);
    const View& view = app.getView();
    // A high-density display has more pixels than the window has points.
    const float density =
        view.getFrameSize().width > 0.0F ? static_cast<float>(outputWidth) / view.getFrameSize().width : 1.0F;
    SDL_SetRenderDrawBlendMode(sdlRenderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
    SDL_RenderClear(sdlRenderer_);
    // Scale is output pixels per design unit: 1600 output pixels over an 800-wide frame is a
    // density of 2, and a view scale of 1.5 then gives 3. The height is in output pixels too,
    // matching that scale.
    renderer_->submit(list, view.getScale() * density, static_cast<float>(outputHeight));
    SDL_RenderPresent(sdlRenderer_);
}

}  // namespace keel
