// Cost of the HTTP client and the downloader over loopback, from send to the call-back on the
// main thread: a small GET (what the cross-promotion request pays), a batch of them in flight
// at once, and file downloads of a few sizes (temporary file, fsync and rename included).
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include "app/Application.h"
#include "net/Downloader.h"
#include "net/HttpClient.h"

namespace {

// Runs an HTTP server on its own thread inside the benchmark process and times client calls
// against it. Each benchmark builds its own server, starts requests or downloads from the main
// thread, then drains the main-thread queue until the callbacks have counted to the expected
// number. The counters are plain integers because those callbacks run on the thread that waits for
// them. Declaring the server first keeps it listening until the locals declared after it are gone.
class Server {
public:
    Server()
    {
        server_.Get("/small", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"([{"is_active":true,"parket_name":"a.b","icon_link":"x","url":"y"}])",
                            "application/json");
        });
        server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
        });
        server_.set_tcp_nodelay(true);  // as web servers do on kept-alive connections
        // Binding before the thread starts makes the port known to url() without any sharing
        // between threads; listen_after_bind() then blocks that thread until stop() is called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~Server()
    {
        // stop() makes the listening call return; without it join() would wait forever.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// Drains the main-thread queue until `done` turns true, as the frame loop would.
template <class Condition>
void pumpUntil(Condition done)
{
    // The loop has no time limit, so `done` has to be made true by work that reaches this queue.
    auto& scheduler = keel::Application::getInstance()->getScheduler();
    while (!done()) {
        scheduler.drainMainThreadQueue();
        std::this_thread::yield();
    }
}

void BM_HttpGet(benchmark::State& state)
{
    Server server;
    keel::HttpClient client;
    const auto inFlight = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The callbacks hold a reference to this counter, so the iteration may end only when every
        // request has been answered; with an argument of 8 the wait ends at answered == 8.
        int answered = 0;
        for (int i = 0; i < inFlight; ++i) {
            auto request = keel::HttpRequest::create();
            request->setUrl(server.url("/small"));
            request->setCallback([&answered](keel::HttpClient*, keel::HttpResponse* response) {
                benchmark::DoNotOptimize(response->getResponseData().size());
                ++answered;
            });
            client.send(request);
        }
        pumpUntil([&] { return answered == inFlight; });
    }
    state.SetItemsProcessed(state.iterations() * inFlight);
}
BENCHMARK(BM_HttpGet)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Download(benchmark::State& state)
{
    Server server;
    // mkdtemp() writes the chosen name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/keel-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string target = std::string(folder) + "/file.bin";
    const auto bytes = static_cast<size_t>(state.range(0));
    auto downloader = std::make_shared<keel::Downloader>();
    int finished = 0;
    bool failed = false;
    downloader->setOnSuccess([&finished](const keel::Downloader::Task&) { ++finished; });
    downloader->setOnError([&](const keel::Downloader::Task&, const std::string&) {
        // A failure counts as finished too, or the wait below would never end; `failed` stays set
        // across iterations and is reported after the loop.
        failed = true;
        ++finished;
    });
    for (auto _ : state) {
        finished = 0;
        downloader->download(server.url("/bytes/" + std::to_string(bytes)), target, "bench");
        pumpUntil([&] { return finished == 1; });
    }
    if (failed) {
        state.SkipWithError("a download failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    downloader.reset();
    // rmdir() removes only an empty folder, so the file goes first.
    unlink(target.c_str());
    rmdir(folder);
}
// The sizes are 16 KiB, 1 MiB and 16 MiB; the first asks for /bytes/16384.
BENCHMARK(BM_Download)->Arg(16 << 10)->Arg(1 << 20)->Arg(16 << 20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
