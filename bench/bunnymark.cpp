// Bunnymark: N moving, alpha-blended 32 × 32 sprites from one sheet at 1280 × 720, drawn
// through Keel — sprite nodes, the scene walk, the draw list and SdlRenderer, in a window the
// game's own backend makes (SdlBackend, with the surface the game asks for) — and, in the same
// program, the way a plain SDL2 program draws them: a window and renderer made with SDL's
// defaults, the sheet with SDL's default filtering, and either one geometry array a frame or
// one copy a sprite.
//
//   bunnymark [--renderer software|opengl] [google-benchmark flags]
//       frame time per N for each path
//   bunnymark --compare N [--renderer software|opengl] [--keel-path copies|geometry]
//       milliseconds a frame of each path at N sprites, wall clock and processor time (every
//       thread of the process, so the OpenGL rasteriser's too), three interleaved rounds
//   bunnymark --find-max [--renderer software|opengl] [--clock wall|cpu] [--turns frames|runs]
//                        [--trials T] [--frames F]
//       the largest N that each path draws within 16.7 ms a frame, and Keel / best direct;
//       --clock cpu times processor time a frame, which a busy machine disturbs far less.
//       Each path keeps a bracket on its largest N (doubling from 1000, then halving to 1 %).
//       Every count a bracket asks for is measured for all paths together, and each path's
//       median there moves its bracket, so the paths are always measured at the same counts,
//       in the same seconds, and a burst of a noisy neighbour moves no median:
//       --turns frames (software's default): in each of T trials (3) all paths are set up side
//         by side and draw in turns, one frame of each a turn (the order turning by one path a
//         turn), F turns (40) after a warm-up, each frame timed on its own; a path's figure is
//         the median of its frames. The paths draw the same scene frame for frame.
//       --turns runs (OpenGL's default): in each of T trials (5) every path in turn is set up
//         alone and draws F frames timed together after a warm-up; a path's figure is the
//         median of its runs' mean frames. OpenGL's rasteriser works on a frame in threads of
//         its own, so a frame's cost shows only in a run of them.
//       The ratio of the largest counts moves in the counts' 1 % steps, and as the searches
//       share their counts, both brackets close on the same count when the machine drifts
//       between counts by more than the gap between the paths: it leans towards 1. The line
//       after it compares frame rates instead, the measure of record: at each count where the
//       best direct path's median lies within a quarter of the budget, that median over
//       Keel's, both taken in the same turns; the median of those ratios.
//       Each count's medians go to standard error as they come.
//   bunnymark --count keel|direct_geometry|direct_copy N [--renderer software|opengl]
//       20 frames at N sprites after a warm-up, the only ones that callgrind counts when run as
//       valgrind --tool=callgrind --collect-atstart=no bunnymark --count ...: instructions a
//       frame, which the machine's load does not change at all
//
// software: SDL's software renderer on an off-screen window (SDL_VIDEODRIVER=offscreen unless
// set); opengl: SDL's OpenGL renderer in a window (under Xvfb, for example). The load average
// is printed with every figure.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <valgrind/callgrind.h>

#include "AppDelegate.h"
#include "app/Application.h"
#include "app/ApplicationDelegate.h"
#include "core/Log.h"
#include "render/Texture.h"
#include "render/sdl/SdlBackend.h"
#include "render/sdl/SdlRenderer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int SIDE = 32;
constexpr double BUDGET_MS = 1000.0 / 60.0;
constexpr int COUNTED_FRAMES = 20;

std::string g_renderer = "software";
std::string g_keelPath;      // empty: the renderer's own choice; "copies" or "geometry" to force one
bool g_cpuClock = false;     // --clock cpu
int g_trials = 0;            // --trials: find-max trials of every path at each count (0: 3 or 5)
bool g_turnsOfRuns = false;  // --turns runs: paths take turns a run at a time, not a frame
int g_trialFrames = 40;      // --frames: frames of each path timed in each of those trials

