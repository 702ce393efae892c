// The window backend's translation of SDL events, on SDL's dummy video driver (a real SDL
// window and software renderer without a display): the mouse as touch 0 and fingers as
// further touches, in design units; Escape and the back key as code 6; Alt+Enter kept from
// the game; the wheel with flipped and precise deltas; background, foreground, resize, quit;
// textures uploaded again after a device reset, and ahead of their first frame, one a frame,
// when loaded in the background.
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "TempDir.h"
#include "event/KeyListener.h"
#include "event/TouchListener.h"
#include "render/ImageCodec.h"
#include "render/Texture.h"
#include "render/TextureCache.h"
#include "render/sdl/SdlBackend.h"
#include "scene/ScrollView.h"

namespace keel {
namespace {

// Hand-built SDL events go straight into SdlBackend::translate, and the tests read what reaches
// the application: listener calls, delegate calls, the view's size, the quit flag or a texture's
// renderer handle. The fixture opens a 640 × 360 window on a 1280 × 720 design and hooks up
// listeners that append to vectors, which the tests compare with tables of expected values.
// Translation is synchronous, so a check can follow the event directly. The last two tests turn to
// drawing and uploads, stepping frames or draining the main-thread queue by hand.
class RecordingDelegate : public ApplicationDelegate {
public:
    bool onLaunched() override { return true; }
    void onEnterBackground() override { calls.push_back("background"); }
    void onEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the window is opened, because SDL picks its video driver when video
        // starts. The final 1 overrides a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // A failure here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(backend_.open("test window", Size(640, 360)));
        app().setBackend(&backend_);
        app().setDelegate(&delegate_);
        app().getView().setFrameSize(Size(640, 360));  // scale 0.5: design = 2 × pixels

        Ref<TouchListener> touches = TouchListener::create();
        touches->onBegan = [this](Touch* t) {
            record("began", t);
            return true;
        };
        touches->onMoved = [this](Touch* t) { record("moved", t); };
        touches->onEnded = [this](Touch* t) { record("ended", t); };
        app().getInputDispatcher().addTouchListenerWithFixedPriority(touches, -1);
        Ref<KeyListener> keys = KeyListener::create();
        // Codes are kept as ints so the expected lists can hold a bare 6 next to named key codes.
        keys->onKeyPressed = [this](KeyCode code) { pressed_.push_back(static_cast<int>(code)); };
        keys->onKeyReleased = [this](KeyCode code) { released_.push_back(static_cast<int>(code)); };
        app().getInputDispatcher().addKeyListener(keys, headless_.scene());
    }
    void TearDown() override
    {
        // The application was given a plain pointer to a member of this fixture, so it has to let
        // go before the backend closes and is destroyed.
        app().setBackend(nullptr);
        backend_.close();
    }

    Application& app() { return *Application::getInstance(); }
    // Copies the id and location at the moment of the call instead of keeping the pointer, so an
    // entry still holds the values of its own phase when the test compares them later.
    void record(const char* phase, Touch* t) { touches_.push_back({phase, t->getId(), t->getLocation()}); }
    void send(const SDL_Event& event) { backend_.translate(event, app()); }
    // Coordinates go through the union member that belongs to the type. For motion the held-button
    // state stays zero, so a drag has to be recognised from the earlier button press and not from
    // the motion event itself.
    static SDL_Event mouse(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // The zeroed event leaves repeat at 0, a fresh press. The key state field is zero as well, so
    // press and release differ by type alone.
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }
    // The two data fields carry the new width and height for size changes; the focus, minimise and
    // restore events leave them at 0.
    static SDL_Event window(Uint8 what, int w = 0, int h = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = w;
        e.window.data2 = h;
        return e;
    }

