// The downloader against a real server on loopback: a good download lands whole under its
// identifier; every failure (404, a body cut half-way, too large, a refused redirect, no
// server, a stall) is one error call-back and one log line naming the URL, and leaves no
// partial or temporary file while an older file at the target stays as it was; downloads run
// side by side; call-backs come on the main thread and never after the downloader is gone.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "LoopbackServer.h"
#include "StepUntil.h"
#include "TempDir.h"
#include "net/Downloader.h"

namespace keel {
namespace {

namespace fs = std::filesystem;

// 262 144 bytes: above the 100 000 of /file, so that passes, and half of what /big sends, so that
// must be stopped.
constexpr size_t CAP = 256 * 1024;

std::string pattern(size_t size)
{
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // Steps through the alphabet by 7, and i / 251 shifts the run by one letter every 251
        // bytes, so a piece written at a wrong offset shows up in a comparison. Byte 0 is 'a' and
        // byte 1 is 'h'; byte 251 is 'q' (1757 + 1 = 1758, 1758 % 26 = 16), where without the
        // shift it would be 'p'.
        data[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    }
    return data;
}

// A file that cannot be opened reads as empty text, the same as an empty file, so the tests
// compare with contents that are not empty.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sorted because directory_iterator gives no fixed order. Sub-folders are listed by name but not
// entered, so a folder left behind shows up as well.
std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class DownloaderTest : public ::testing::Test {
protected:
    // The routes are registered before server.start(). Their handlers run on the server's threads,
    // so the counters they share with the main thread, pairArrived and slowReported, are atomic.
    void SetUp() override
    {
        auto& s = server.server();
        s.Get("/file", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(pattern(100'000), "application/octet-stream");
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // 5 pieces of 10 000 bytes, 150 ms apart (more than the reports' interval). From the
            // third on a piece waits until the main thread has had a report of the one before,
            // so however slow the machine the pieces never arrive together.
            res.set_content_provider(
                50'000, "application/octet-stream", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    // Signed, so that offset 0 gives -10 000 instead of wrapping. At offset 20 000
                    // the loop waits for a report above 10 000, which needs bytes of the second
                    // piece; 6000 rounds of 10 ms end the wait after about 60 s if no report
                    // comes.
                    const auto before = static_cast<int64_t>(offset) - 10'000;
                    for (int i = 0; offset >= 20'000 && i < 6000 && slowReported.load() <= before && !server.stopping();
                         ++i) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                    if (offset > 0) {
                        server.stall(0.15);
                    }
                    const std::string piece = pattern(50'000).substr(offset, 10'000);
                    return sink.write(piece.data(), piece.size());
                });
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            // Announces 100 000 bytes, sends half, then drops the connection.
            res.set_content_provider(100'000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         // False breaks off the reply at 50 000 of the announced
                                         // 100 000 bytes, which the client must report as a
                                         // failure and not keep as a short file.
                                         if (offset >= 50'000) {
                                             return false;
                                         }
                                         const std::string half = pattern(50'000);
                                         return sink.write(half.data(), half.size());
                                     });
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // Chunked, so no length is announced and the cap has to be enforced on the bytes as
            // they arrive: 32 pieces of 8192 fill CAP exactly and the 33rd passes it. The provider
            // would end by itself after 64.
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 2 * CAP) {
                    sink.done();
                    return true;
                }
                const std::string piece(8192, 'z');
                return sink.write(piece.data(), piece.size());
            });
        });
        s.Get("/to-file",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            server.stall(10.0);
            res.set_content("late", "text/plain");
        });
        s.Get(R"(/pair/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            // Answers only once both downloads of the pair are in: proof that they run at once.
            ++pairArrived;
            // The deadline and stopping() end the wait when the second download does not come, so
            // the handler cannot hang.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (pairArrived < 2 && !server.stopping() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            res.set_content("content of " + req.matches[1].str(), "text/plain");
        });
        server.start();
    }

    // The call-backs write into the fixture's maps through this, so the downloader must be gone
    // before the fixture; each test holds it in a local, which ends first. A total time of 0 means
    // no overall limit.
    std::unique_ptr<Downloader> makeDownloader(long totalTimeoutMs = 0, long lowSpeedSeconds = 30)
    {
        TransferOptions options = TransferOptions::forDownloads();
        // Far beyond what a loaded machine needs on loopback: only the tests of the time limits
        // have a transfer run out of time.
        options.connectTimeoutMs = 60'000;
        options.totalTimeoutMs = totalTimeoutMs;
        options.lowSpeedSeconds = lowSpeedSeconds;
        options.maxBodyBytes = CAP;
        auto downloader = std::make_unique<Downloader>(options);
        const auto mainThread = std::this_thread::get_id();
        downloader->setOnSuccess([this, mainThread](const Downloader::Task& task) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            succeeded[task.identifier] = task;
        });
        downloader->setOnError([this, mainThread](const Downloader::Task& task, const std::string& message) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            EXPECT_EQ(failed.count(task.identifier), 0U) << "two errors for " << task.identifier;
            failed[task.identifier] = message;
        });
        downloader->setOnProgress([this, mainThread](const Downloader::Task& task, int64_t downloaded, int64_t total) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            // The map gives 0 for an identifier not seen before, so the first report only has to
            // be 0 or more; later ones may repeat a count but not fall below it.
            EXPECT_GE(downloaded, lastProgress[task.identifier]);
            EXPECT_EQ(succeeded.count(task.identifier), 0U) << "progress after success";
            lastProgress[task.identifier] = downloaded;
            progress[task.identifier].push_back({downloaded, total});
            if (task.identifier == "slow") {
                // Releases the next piece of /slow, whose handler polls this value on a server
                // thread.
                slowReported = downloaded;
            }
        });
        return downloader;
    }

    // Counts identifiers, not call-backs: a repeated identifier would overwrite its entry, so the
    // downloads of one test need different ones or the awaited number is not reached.
    size_t finished() const { return succeeded.size() + failed.size(); }

    test::HeadlessApp app;
    test::LoopbackServer server;
    test::TempDir dir;
    std::atomic<int> pairArrived{0};
    std::atomic<int64_t> slowReported{0};  // the last progress of "slow" the main thread had
    std::map<std::string, Downloader::Task> succeeded;
    std::map<std::string, std::string> failed;
    std::map<std::string, int64_t> lastProgress;
    std::map<std::string, std::vector<std::pair<int64_t, int64_t>>> progress;
};

