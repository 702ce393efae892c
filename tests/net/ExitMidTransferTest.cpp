// Transfers still running when the program exits: the exit handler of the network's worker
// threads cancels each one and waits for its thread, so no worker is left running while the
// process tears down its state. Seen from outside: the server finds the connection closed
// before the exit goes on, the worker has finished its job (its completion waits in the
// main-thread queue) and a download has removed its temporary file.
//
// Each case runs in a child that exits with a trickling transfer in flight. The child registers
// a check with atexit before any network object exists; atexit runs handlers in reverse order,
// so the check runs after the network's own handler and reports through the exit code.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

#include "HeadlessApp.h"
#include "LoopbackServer.h"
#include "StepUntil.h"
#include "net/Downloader.h"
#include "net/HttpClient.h"

namespace keel {
namespace {

namespace fs = std::filesystem;

enum class Transfer { REQUEST, DOWNLOAD };

// What the child's exit check reads. Leaked on purpose: std::exit runs no destructors of
// locals, and the check runs after static objects made later are gone.
struct ExitProbe {
    std::atomic<bool> requestArrived{false};
    std::atomic<bool> clientGone{false};
    std::string downloadFolder;
    std::string writableDir;  // the leaked fixture's temporary folder, removed by the check
};
ExitProbe* probe = nullptr;

void checkAfterNetworkExit()
{
    int failures = 0;
    if (Application::getInstance()->getScheduler().pendingMainThreadWork() == 0) {
        std::fprintf(stderr, "exit check: the worker had not finished its job when the exit went on\n");
        failures |= 1;
    }
    // Checked at once: only a worker that was waited for has cleaned up already.
    if (!probe->downloadFolder.empty()) {
        std::error_code error;
        if (!fs::is_empty(probe->downloadFolder, error)) {
            std::fprintf(stderr, "exit check: the download left a file behind\n");
            failures |= 4;
        }
    }
    // The server notices on its next write; allow it a moment.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!probe->clientGone.load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!probe->clientGone.load()) {
        std::fprintf(stderr, "exit check: the transfer was still open at exit\n");
        failures |= 2;
    }
    std::error_code error;
    fs::remove_all(probe->writableDir, error);
    std::fflush(stderr);
    ::_exit(failures);  // skips the later handlers: nothing else may change the verdict
}

// Runs in the child: starts a transfer that never ends on its own and exits while it runs.
void exitMidTransfer(Transfer kind)
{
    probe = new ExitProbe();
    std::atexit(checkAfterNetworkExit);  // before any worker pool, so it runs after their handler

    auto* app = new test::HeadlessApp();
    probe->writableDir = app->writableDir();
    auto* server = new test::LoopbackServer();
    server->server().Get("/trickle", [server](const httplib::Request&, httplib::Response& res) {
        probe->requestArrived = true;
        res.set_chunked_content_provider("application/octet-stream", [server](size_t, httplib::DataSink& sink) {
            server->stall(0.02);
            if (!sink.write("x", 1)) {
                probe->clientGone = true;
                return false;
            }
            return true;
        });
    });
    server->start();

    if (kind == Transfer::REQUEST) {
        HttpClient* client = HttpClient::getInstance();  // never destroyed: stopped at exit
        TransferOptions patient;
        patient.totalTimeoutMs = 600'000;
        client->setOptions(patient);
        auto request = HttpRequest::create();
        request->setUrl(server->url("/trickle"));
        client->send(request);
    } else {
        probe->downloadFolder = app->writableDir() + "downloads";
        fs::create_directories(probe->downloadFolder);
        auto* downloader = new Downloader();  // as a game's shared downloader: alive until exit
        downloader->download(server->url("/trickle"), probe->downloadFolder + "/pack.zip", "pack");
    }
    test::stepUntil(*app, [] { return probe->requestArrived.load(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // bytes are flowing
    std::exit(0);
}

TEST(ExitMidTransferTest, ARequestInFlightIsCancelledAndItsWorkerJoined)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts afresh
    EXPECT_EXIT(exitMidTransfer(Transfer::REQUEST), ::testing::ExitedWithCode(0), "");
}

TEST(ExitMidTransferTest, ADownloadInFlightIsCancelledAndLeavesNoFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitMidTransfer(Transfer::DOWNLOAD), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace keel