    struct Seen {
        std::string phase;
        int id;
        Vec2 location;
    };
    // Declared before the backend and the delegate, so it is built first and destroyed last.
    test::HeadlessApp headless_{640, 360};
    SdlBackend backend_;
    RecordingDelegate delegate_;
    std::vector<Seen> touches_;
    std::vector<int> pressed_;
    std::vector<int> released_;
};

TEST_F(SdlBackendTest, TheMouseIsTouchZeroInDesignUnits)
{
    send(mouse(SDL_MOUSEMOTION, 5, 5));  // no button held: not a touch
    send(mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
    send(mouse(SDL_MOUSEMOTION, 110, 70));
    send(mouse(SDL_MOUSEBUTTONUP, 120, 80));
    SDL_Event right = mouse(SDL_MOUSEBUTTONDOWN, 1, 1);
    right.button.button = SDL_BUTTON_RIGHT;
    send(right);
    // SDL can also synthesise mouse events from a finger and marks them with this id. Counting
    // them would report one finger twice, as a finger and as the mouse.
    SDL_Event fromTouch = mouse(SDL_MOUSEBUTTONDOWN, 1, 1);
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    send(fromTouch);
    // Six events went in and three touches came out: the idle motion, the right button and the
    // synthesised press add nothing. It is fatal because the loop below indexes the entries.
    ASSERT_EQ(touches_.size(), 3U);
    const char* phases[] = {"began", "moved", "ended"};
    // Pixel (100, 60) becomes x = 2 × 100 = 200 and y = 720 − 2 × 60 = 600.
    const Vec2 places[] = {{200, 600}, {220, 580}, {240, 560}};  // y up, 720 − 2 × pixel y
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(touches_[i].phase, phases[i]);
        EXPECT_EQ(touches_[i].id, 0);
        EXPECT_FLOAT_EQ(touches_[i].location.x, places[i].x);
        EXPECT_FLOAT_EQ(touches_[i].location.y, places[i].y);
    }
}

TEST_F(SdlBackendTest, FingersAreTouchesOfTheirOwn)
{
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window from its top-left corner: 0.5 × 1280 =
    // 640 across, and 720 − 0.25 × 720 = 540 up.
    e.tfinger.x = 0.5F;
    e.tfinger.y = 0.25F;
    send(e);
    // The same event is reused, so the finger id still matches the one that went down.
    e.type = SDL_FINGERUP;
    send(e);
    ASSERT_EQ(touches_.size(), 2U);
    // SDL's own id, 77, is not passed on; the finger gets 1 because 0 is the mouse.
    EXPECT_EQ(touches_[0].id, 1);
    EXPECT_FLOAT_EQ(touches_[0].location.x, 640.0F);
    EXPECT_FLOAT_EQ(touches_[0].location.y, 540.0F);
    EXPECT_EQ(touches_[1].phase, "ended");
}

TEST_F(SdlBackendTest, KeysMapToKeyCodesAndAltEnterStaysWithTheWindow)
{
    const struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        std::vector<int> wantReleased;
    } cases[] = {
        {SDLK_ESCAPE, KMOD_NONE, {6}},
        {SDLK_AC_BACK, KMOD_NONE, {6}},
        {SDLK_RETURN, KMOD_NONE, {static_cast<int>(KeyCode::ENTER)}},
        {SDLK_RETURN, KMOD_LALT, {}},
        {SDLK_f, KMOD_NONE, {static_cast<int>(KeyCode::F)}},
        {SDLK_a, KMOD_NONE, {static_cast<int>(KeyCode::OTHER)}},
    };
    for (const Case& c : cases) {
        released_.clear();
        pressed_.clear();
        send(key(SDL_KEYDOWN, c.sym, c.mod));
        send(key(SDL_KEYUP, c.sym, c.mod));
        EXPECT_EQ(released_, c.wantReleased) << SDL_GetKeyName(c.sym);
        // Presses are held to the same list as releases, so Alt+Enter must be withheld on the way
        // down as well as on the way up.
        EXPECT_EQ(pressed_, c.wantReleased) << SDL_GetKeyName(c.sym);
    }
    // Held keys repeat in SDL; the game sees one press.
    pressed_.clear();
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_ESCAPE);
    repeat.key.repeat = 1;
    send(repeat);
    EXPECT_TRUE(pressed_.empty());
}

TEST_F(SdlBackendTest, FullScreenTogglesWithF11AndAltEnter)
{
    ASSERT_FALSE(backend_.isFullscreen());
    send(key(SDL_KEYDOWN, SDLK_F11));
    EXPECT_TRUE(backend_.isFullscreen());
    // Leaves the full screen that F11 entered, so both shortcuts act on one state. The right Alt
    // key is used here and the left one in the key table.
    send(key(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT));
    EXPECT_FALSE(backend_.isFullscreen());
}