TEST_F(DownloaderTest, DownloadLandsWholeUnderItsIdentifier)
{
    auto downloader = makeDownloader();
    const std::string target = dir.file("picture.png");
    downloader->download(server.url("/file"), target, "HDownloadFile1");
    ASSERT_TRUE(test::stepUntil(app, [&] { return finished() == 1; }));

    ASSERT_EQ(succeeded.count("HDownloadFile1"), 1U);
    const Downloader::Task& task = succeeded["HDownloadFile1"];
    EXPECT_EQ(task.url, server.url("/file"));
    EXPECT_EQ(task.storagePath, target);
    EXPECT_EQ(readFile(target), pattern(100'000));
    EXPECT_EQ(lastProgress["HDownloadFile1"], 100'000);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"picture.png"}) << "a temporary file was left";
}

TEST_F(DownloaderTest, ProgressIsReportedOnTheWayAndAtTheEnd)
{
    auto downloader = makeDownloader();
    downloader->download(server.url("/slow"), dir.file("slow.bin"), "slow");
    ASSERT_TRUE(test::stepUntil(app, [&] { return finished() == 1; }));
    ASSERT_EQ(succeeded.count("slow"), 1U);
    const auto& reports = progress["slow"];
    // The handler holds back the pieces at 20 000, 30 000 and 40 000 until a report above 10 000,
    // 20 000 and 30 000 has come. No more than the offset can have arrived by then, so three
    // separate reports precede the last piece.
    ASSERT_GE(reports.size(), 3U) << "expected reports while the pieces arrived";
    for (const auto& report : reports) {
        EXPECT_EQ(report.second, 50'000) << "the announced total";
    }
    EXPECT_LT(reports.front().first, 50'000);
    EXPECT_EQ(reports.back().first, 50'000);
    EXPECT_EQ(readFile(dir.file("slow.bin")), pattern(50'000));
}

TEST_F(DownloaderTest, FailuresLeaveNoFileAndKeepTheOldOne)
{
    const std::string refused = "http://127.0.0.1:" + std::to_string(test::LoopbackServer::closedPort()) + "/file";
    struct Case {
        std::string url;
        std::string errorPart;
    };
    const std::vector<Case> cases = {
        {server.url("/missing"), "HTTP status 404"},
        {server.url("/cut"), "transfer closed"},
        {server.url("/big"), "reply larger than"},
        {server.url("/to-file"), "not supported"},
        {refused, "connect"},
        {"ftp://127.0.0.1/file", "not supported"},
    };
    auto downloader = makeDownloader();
    for (size_t i = 0; i < cases.size(); ++i) {
        // Every other target already holds an older file, which a failure must not touch.
        const std::string target = dir.file("target" + std::to_string(i));
        // Targets 0, 2 and 4 get the old file, so /missing, /big and the refused connection are
        // checked against it; /cut, /to-file and the ftp URL must leave nothing at all.
        if (i % 2 == 0) {
            dir.write("target" + std::to_string(i), "old");
        }
        downloader->download(cases[i].url, target, "id" + std::to_string(i));
    }
    ASSERT_TRUE(test::stepUntil(app, [&] { return finished() == cases.size(); }));

    EXPECT_TRUE(succeeded.empty());
    std::vector<std::string> expectedFiles;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        const std::string id = "id" + std::to_string(i);
        ASSERT_EQ(failed.count(id), 1U);
        EXPECT_NE(failed[id].find(cases[i].errorPart), std::string::npos) << failed[id];
        EXPECT_EQ(app.log().count("download " + id + " of " + cases[i].url + " failed"), 1U);
        if (i % 2 == 0) {
            EXPECT_EQ(readFile(dir.file("target" + std::to_string(i))), "old");
            expectedFiles.push_back("target" + std::to_string(i));
        }
    }
    // filesIn() sorts as text, where target10 comes before target2. The names here are in order
    // already, but with more than ten cases they would not be.
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(filesIn(dir.path()), expectedFiles) << "a partial or temporary file was left";
}

TEST_F(DownloaderTest, ADownloadPastTheTotalTimeFailsAndKeepsTheOldFile)
{
    // The low-speed limit stays at 30 s and the connect limit at 60 s, so of the three only the
    // total of 1 s can end this transfer.
    auto downloader = makeDownloader(1000);  // the server stalls for 10 s
    dir.write("target", "old");
    downloader->download(server.url("/stall"), dir.file("target"), "late");
    ASSERT_TRUE(test::stepUntil(app, [&] { return finished() == 1; }));
    EXPECT_NE(failed["late"].find("timed out"), std::string::npos) << failed["late"];
    EXPECT_EQ(readFile(dir.file("target")), "old");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"target"});
}

TEST_F(DownloaderTest, ADownloadsOwnCapHoldsBelowTheDownloaders)
{
    auto downloader = makeDownloader();
    // The cap is inclusive: a body of exactly 100 000 bytes passes a cap of 100 000 and fails one
    // of 99 999.
    downloader->download(server.url("/file"), dir.file("exact.bin"), "exact", 100'000);
    downloader->download(server.url("/file"), dir.file("short.bin"), "short", 99'999);
    // The 1 048 576 bytes asked for are more than the 524 288 that /big sends, so only the
    // downloader's own CAP can stop this one.
    downloader->download(server.url("/big"), dir.file("big.bin"), "big", static_cast<int64_t>(4 * CAP));
    ASSERT_TRUE(test::stepUntil(app, [&] { return finished() == 3; }));

    EXPECT_EQ(succeeded.count("exact"), 1U);
    EXPECT_EQ(readFile(dir.file("exact.bin")), pattern(100'000));
    EXPECT_NE(failed["short"].find("reply larger than 99999 bytes"), std::string::npos) << failed["short"];
    // A download cannot lift the downloader's cap.
    EXPECT_NE(failed["big"].find("reply larger than " + std::to_string(CAP) + " bytes"), std::string::npos)
        << failed["big"];
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"exact.bin"});
}

TEST_F(DownloaderTest, AStalledDownloadIsDroppedWithoutAnOverallClock)
{
    // With the total limit off, the low-speed limit has to act before the 10 s stall is over, or
    // the late reply would count as a success.
    auto downloader = makeDownloader(0, 1);  // no total limit; under 1 byte/s for 1 s ends it
    downloader->download(server.url("/stall"), dir.file("stalled.bin"), "stalled");
    ASSERT_TRUE(test::stepUntil(app, [&] { return finished() == 1; }));
    EXPECT_NE(failed["stalled"].find("too slow"), std::string::npos) << failed["stalled"];
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST_F(DownloaderTest, TwoDownloadsRunAtOnceUnderTheirOwnIdentifiers)
{
    auto downloader = makeDownloader();
    downloader->download(server.url("/pair/first"), dir.file("first.txt"), "HDownloadFile1");
    downloader->download(server.url("/pair/second"), dir.file("second.txt"), "HDownloadFile2");
    ASSERT_TRUE(test::stepUntil(app, [&] { return finished() == 2; }));

    ASSERT_TRUE(failed.empty()) << failed.begin()->second;
    EXPECT_EQ(succeeded["HDownloadFile1"].storagePath, dir.file("first.txt"));
    EXPECT_EQ(succeeded["HDownloadFile2"].storagePath, dir.file("second.txt"));
    EXPECT_EQ(readFile(dir.file("first.txt")), "content of first");
    EXPECT_EQ(readFile(dir.file("second.txt")), "content of second");
}

// The two bodies are equal, so it does not matter which lands last; a doubled or broken file, or a
// leftover of either transfer, would show in the last two checks.
TEST_F(DownloaderTest, SameTargetTwiceEndsWithBothCallBacksAndOneWholeFile)
{
    auto downloader = makeDownloader();
    const std::string target = dir.file("same.png");
    downloader->download(server.url("/file"), target, "HDownloadFile1");
    downloader->download(server.url("/file"), target, "HDownloadFile2");
    ASSERT_TRUE(test::stepUntil(app, [&] { return finished() == 2; }));
    EXPECT_EQ(succeeded.size(), 2U);
    EXPECT_EQ(readFile(target), pattern(100'000));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"same.png"});
}

TEST_F(DownloaderTest, BadTargetsFailWithTheirPathNamed)
{
    auto downloader = makeDownloader();
    const std::string noFolder = dir.file("no/such/folder/file.png");
    // None of the three can store a file, yet each must still answer through the error call-back,
    // or finished() would stay below 3.
    downloader->download(server.url("/file"), noFolder, "a");
    downloader->download(server.url("/file"), "", "b");
    downloader->download("", dir.file("x.png"), "c");
    ASSERT_TRUE(test::stepUntil(app, [&] { return finished() == 3; }));
    EXPECT_NE(failed["a"].find(noFolder), std::string::npos) << failed["a"];
    EXPECT_EQ(failed["b"], "no storage path");
    EXPECT_EQ(failed["c"], "no URL");
    // The empty listing also shows that the missing folders were not created on the way, as the
    // outermost one would be listed.
    EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST_F(DownloaderTest, NoCallBackAfterTheDownloaderIsGone)
{
    auto downloader = makeDownloader();
    downloader->download(server.url("/stall"), dir.file("stalled.bin"), "slow");
    downloader->download(server.url("/file"), dir.file("quick.bin"), "quick");
    // The app is not stepped during the sleep, so the quick transfer may be complete on its
    // worker, but its call-back cannot have run on the main thread yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // both transfers under way
    downloader.reset();                                           // cancels the stalled one, joins the workers
    // Gives a call-back still queued at the reset its chance to run, so the 0 below means it was
    // dropped.
    app.step(5);
    EXPECT_EQ(finished(), 0U);
    // quick.bin may or may not be there, depending on how far its transfer got; another name is a
    // leftover.
    for (const auto& name : filesIn(dir.path())) {
        EXPECT_EQ(name, "quick.bin") << "temporary file left behind";
    }
}

}  // namespace
}  // namespace keel
