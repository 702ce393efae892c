/*
 * Runs HDownloadFile against a web server on the same machine and checks when call-backs run, what
 * ends up in the writable folder and what is logged. Answers are made on the server's threads,
 * while the call-backs of started downloads arrive as the test steps the headless app; values that
 * both sides use are therefore atomic. Where a test needs a route, it registers it before starting
 * the server, then starts the downloads and steps until a condition holds.
 */
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Halyard/Utility/HDownloadFile.h"
#include "HeadlessApp.h"
#include "LoopbackServer.h"
#include "StepUntil.h"
#include "io/Files.h"

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class HDownloadFileTest : public ::testing::Test {
protected:
    template <class Condition>
    bool stepUntil(Condition done)
    {
        return keel::test::stepUntil(headless, done);
    }

    // Declared before the server, so it is destroyed after it.
    keel::test::HeadlessApp headless;
    keel::test::LoopbackServer server;
};

TEST_F(HDownloadFileTest, AnExistingFileRunsTheCallbackAtOnce)
{
    server.start();
    const std::string path = headless.writableDir() + "promo.png";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // download is asked for.
    std::ofstream(path) << "already here";
    int runs = 0;
    HDownloadFile::getInstance()->downloadAsynch(server.url("/promo.png").c_str(), "promo.png", [&]() { ++runs; });
    // Checked without a single step: for an existing file the call-back runs inside downloadAsynch
    // itself, and no download is counted.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(headless.log().contains("file already exist"));
    EXPECT_EQ(HDownloadFile::getInstance()->getDownloadCount(), 0);
    EXPECT_EQ(readFile(path), "already here");
}

TEST_F(HDownloadFileTest, TwoDownloadsOfOneNameEachRunTheirCallback)
{
    std::atomic<int> requests{0};
    server.server().Get("/icon.png", [&](const httplib::Request&, httplib::Response& response) {
        // Hold both answers until both requests are in, so neither ends before the second starts.
        ++requests;
        // The wait is bounded at 500 × 5 ms = 2.5 seconds and also ends when the server stops, so
        // a missing second request cannot hang the test.
        for (int i = 0; i < 500 && requests.load() < 2 && !server.stopping(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        response.set_content("PNGDATA", "image/png");
    });
    server.start();
    HDownloadFile* download = HDownloadFile::getInstance();
    int first = 0;
    int second = 0;
    download->downloadAsynch(server.url("/icon.png").c_str(), "icon.png", [&]() { ++first; });
    download->downloadAsynch(server.url("/icon.png").c_str(), "icon.png", [&]() { ++second; });
    EXPECT_EQ(download->getDownloadCount(), 2);
    EXPECT_EQ(download->getPendingCount(), 2U);
    EXPECT_EQ(headless.log().count("start downloading file"), 2U);
    // Starting a download only queues its call-back; none may run before the app is stepped.
    EXPECT_EQ(first + second, 0);

    ASSERT_TRUE(stepUntil([&]() { return first + second == 2; }));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(download->getPendingCount(), 0U);
    EXPECT_EQ(readFile(headless.writableDir() + "icon.png"), "PNGDATA");
    // Both downloads write the same path, yet each logs its own finish.
    EXPECT_EQ(headless.log().count("download finished: " + headless.writableDir() + "icon.png"), 2U);
}

TEST_F(HDownloadFileTest, EachCallbackWaitsForItsOwnDownload)
{
    // Two downloads of one name; the first answer is held until the second download's call-back
    // has run, so a call-back tied to the wrong download would run too early.
    std::atomic<bool> secondDone{false};
    // The query value tells the two requests apart, although they share one path and one file
    // name.
    server.server().Get("/banner.png", [&](const httplib::Request& request, httplib::Response& response) {
        if (request.get_param_value("n") == "1") {
            // Waits up to 2000 × 5 ms = 10 seconds. The flag is set by the second call-back, which
            // needs the test to keep stepping meanwhile.
            for (int i = 0; i < 2000 && !secondDone.load() && !server.stopping(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            response.set_content("FIRST", "image/png");
        } else {
            response.set_content("SECOND", "image/png");
        }
    });
    server.start();
    HDownloadFile* download = HDownloadFile::getInstance();
    std::vector<int> order;
    download->downloadAsynch(server.url("/banner.png?n=1").c_str(), "banner.png", [&]() { order.push_back(1); });
    download->downloadAsynch(server.url("/banner.png?n=2").c_str(), "banner.png", [&]() {
        order.push_back(2);
        secondDone = true;
    });
    ASSERT_TRUE(stepUntil([&]() { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(download->getPendingCount(), 0U);
    // The download that ended last is the file that stays.
    EXPECT_EQ(readFile(headless.writableDir() + "banner.png"), "FIRST");
}

TEST_F(HDownloadFileTest, AFailureIsLoggedAndTheCallbackNeverRuns)
{
    server.server().Get("/missing.png",
                        [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    server.start();
    const std::string url = server.url("/missing.png");
    bool ran = false;
    HDownloadFile::getInstance()->downloadAsynch(url.c_str(), "missing.png", [&]() { ran = true; });
    // A failure runs no call-back, so the log line is the only sign to wait for. The extra steps
    // after it give a wrongly queued call-back the chance to appear.
    ASSERT_TRUE(stepUntil([&]() { return headless.log().contains("error downloading: " + url); }));
    headless.step(5);
    EXPECT_FALSE(ran);
    // The failed download's entry stays in the pending count.
    EXPECT_EQ(HDownloadFile::getInstance()->getPendingCount(), 1U);
    // The 404 answer must not leave a file behind, since an existing file would make the next
    // request for that name succeed at once.
    EXPECT_FALSE(keel::Files::getInstance()->exists(headless.writableDir() + "missing.png"));
}

TEST_F(HDownloadFileTest, NamesOutsideTheWritableFolderAreRefused)
{
    server.start();
    // One name climbs out of the folder and one is absolute. Each name must be refused before a
    // download is counted, with one log line apiece, which makes the three below.
    for (const char* name : {"../escape.png", "/tmp/absolute.png", ""}) {
        bool ran = false;
        HDownloadFile::getInstance()->downloadAsynch(server.url("/x.png").c_str(), name, [&]() { ran = true; });
        EXPECT_FALSE(ran) << name;
    }
    EXPECT_EQ(HDownloadFile::getInstance()->getDownloadCount(), 0);
    EXPECT_EQ(headless.log().count("download refused"), 3U);
}

}  // namespace