TEST_F(SdlBackendTest, TheWheelReachesItsHandlerAtTheCursor)
{
    std::vector<std::pair<Vec2, float>> steps;
    // The handler refers to a local vector, so no wheel event may be dispatched once this test
    // body has ended.
    app().getInputDispatcher().addWheelHandler(headless_.scene(), [&](const Vec2& at, float delta) {
        steps.emplace_back(at, delta);
        return true;
    });
    const struct Case {
        float precise;
        Uint32 direction;
        float want;
    } cases[] = {
        {1.0F, SDL_MOUSEWHEEL_NORMAL, 1.0F},
        {1.0F, SDL_MOUSEWHEEL_FLIPPED, -1.0F},
        {-0.25F, SDL_MOUSEWHEEL_NORMAL, -0.25F},  // a trackpad's small step
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseY = c.precise;
        // The cast truncates −0.25 to 0, so the trackpad step arrives only if the precise delta is
        // the one read.
        e.wheel.y = static_cast<Sint32>(c.precise);
        e.wheel.direction = c.direction;
        e.wheel.mouseX = 320;
        e.wheel.mouseY = 90;
        send(e);
    }
    ASSERT_EQ(steps.size(), 3U);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(steps[i].second, cases[i].want);
        EXPECT_FLOAT_EQ(steps[i].first.x, 640.0F);
        EXPECT_FLOAT_EQ(steps[i].first.y, 540.0F);
    }
    // A handler whose node left the scene is not asked.
    headless_.scene()->onExit();
    // Calls the dispatcher directly to see its result: false means that no handler took the step.
    EXPECT_FALSE(app().getInputDispatcher().dispatchWheel(Vec2(), 1.0F));
    // Puts the scene back in its entered state before the fixture is torn down.
    headless_.scene()->onEnter();
}

TEST_F(SdlBackendTest, TheWheelZoomsAScrollViewAroundTheCursor)
{
    Ref<Node> content = Node::create();
    content->setContentSize(Size(2560, 1440));
    Ref<ScrollView> view = ScrollView::create(Size(1280, 720), content);
    view->setMinScale(0.5F);
    view->setMaxScale(2.0F);
    headless_.scene()->addChild(view);
    // Starts well inside the content on both axes, leaving room to shift either way as the zoom
    // changes.
    view->setContentOffset(Vec2(-600, -300));
    const Vec2 cursorWorld(400, 500);  // window pixel (200, 110) at scale 0.5
    // Taken once, before the first step, so drift would add up over the three steps and show.
    const Vec2 underCursor = content->convertToNodeSpace(cursorWorld);
    // Each case continues from the zoom the one before it left: 1 × 1.1 = 1.1, then 1.1 / 1.1 = 1,
    // then 1 / 1.1 ≈ 0.909, all within the limits of 0.5 and 2.
    const struct Case {
        Uint32 direction;
        float want;
    } cases[] = {{SDL_MOUSEWHEEL_NORMAL, 1.1F}, {SDL_MOUSEWHEEL_FLIPPED, 1.0F}, {SDL_MOUSEWHEEL_FLIPPED, 1.0F / 1.1F}};
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseY = 1.0F;
        e.wheel.y = 1;
        e.wheel.direction = c.direction;
        e.wheel.mouseX = 200;
        e.wheel.mouseY = 110;
        send(e);
        EXPECT_NEAR(view->getZoomScale(), c.want, 1e-4F);
        // The content point under the cursor stays under it.
        const Vec2 now = content->convertToWorldSpace(underCursor);
        EXPECT_NEAR(now.x, cursorWorld.x, 0.5F);
        EXPECT_NEAR(now.y, cursorWorld.y, 0.5F);
    }
}

