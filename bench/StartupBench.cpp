// Start-up as a player meets it: the program started afresh up to the world map shown
// (`halyard --exit-at-home`), headless and in a window on SDL's off-screen video driver (the
// renderer a desktop window gets, with nothing on a screen). Every run is a new process. The
// time is the whole process, start to exit; the counters are the time to the line saying the
// world map is shown, and the process's peak resident memory.
//
// The reference is the least a window can cost: a plain SDL2 program (this one, started with
// --plain-window) that opens the same window and renderer, draws one cleared frame and exits.
//
// The world map follows the splash, whose bar runs from where it stands to 100 at 200 per
// second once its pictures are loaded: half a second of the window's time is that animation.
//
//     build/release/bench/StartupBench        (five runs of each; the median is the figure)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

double seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Run {
    bool ok = false;
    double whole = 0.0;   // start to exit
    double marked = 0.0;  // start to the marker line (0 when it never came)
    double peakMiB = 0.0;
};

// Starts the program with `videoDriver` (empty: as it is), reads its standard error for
// `marker` and waits for its end.
Run runOnce(const std::vector<std::string>& args, const char* videoDriver, const char* marker)
{
    Run run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0) {
            env.emplace_back(*e);
        }
    }
    if (videoDriver != nullptr && videoDriver[0] != '\0') {
        env.push_back(std::string("SDL_VIDEODRIVER=") + videoDriver);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    const double start = seconds();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        if (run.marked == 0.0) {
            pending.append(buffer, static_cast<size_t>(got));
            if (pending.find(marker) != std::string::npos) {
                run.marked = seconds() - start;
            }
            const size_t lastLine = pending.rfind('\n');
            if (lastLine != std::string::npos) {
                pending.erase(0, lastLine + 1);
            }
        }
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        return run;
    }
    run.whole = seconds() - start;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.marked > 0.0;
    return run;
}

std::string selfPath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// A fresh data folder for all the runs (the first, unmeasured, sets it up); removed at the end.
const std::string& dataFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/halyard-startup-XXXXXX";
        const char* made = mkdtemp(pattern);
        return made != nullptr ? std::string(made) : std::string();
    }();
    return folder;
}

void measure(benchmark::State& state, const std::vector<std::string>& args, const char* videoDriver, const char* marker)
{
    static std::set<std::string> warmed;
    if (warmed.insert(args[0] + (videoDriver != nullptr ? videoDriver : "")).second) {
        runOnce(args, videoDriver, marker);  // unmeasured: sets the data folder up, warms the file cache
    }
    double marked = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        const Run run = runOnce(args, videoDriver, marker);
        if (!run.ok) {
            state.SkipWithError("the program failed or never said it was ready");
            return;
        }
        state.SetIterationTime(run.whole);
        marked += run.marked;
        peak = run.peakMiB > peak ? run.peakMiB : peak;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["to_mark_s"] = benchmark::Counter(marked / n);
    state.counters["peak_MiB"] = benchmark::Counter(peak);
}

std::vector<std::string> game(bool headless)
{
    std::vector<std::string> args = {HALYARD_BENCH_PROGRAM,   "--exit-at-home", "--resources",
                                     HALYARD_BENCH_RESOURCES, "--data",         dataFolder()};
    if (headless) {
        args.emplace_back("--headless");
    }
    return args;
}

constexpr const char* WORLD_MAP = "the world map is shown";
constexpr const char* PLAIN_DRAWN = "plain window: drawn";

void BM_StartupHeadless(benchmark::State& state)
{
    measure(state, game(true), nullptr, WORLD_MAP);
}

void BM_StartupWindowOffscreen(benchmark::State& state)
{
    measure(state, game(false), "offscreen", WORLD_MAP);
}

void BM_PlainSdlWindowOffscreen(benchmark::State& state)
{
    measure(state, {selfPath(), "--plain-window"}, "offscreen", PLAIN_DRAWN);
}

// The reference: an SDL2 window and renderer made as the game makes them, one cleared frame.
int plainWindow()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr) {
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::fputs("plain window: drawn\n", stderr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

BENCHMARK(BM_StartupHeadless)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_StartupWindowOffscreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainSdlWindowOffscreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--plain-window") == 0) {
        return plainWindow();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!dataFolder().empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder(), ignored);
    }
    return 0;
}
