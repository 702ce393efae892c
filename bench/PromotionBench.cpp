// What a frame of the home screen costs while the cross-promotion server stalls: the whole game
// booted headless on the generated content, the world map shown, and the panel asking a loopback
// server that accepts the request and never answers — a new request into the stall every second,
// so several hang at once. The reference is the same frames with the panel asking a port that
// refuses at once. Each reports its mean frame (the benchmark's time) and its worst frame
// (worst_frame_ms): a frame that waited on the network would show there as a stall's length.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "AppDelegate.h"
#include "BenchGame.h"
#include "GUI/GUIAds.h"
#include "GUI/GUIManager.h"
#include "app/Application.h"
#include "net/HttpClient.h"
#include "render/headless/HeadlessBackend.h"

namespace {

constexpr float FRAME = 1.0F / 60.0F;

// A loopback server whose list never comes (until the program ends).
class StallingServer {
public:
    StallingServer()
    {
        server_.Get("/api/CrossAd/", [this](const httplib::Request&, httplib::Response& response) {
            while (!stopping_.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            response.set_content("[]", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this]() { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~StallingServer()
    {
        stopping_.store(true);
        server_.stop();
        thread_.join();
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
};

// A loopback port kept bound without listening: connections are refused at once.
std::string refusingAddress()
{
    static const int port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return 0;
        }
        return static_cast<int>(ntohs(address.sin_port));
    }();
    return "http://127.0.0.1:" + std::to_string(port);
}

// The game booted once for the whole program, up to the world map, writing into a temporary folder.
class BootedHome {
public:
    static BootedHome& get()
    {
        static BootedHome* home = new BootedHome();
        return *home;
    }

    void step()
    {
        backend_.advance(FRAME);
        keel::Application::getInstance()->stepFrame(FRAME);
    }

private:
    BootedHome()
    {
        bench::prepareGame("promotion-bench", refusingAddress());
        keel::Application* app = keel::Application::getInstance();
        app->setBackend(&backend_);
        app->getView().setFrameSize(keel::Size(1280, 720));
        backend_.open("bench", keel::Size(1280, 720));
        app->setDelegate(&delegate_);
        delegate_.onLaunched();
        bench::waitForWorldMap([this] { step(); });
        // Requests give up only long after the benchmark's frames.
        keel::HttpClient::getInstance()->setTimeoutForRead(600);
    }

    keel::HeadlessBackend backend_;
    AppDelegate delegate_;
};

void homeFrames(benchmark::State& state, const std::string& server)
{
    BootedHome& home = BootedHome::get();
    if (!GUIManager::getInstance()->guiWorldMap->isShown()) {
        state.SkipWithError("the home screen did not come up (generated content missing?)");
        return;
    }
    GUIAds* ads = GUIManager::getInstance()->guiAds.get();
    ads->setServerAddress(server);
    double worst = 0.0;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 60 == 0) {
            ads->showGUI();  // the home screen shown again: another request
        }
        const auto start = std::chrono::steady_clock::now();
        home.step();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_frame_ms"] = worst * 1000.0;
    state.counters["requests"] = (frame + 59) / 60;
}

void BM_HomeFrameWhileTheServerStalls(benchmark::State& state)
{
    static StallingServer* server = new StallingServer();  // lives until exit; its answers never come
    homeFrames(state, server->address());
}
BENCHMARK(BM_HomeFrameWhileTheServerStalls)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_HomeFrameWithTheServerRefusing(benchmark::State& state)
{
    homeFrames(state, refusingAddress());
}
BENCHMARK(BM_HomeFrameWithTheServerRefusing)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