// A 128 × 32 sheet of four 32 × 32 discs with soft (alpha) edges, one colour each.
keel::Image makeSheet()
{
    keel::Image image;
    image.width = SIDE * 4;
    image.height = SIDE;
    image.rgba.resize(static_cast<size_t>(image.width) * SIDE * 4U);
    const uint8_t colours[4][3] = {{250, 250, 250}, {250, 180, 60}, {90, 200, 250}, {200, 90, 220}};
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int cell = x / SIDE;
            const float dx = static_cast<float>(x % SIDE) - 15.5F;
            const float dy = static_cast<float>(y) - 15.5F;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float alpha = std::clamp(16.0F - d, 0.0F, 1.0F) * (d < 10.0F ? 1.0F : 0.7F);
            uint8_t* p =
                &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
            p[0] = colours[cell][0];
            p[1] = colours[cell][1];
            p[2] = colours[cell][2];
            p[3] = static_cast<uint8_t>(alpha * 255.0F);
        }
    }
    return image;
}

struct Bunny {
    float x, y, vx, vy;
    int cell;
};

std::vector<Bunny> makeBunnies(int n)
{
    std::mt19937 random(42);
    std::uniform_real_distribution<float> px(16.0F, WIDTH - 16.0F);
    std::uniform_real_distribution<float> py(16.0F, HEIGHT - 16.0F);
    std::uniform_real_distribution<float> v(-4.0F, 4.0F);
    std::vector<Bunny> bunnies(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        bunnies[static_cast<size_t>(i)] = {px(random), py(random), v(random), v(random), i % 4};
    }
    return bunnies;
}

void move(std::vector<Bunny>& bunnies)
{
    for (Bunny& b : bunnies) {
        b.x += b.vx;
        b.y += b.vy;
        if (b.x < 16.0F || b.x > WIDTH - 16.0F) {
            b.vx = -b.vx;
        }
        if (b.y < 16.0F || b.y > HEIGHT - 16.0F) {
            b.vy = -b.vy;
        }
    }
}

// The renderer asked for by name, as SDL_RENDER_DRIVER would: both paths get the same one.
void chooseRenderer()
{
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, g_renderer.c_str());
    keel::SdlRenderer::enableBatching();
}