TEST_F(SdlBackendTest, WindowEventsDriveTheLifecycle)
{
    // Losing focus and then being minimised must count as one move to the background, so three
    // events give two delegate calls.
    send(window(SDL_WINDOWEVENT_FOCUS_LOST));
    send(window(SDL_WINDOWEVENT_MINIMIZED));
    send(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(delegate_.calls, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_FALSE(app().isInBackground());

    // The design stays 1280 wide, so the scale becomes 1024 / 1280 = 0.8 and the visible height
    // 768 / 0.8 = 960.
    send(window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768));
    EXPECT_FLOAT_EQ(app().getView().getFrameSize().width, 1024.0F);
    EXPECT_FLOAT_EQ(app().getView().getVisibleSize().height, 960.0F);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    send(quit);
    EXPECT_TRUE(app().isQuitRequested());
}

TEST_F(SdlBackendTest, TexturesAreShownAgainAfterADeviceReset)
{
    Image image;
    image.width = 8;
    image.height = 8;
    image.rgba.assign(8 * 8 * 4, 255);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i + 1] = 0;  // magenta
    }
    Ref<Texture> texture = Texture::create(image, "magenta");
    Ref<Node> node = Node::create();
    // The hook holds its own reference to the texture and adds the quad again each time it runs,
    // which is what brings about the new upload after the reset.
    node->setDrawHook([texture](DrawList& list, const AffineTransform&) {
        // Corners run bottom-left, bottom-right, top-left, top-right. The v coordinate is 1 at the
        // bottom because image rows start at the top.
        Vertex quad[4] = {{Vec2(0, 0), Rgba(), 0, 1},
                          {Vec2(1280, 0), Rgba(), 1, 1},
                          {Vec2(0, 720), Rgba(), 0, 0},
                          {Vec2(1280, 720), Rgba(), 1, 0}};
        list.addQuad(texture, BlendFunc::alphaPremultiplied(), quad);
    });
    headless_.scene()->addChild(node);
    // Reads the middle pixel of the 640 × 360 window. The buffer starts at zero, so a failed read
    // cannot pass for magenta.
    const auto centrePixel = [this] {
        uint8_t rgba[4] = {};
        const SDL_Rect at{320, 180, 1, 1};
        SDL_RenderReadPixels(backend_.getRenderer()->getRenderer(), &at, SDL_PIXELFORMAT_RGBA32, rgba, 4);
        return Rgba(rgba[0], rgba[1], rgba[2], rgba[3]);
    };
    app().stepFrame(1.0F / 60.0F);
    EXPECT_EQ(centrePixel(), Rgba(255, 0, 255, 255));
    EXPECT_NE(texture->getRendererHandle(), nullptr);

    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    send(reset);
    EXPECT_EQ(texture->getRendererHandle(), nullptr);  // the lost copy is dropped...
    app().stepFrame(1.0F / 60.0F);
    EXPECT_NE(texture->getRendererHandle(), nullptr);  // ...and made again on its next use
    EXPECT_EQ(centrePixel(), Rgba(255, 0, 255, 255));
}

// Pictures loaded in the background are uploaded ahead of the frame that first draws them, one
// in each frame after the one they arrived in (that frame, a window's first say, is not held up).
TEST_F(SdlBackendTest, PicturesLoadedInTheBackgroundAreUploadedOneAFrameAfterTheyArrive)
{
    Image image;
    image.width = 4;
    image.height = 4;
    image.rgba.assign(4 * 4 * 4, 255);
    // The same bytes are written under two names, giving two textures to upload.
    const std::vector<uint8_t> png = ImageCodec::encodePng(image);
    test::TempDir dir;
    std::vector<std::string> files;
    for (const char* name : {"first.png", "second.png"}) {
        files.push_back(dir.write(name, std::string(png.begin(), png.end())));
    }
    // Only the path is made; no file is written there.
    files.push_back(dir.file("missing.png"));
    TextureCache* cache = TextureCache::getInstance();
    std::vector<Texture*> delivered;
    for (const std::string& name : files) {
        cache->loadAsync(name, [&delivered](Texture* texture) { delivered.push_back(texture); });
    }
    // With the worker finished, a single drain can deliver all three results, and the outcome does
    // not hang on timing.
    cache->waitForWorker();
    // Dereferences the first two results, so it may be called only after the size and null checks
    // below.
    const auto uploaded = [&delivered] {
        return std::vector<bool>{delivered[0]->getRendererHandle() != nullptr,
                                 delivered[1]->getRendererHandle() != nullptr};
    };
    // Draining by hand draws nothing, so a handle that appears must come from queued work and not
    // from a texture's first use.
    Scheduler& queue = app().getScheduler();
    queue.drainMainThreadQueue();  // the frame they arrive in
    ASSERT_EQ(delivered.size(), 3U);
    ASSERT_NE(delivered[0], nullptr);
    ASSERT_NE(delivered[1], nullptr);
    EXPECT_EQ(delivered[2], nullptr);  // a missing one is nothing to upload
    EXPECT_EQ(uploaded(), (std::vector<bool>{false, false}));
    queue.drainMainThreadQueue();  // the next frame, before it draws
    EXPECT_EQ(uploaded(), (std::vector<bool>{true, false}));
    queue.drainMainThreadQueue();
    EXPECT_EQ(uploaded(), (std::vector<bool>{true, true}));
    EXPECT_EQ(queue.pendingMainThreadWork(), 0U);
}

}  // namespace
}  // namespace keel