// A window and renderer as a plain SDL2 program makes them: default flags and position, the
// first renderer that answers the driver hint.
class PlainWindow {
public:
    bool open()
    {
        chooseRenderer();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "bunnymark: no video (%s)\n", SDL_GetError());
            return false;
        }
        window_ = SDL_CreateWindow("bunnymark", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WIDTH, HEIGHT, 0);
        renderer_ = window_ != nullptr ? SDL_CreateRenderer(window_, -1, 0) : nullptr;
        if (renderer_ == nullptr) {
            std::fprintf(stderr, "bunnymark: no %s renderer (%s)\n", g_renderer.c_str(), SDL_GetError());
            close();
            return false;
        }
        return true;
    }
    void close()
    {
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        if (window_ != nullptr || renderer_ != nullptr) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void begin()
    {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    void finish() { SDL_RenderPresent(renderer_); }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Launches nothing of the game but asks for the surface the game's delegate asks for.
class BenchDelegate : public keel::ApplicationDelegate {
public:
    void onSurfaceAttributes(keel::SurfaceAttributes& attributes) override
    {
        AppDelegate().onSurfaceAttributes(attributes);
    }
    bool onLaunched() override { return true; }
    void onEnterBackground() override {}
    void onEnterForeground() override {}
};

// One path of drawing N bunnies: set up once, then frame() per frame.
class Path {
public:
    virtual ~Path() = default;
    virtual bool setUp(int n) = 0;
    virtual void frame() = 0;
    virtual void tearDown() = 0;
};

class KeelPath : public Path {
public:
    bool setUp(int n) override
    {
        chooseRenderer();
        bunnies_ = makeBunnies(n);
        keel::Application* app = keel::Application::getInstance();
        app->reset();
        backend_ = std::make_unique<keel::SdlBackend>();
        app->setBackend(backend_.get());
        app->setDelegate(&delegate_);
        if (!app->launch("bunnymark", keel::Size(WIDTH, HEIGHT))) {
            std::fprintf(stderr, "bunnymark: the game's window backend did not open (%s)\n", SDL_GetError());
            app->reset();
            backend_.reset();
            return false;
        }
        app->getView().setDesignResolutionSize(WIDTH, HEIGHT, keel::ResolutionPolicy::FIXED_WIDTH);
        if (g_keelPath == "copies") {
            backend_->getRenderer()->setQuadPath(keel::SdlRenderer::QuadPath::PLAIN_COPIES);
        } else if (g_keelPath == "geometry") {
            backend_->getRenderer()->setQuadPath(keel::SdlRenderer::QuadPath::GEOMETRY);
        }
        sheet_ = keel::Texture::create(makeSheet(), "sheet");
        scene_ = keel::Scene::create();
        sprites_.clear();
        for (const Bunny& b : bunnies_) {
            keel::Ref<keel::Sprite> sprite =
                keel::Sprite::createWithTexture(sheet_, keel::Rect(static_cast<float>(b.cell * SIDE), 0, SIDE, SIDE));
            sprite->setPosition(b.x, b.y);
            scene_->addChild(sprite);
            sprites_.push_back(sprite);
        }
        app->runWithScene(scene_);
        return true;
    }
    void frame() override
    {
        move(bunnies_);
        for (size_t i = 0; i < bunnies_.size(); ++i) {
            sprites_[i]->setPosition(bunnies_[i].x, bunnies_[i].y);
        }
        keel::Application* app = keel::Application::getInstance();
        backend_->pollEvents(*app);
        app->stepFrame(1.0F / 60.0F);
    }
    void tearDown() override
    {
        keel::Application::getInstance()->reset();
        sprites_.clear();
        scene_ = nullptr;
        backend_->close();  // releases the sheet's uploaded copy, then the window
        backend_.reset();
        sheet_ = nullptr;
    }

private:
    BenchDelegate delegate_;
    std::unique_ptr<keel::SdlBackend> backend_;
    keel::Ref<keel::Texture> sheet_;
    keel::Ref<keel::Scene> scene_;
    std::vector<keel::Ref<keel::Sprite>> sprites_;
    std::vector<Bunny> bunnies_;
};

// The 32-bit format with alpha whose colour channels lie as the window's do (ARGB8888 for a
// window of RGB888), or RGBA32 when the window's format is not a 32-bit one.
uint32_t windowOrderWithAlpha(SDL_Renderer* renderer)
{
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const uint32_t format = window != nullptr ? SDL_GetWindowPixelFormat(window) : uint32_t{SDL_PIXELFORMAT_UNKNOWN};
    int bits = 0;
    Uint32 r = 0;
    Uint32 g = 0;
    Uint32 b = 0;
    Uint32 a = 0;
    if (SDL_PixelFormatEnumToMasks(format, &bits, &r, &g, &b, &a) != SDL_TRUE || SDL_BYTESPERPIXEL(format) != 4) {
        return SDL_PIXELFORMAT_RGBA32;
    }
    const uint32_t withAlpha = SDL_MasksToPixelFormatEnum(32, r, g, b, ~(r | g | b));
    return withAlpha != SDL_PIXELFORMAT_UNKNOWN ? withAlpha : uint32_t{SDL_PIXELFORMAT_RGBA32};
}

// The same sheet uploaded as the fastest plain program does: converted once to the window's
// channel order (with alpha), which the software renderer's fastest alpha blit needs (a texture
// in another order, such as an image loader's RGBA, is blended through a generic blit at about
// 0.6 of the speed; on OpenGL the order makes no difference to the draw); straight alpha, SDL's
// standard blend and its default filtering.
SDL_Texture* uploadSheet(SDL_Renderer* renderer)
{
    const keel::Image sheet = makeSheet();
    const uint32_t format = windowOrderWithAlpha(renderer);
    std::vector<uint8_t> pixels(sheet.rgba.size());
    const int pitch = sheet.width * 4;
    if (SDL_ConvertPixels(sheet.width, sheet.height, SDL_PIXELFORMAT_RGBA32, sheet.rgba.data(), pitch, format,
                          pixels.data(), pitch) != 0) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, sheet.width, sheet.height);
    if (texture != nullptr) {
        SDL_UpdateTexture(texture, nullptr, pixels.data(), pitch);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    return texture;
}

class DirectGeometryPath : public Path {
public:
    bool setUp(int n) override
    {
        if (!target_.open()) {
            return false;
        }
        bunnies_ = makeBunnies(n);
        texture_ = uploadSheet(target_.renderer());
        if (texture_ == nullptr) {
            std::fprintf(stderr, "bunnymark: no texture (%s)\n", SDL_GetError());
            target_.close();
            return false;
        }
        vertices_.resize(bunnies_.size() * 4);
        indices_.resize(bunnies_.size() * 6);
        for (size_t i = 0; i < bunnies_.size(); ++i) {
            const int base = static_cast<int>(i * 4);
            const int pattern[6] = {0, 1, 2, 2, 1, 3};
            for (int k = 0; k < 6; ++k) {
                indices_[i * 6 + static_cast<size_t>(k)] = base + pattern[k];
            }
        }
        return true;
    }
    void frame() override
    {
        move(bunnies_);
        target_.begin();
        for (size_t i = 0; i < bunnies_.size(); ++i) {
            const Bunny& b = bunnies_[i];
            const float left = b.x - 16.0F;
            const float top = static_cast<float>(HEIGHT) - b.y - 16.0F;
            const float u0 = static_cast<float>(b.cell) / 4.0F;
            const float u1 = u0 + 0.25F;
            SDL_Vertex* v = &vertices_[i * 4];
            v[0] = {{left, top + SIDE}, {255, 255, 255, 255}, {u0, 1.0F}};
            v[1] = {{left + SIDE, top + SIDE}, {255, 255, 255, 255}, {u1, 1.0F}};
            v[2] = {{left, top}, {255, 255, 255, 255}, {u0, 0.0F}};
            v[3] = {{left + SIDE, top}, {255, 255, 255, 255}, {u1, 0.0F}};
        }
        SDL_RenderGeometry(target_.renderer(), texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        target_.finish();
    }
    void tearDown() override
    {
        SDL_DestroyTexture(texture_);
        target_.close();
    }

private:
    PlainWindow target_;
    SDL_Texture* texture_ = nullptr;
    std::vector<Bunny> bunnies_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

class DirectCopyPath : public Path {
public:
    bool setUp(int n) override
    {
        if (!target_.open()) {
            return false;
        }
        bunnies_ = makeBunnies(n);
        texture_ = uploadSheet(target_.renderer());
        if (texture_ == nullptr) {
            std::fprintf(stderr, "bunnymark: no texture (%s)\n", SDL_GetError());
            target_.close();
            return false;
        }
        return true;
    }
    void frame() override
    {
        move(bunnies_);
        target_.begin();
        for (const Bunny& b : bunnies_) {
            const SDL_Rect src{b.cell * SIDE, 0, SIDE, SIDE};
            // Whole pixels: SDL's fastest unscaled blit.
            const SDL_Rect dst{static_cast<int>(std::lround(b.x - 16.0F)),
                               static_cast<int>(std::lround(static_cast<float>(HEIGHT) - b.y - 16.0F)), SIDE, SIDE};
            SDL_RenderCopy(target_.renderer(), texture_, &src, &dst);
        }
        target_.finish();
    }
    void tearDown() override
    {
        SDL_DestroyTexture(texture_);
        target_.close();
    }

private:
    PlainWindow target_;
    SDL_Texture* texture_ = nullptr;
    std::vector<Bunny> bunnies_;
};

std::unique_ptr<Path> makePath(const std::string& name)
{
    if (name == "keel") {
        return std::make_unique<KeelPath>();
    }
    if (name == "direct_geometry") {
        return std::make_unique<DirectGeometryPath>();
    }
    return std::make_unique<DirectCopyPath>();
}

// Seconds of processor time the whole process (every thread) has used.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string loadAverage()
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3) {
        return "load ?";
    }
    char text[64];
    std::snprintf(text, sizeof text, "load %.1f %.1f %.1f", load[0], load[1], load[2]);
    return text;
}

struct FrameCost {
    double wallMs = -1.0;  // mean milliseconds a frame on the wall clock
    double cpuMs = -1.0;   // mean processor milliseconds a frame
};

// The mean cost of a frame over `frames` frames after `warmUp` frames.
FrameCost measure(Path& path, int n, int frames, int warmUp = 20)
{
    if (!path.setUp(n)) {
        return {};
    }
    for (int i = 0; i < warmUp; ++i) {
        path.frame();
    }
    const double cpuStart = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        path.frame();
    }
    const auto end = std::chrono::steady_clock::now();
    const double cpuEnd = processorSeconds();
    path.tearDown();
    return {std::chrono::duration<double, std::milli>(end - start).count() / frames,
            (cpuEnd - cpuStart) * 1000.0 / frames};
}

// One path's bracket on the largest N (to 1 %) whose frame fits the 60 Hz budget: `low` fits,
// `high` does not (0: no count over budget seen yet). The next count to try follows from the
// bracket alone, so a count measured for another path's sake narrows this one's too.
struct Search {
    std::string name;
    int low = 0;
    int high = 0;
    static constexpr int START = 1000;
    static constexpr int CEILING = 400000;
    bool done() const { return (high > 0 && high - low <= std::max(20, low / 100)) || low >= CEILING; }
    int next() const
    {
        if (high == 0) {
            return low == 0 ? START : low * 2;
        }
        return (low + high) / 2;
    }
    // A count outside the bracket tells nothing new (or, on a noisy machine, contradicts what
    // the medians already said) and is left out.
    void record(int n, bool fits)
    {
        if (n <= low || (high > 0 && n >= high)) {
            return;
        }
        if (fits) {
            low = n;
        } else {
            high = n;
        }
    }
};

double median(std::vector<double> values)
{
    if (values.empty()) {
        return -1.0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

constexpr int WARM_UP = 10;  // frames of each path before the timed ones of each find-max trial

// Milliseconds on the clock the search runs on: the wall's, or the processor time of the whole
// process (every thread, so the OpenGL rasteriser's too).
double clockMs()
{
    if (!g_cpuClock) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Each path's median of its costs, in the paths' order.
std::vector<double> mediansOf(const std::vector<std::vector<double>>& costs)
{
    std::vector<double> medians;
    medians.reserve(costs.size());
    for (const std::vector<double>& path : costs) {
        medians.push_back(median(path));
    }
    return medians;
}

// Every path at one count: in each of `trials` trials all paths are set up side by side, each
// in its own window, and draw their frames in turns, one frame of each path a turn in an order
// that turns by one path a turn, every frame timed on its own; a path's figure is the median of
// all its frames. The paths draw the same scene frame for frame, and each of a path's frames
// has the others' just before and after it, so a neighbour's burst or a change of the
// processor's clock weighs on all alike, and the median leaves out the frames it hit hardest.
std::vector<double> medianFrameCosts(const std::vector<Search>& searches, int n)
{
    const size_t count = searches.size();
    std::vector<std::vector<double>> costs(count);
    for (int trial = 0; trial < g_trials; ++trial) {
        std::vector<std::unique_ptr<Path>> paths;
        std::vector<bool> ready;
        for (const Search& search : searches) {
            paths.push_back(makePath(search.name));
            ready.push_back(paths.back()->setUp(n));
        }
        for (int turn = 0; turn < WARM_UP + g_trialFrames; ++turn) {
            for (size_t k = 0; k < count; ++k) {
                const size_t index = (k + static_cast<size_t>(turn)) % count;
                if (!ready[index]) {
                    continue;
                }
                const double start = clockMs();
                paths[index]->frame();
                const double cost = clockMs() - start;
                if (turn >= WARM_UP) {
                    costs[index].push_back(cost);
                }
            }
        }
        for (size_t k = count; k-- > 0;) {
            if (ready[k]) {
                paths[k]->tearDown();
            }
        }
    }
    return mediansOf(costs);
}

// The same in runs: in each trial every path in turn (the order turning by one path a trial)
// is set up alone and draws a warm-up and then F frames timed together; a path's figure is the
// median of its runs' mean frames. For OpenGL, whose rasteriser works on a frame in threads of
// its own after the call that hands it over, a frame's cost shows only in a run of them: frames
// of windows drawn in turns would each wait for the other's, which no program drawing one
// window does.
std::vector<double> medianRunCosts(const std::vector<Search>& searches, int n)
{
    const size_t count = searches.size();
    std::vector<std::vector<double>> costs(count);
    for (int trial = 0; trial < g_trials; ++trial) {
        for (size_t k = 0; k < count; ++k) {
            const size_t index = (k + static_cast<size_t>(trial)) % count;
            std::unique_ptr<Path> path = makePath(searches[index].name);
            const FrameCost cost = measure(*path, n, g_trialFrames, WARM_UP);
            const double ms = g_cpuClock ? cost.cpuMs : cost.wallMs;
            if (ms >= 0.0) {
                costs[index].push_back(ms);
            }
        }
    }
    return mediansOf(costs);
}

std::vector<double> medianCosts(const std::vector<Search>& searches, int n)
{
    return g_turnsOfRuns ? medianRunCosts(searches, n) : medianFrameCosts(searches, n);
}

struct CountCosts {
    int n;
    std::vector<double> medianMs;  // per search, in the searches' order
};

// The searches share every count: each round measures all paths at the count each unfinished
// search asks for next, and every path's median there narrows that path's own bracket. So Keel
// and the direct paths are always measured at the same counts, interleaved, and each bracket
// moves on medians, never on one run.
std::vector<CountCosts> findMax(std::vector<Search>& searches)
{
    std::vector<CountCosts> measured;
    for (;;) {
        std::vector<int> counts;
        for (const Search& search : searches) {
            if (!search.done() && std::find(counts.begin(), counts.end(), search.next()) == counts.end()) {
                counts.push_back(search.next());
            }
        }
        if (counts.empty()) {
            return measured;
        }
        for (const int n : counts) {
            const std::vector<double> medians = medianCosts(searches, n);
            for (size_t k = 0; k < searches.size(); ++k) {
                searches[k].record(n, medians[k] >= 0.0 && medians[k] <= BUDGET_MS);
            }
            measured.push_back({n, medians});
            std::fprintf(stderr, "bunnymark: N=%d", n);
            for (size_t k = 0; k < searches.size(); ++k) {
                std::fprintf(stderr, "  %s %.2f ms", searches[k].name.c_str(), medians[k]);
            }
            std::fprintf(stderr, "  (%s)\n", loadAverage().c_str());
        }
    }
}

void runPath(benchmark::State& state, const std::string& name)
{
    std::unique_ptr<Path> path = makePath(name);
    if (!path->setUp(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no renderer");
        return;
    }
    for (int i = 0; i < 10; ++i) {
        path->frame();
    }
    for (auto _ : state) {
        path->frame();
    }
    path->tearDown();
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

void BM_Keel(benchmark::State& state)
{
    runPath(state, "keel");
}
void BM_DirectGeometry(benchmark::State& state)
{
    runPath(state, "direct_geometry");
}
void BM_DirectCopy(benchmark::State& state)
{
    runPath(state, "direct_copy");
}

}  // namespace

BENCHMARK(BM_Keel)->Arg(1000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectGeometry)->Arg(1000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectCopy)->Arg(1000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    keel::setLogEcho(false);
    bool findMaxMode = false;
    int compareN = 0;
    std::string countPath;
    int countN = 0;
    std::vector<char*> rest;
    bool turnsGiven = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--find-max") == 0) {
            findMaxMode = true;
        } else if (std::strcmp(argv[i], "--compare") == 0 && i + 1 < argc) {
            compareN = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--count") == 0 && i + 2 < argc) {
            countPath = argv[++i];
            countN = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--keel-path") == 0 && i + 1 < argc) {
            g_keelPath = argv[++i];
        } else if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc) {
            g_renderer = argv[++i];
        } else if (std::strcmp(argv[i], "--clock") == 0 && i + 1 < argc) {
            g_cpuClock = std::strcmp(argv[++i], "cpu") == 0;
        } else if (std::strcmp(argv[i], "--turns") == 0 && i + 1 < argc) {
            g_turnsOfRuns = std::strcmp(argv[++i], "runs") == 0;
            turnsGiven = true;
        } else if (std::strcmp(argv[i], "--trials") == 0 && i + 1 < argc) {
            g_trials = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            g_trialFrames = std::max(1, std::atoi(argv[++i]));
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!turnsGiven) {
        g_turnsOfRuns = g_renderer != "software";
    }
    if (g_trials == 0) {
        g_trials = g_turnsOfRuns ? 5 : 3;
    }
    if (g_renderer == "software") {
        // Off-screen: no display needed, the window's surface in memory, shown as it is: left to
        // itself SDL would hand every frame to an OpenGL renderer (llvmpipe's threads on a
        // machine without a graphics card) to show, which costs every path alike and is no
        // part of the software renderer.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!countPath.empty()) {
        std::unique_ptr<Path> path = makePath(countPath);
        if (!path->setUp(countN)) {
            return 1;
        }
        for (int i = 0; i < 20; ++i) {
            path->frame();
        }
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < COUNTED_FRAMES; ++i) {
            path->frame();
        }
        CALLGRIND_TOGGLE_COLLECT;
        path->tearDown();
        std::printf("%s %s N=%d: %d frames counted\n", countPath.c_str(), g_renderer.c_str(), countN, COUNTED_FRAMES);
        return 0;
    }
    if (compareN > 0) {
        // Interleaved rounds, so a busy machine weighs on every path alike.
        for (int round = 0; round < 3; ++round) {
            for (const char* name : {"keel", "direct_geometry", "direct_copy"}) {
                std::unique_ptr<Path> path = makePath(name);
                const FrameCost cost = measure(*path, compareN, 200);
                std::printf("%-16s %s N=%d  %7.2f ms/frame  %7.2f ms processor/frame  (%s)\n", name, g_renderer.c_str(),
                            compareN, cost.wallMs, cost.cpuMs, loadAverage().c_str());
                std::fflush(stdout);
            }
        }
        return 0;
    }
    if (findMaxMode) {
        const std::string loadBefore = loadAverage();
        std::vector<Search> searches = {{"keel"}, {"direct_geometry"}, {"direct_copy"}};
        const std::vector<CountCosts> measured = findMax(searches);
        const int keel = searches[0].low;
        const int geometry = searches[1].low;
        const int copies = searches[2].low;
        const size_t reference = geometry > copies ? 1 : 2;
        const int best = searches[reference].low;
        std::printf(
            "renderer %s: largest N within %.1f ms a frame (%s clock; the median of %s of %d trials of %d frames a "
            "path a count; %s before, %s after)\n",
            g_renderer.c_str(), BUDGET_MS, g_cpuClock ? "processor" : "wall",
            g_turnsOfRuns ? "the runs, in turns," : "the frames, drawn in turns,", g_trials, g_trialFrames,
            loadBefore.c_str(), loadAverage().c_str());
        std::printf("  keel                 %6d\n  direct geometry      %6d\n  direct copy/sprite   %6d\n", keel,
                    geometry, copies);
        std::printf("  keel / best direct, largest N   %.2f\n", best > 0 ? static_cast<double>(keel) / best : 0.0);
        // The same comparison by frame cost: at each count near the budget (the best direct
        // path's median within a quarter of it), that path's median over Keel's, both taken in
        // the same rounds; the median of those ratios.
        std::vector<double> ratios;
        for (const CountCosts& at : measured) {
            const double direct = at.medianMs[reference];
            if (at.medianMs[0] > 0.0 && direct >= 0.75 * BUDGET_MS && direct <= 1.25 * BUDGET_MS) {
                ratios.push_back(direct / at.medianMs[0]);
            }
        }
        if (!ratios.empty()) {
            std::printf(
                "  keel / best direct, frame rate  %.3f (the best direct path's frame cost over Keel's, median "
                "over the %zu counts near the budget)\n",
                median(ratios), ratios.size());
        }
        return 0;
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
