// The HTTP client against a real server on loopback: replies, failures of every kind (each a
// call-back with success false and a log line naming the URL), the protocol and size rules,
// and completions delivered on the main thread only.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "LoopbackServer.h"
#include "StepUntil.h"
#include "net/HttpClient.h"

namespace keel {
namespace {

// The client-wide body cap that SetUp installs. The routes are sized around it: /exact sends 65536
// bytes and must pass, /big sends 65537 and must fail, so a change here moves both sides of the
// boundary together.
constexpr size_t CAP = 64 * 1024;

// SetUp registers the routes before the server starts and gives the client its options before any
// request. A test then sends from the main thread, a worker makes the transfer, and the completion
// waits in the scheduler's queue until app steps a frame and runs the callback. A test that waits
// for an answer must therefore keep stepping, as stepUntil does; blocking the main thread would
// hold back that very answer.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& s = server.server();
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        // The count goes up before the wait, so a test that sees stalled change knows the request
        // has left the client's queue and reached the server.
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            ++stalled;
            server.stall(10.0);
            res.set_content("late", "text/plain");
        });
        s.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(CAP, 'x'), "application/octet-stream");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(CAP + 1, 'x'), "application/octet-stream");
        });
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // No length announced: only counting the bytes can stop it.
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                // The body ends at 4 * CAP = 262144 bytes, 64 pieces of 4096. The 16th piece fills
                // the cap exactly and the 17th breaks it, so the client has to give up long before
                // the end. A client that failed to stop would still finish, and the test would
                // fail on the outcome.
                if (offset >= 4 * CAP) {
                    sink.done();
                    return true;
                }
                const std::string piece(4096, 'y');
                return sink.write(piece.data(), piece.size());
            });
        });
        s.Get("/to-file",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        // A live port stands behind the ftp address, so the expected "not supported" comes from
        // the protocol rule and not from a failed connection.
        s.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1:" + std::to_string(server.port()) + "/secret");
        });
        // Each hop redirects to the number below it, so /hop/3 takes three redirects (2, 1, 0)
        // before it lands and /hop/4 takes four. The cases below expect the first to succeed and
        // the second to fail, which puts the limit at three.
        s.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left == 0) {
                res.set_content("landed", "text/plain");
            } else {
                res.set_redirect("/hop/" + std::to_string(left - 1));
            }
        });
        server.start();

        // Budgets far beyond what a loaded machine needs on loopback: only the timeout test
        // below has a transfer run out of time.
        TransferOptions options;
        options.connectTimeoutMs = 60'000;
        options.totalTimeoutMs = 60'000;
        options.maxBodyBytes = CAP;
        client.setOptions(options);
    }

    struct Outcome {
        bool done = false;
        bool succeeded = false;
        long status = -1;
        std::string body;
        std::string error;
        std::string tag;
        bool onMainThread = false;
    };

    // Sends every URL at once and waits for all answers.
    std::map<std::string, Outcome> fetchAll(const std::vector<std::string>& urls)
    {
        std::map<std::string, Outcome> outcomes;
        const auto mainThread = std::this_thread::get_id();
        for (const auto& url : urls) {
            auto request = HttpRequest::create();
            request->setUrl(url);
            request->setTag("tag " + url);
            // Map nodes stay put when later URLs are inserted, so this pointer remains good for
            // the callback. The URLs must differ, though: two equal ones would share an Outcome
            // and the second answer would be reported as "answered twice".
            Outcome* outcome = &outcomes[url];
            request->setCallback([outcome, mainThread](HttpClient*, HttpResponse* response) {
                EXPECT_FALSE(outcome->done) << "answered twice";
                outcome->done = true;
                outcome->succeeded = response->isSucceeded();
                outcome->status = response->getResponseCode();
                outcome->body = response->getResponseText();
                outcome->error = response->getErrorText();
                outcome->tag = response->getRequest()->getTag();
                outcome->onMainThread = std::this_thread::get_id() == mainThread;
            });
            client.send(request);
        }
        // Stepping runs the callbacks on this thread, so the outcomes need no lock. The callbacks
        // write into the local map, hence the wait for each entry before it is returned.
        EXPECT_TRUE(test::stepUntil(app, [&] {
            for (const auto& entry : outcomes) {
                if (!entry.second.done) {
                    return false;
                }
            }
            return true;
        }));
        return outcomes;
    }

    test::HeadlessApp app;
    test::LoopbackServer server;
    std::atomic<int> stalled{0};
    // Declared last, so destroyed first: its workers are joined while the server and the app still
    // exist.
    HttpClient client;
};

TEST_F(HttpClientTest, EveryRequestIsAnsweredOnceOnTheMainThread)
{
    struct Case {
        std::string url;
        bool succeeded;
        long status;  // -1: not checked
        std::string body;
        std::string errorPart;
    };
    // Status 0 is expected where no HTTP reply can arrive: a port nobody listens on, or a first
    // URL whose scheme is refused. The redirects to file and ftp leave the status unchecked, since
    // one reply, the redirect itself, did come.
    const std::vector<Case> cases = {
        {server.url("/ok"), true, 200, "hello", ""},
        {server.url("/missing"), false, 404, "nope", "HTTP status 404"},
        {server.url("/exact"), true, 200, std::string(CAP, 'x'), ""},
        {server.url("/big"), false, -1, "", "reply larger than"},
        {server.url("/big-chunked"), false, -1, "", "reply larger than"},
        {server.url("/to-file"), false, -1, "", "not supported"},
        {server.url("/to-ftp"), false, -1, "", "not supported"},
        {server.url("/hop/3"), true, 200, "landed", ""},
        {server.url("/hop/4"), false, -1, "", "redirects"},
        {"http://127.0.0.1:" + std::to_string(test::LoopbackServer::closedPort()) + "/ok", false, 0, "", "connect"},
        {"file:///etc/passwd", false, 0, "", "not supported"},
        {"gopher://127.0.0.1/x", false, 0, "", "not supported"},
    };
    std::vector<std::string> urls;
    urls.reserve(cases.size());
    for (const auto& c : cases) {
        urls.push_back(c.url);
    }
    const auto outcomes = fetchAll(urls);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const Outcome& got = outcomes.at(c.url);
        ASSERT_TRUE(got.done);
        EXPECT_TRUE(got.onMainThread);
        EXPECT_EQ(got.tag, "tag " + c.url);
        EXPECT_EQ(got.succeeded, c.succeeded);
        if (c.status >= 0) {
            EXPECT_EQ(got.status, c.status);
        }
        // A 404 still hands over its body, so it is compared as well. For transfers broken off the
        // text is left open, since part of a body may have arrived; the size check below bounds
        // it.
        if (c.succeeded || c.status >= 400) {
            EXPECT_EQ(got.body, c.body);
        }
        EXPECT_LE(got.body.size(), CAP);
        if (c.errorPart.empty()) {
            EXPECT_TRUE(got.error.empty()) << got.error;
            EXPECT_EQ(app.log().count(c.url), 0U);
        } else {
            EXPECT_NE(got.error.find(c.errorPart), std::string::npos) << got.error;
            // The word after the URL matters: without it the count for /big would also take in the
            // line for /big-chunked.
            EXPECT_EQ(app.log().count("http: GET " + c.url + " failed"), 1U);
        }
    }
}

TEST_F(HttpClientTest, ARequestPastTheTotalTimeIsAnsweredAsTimedOut)
{
    TransferOptions hasty;
    hasty.totalTimeoutMs = 1000;  // the server stalls for 10 s
    client.setOptions(hasty);
    const Outcome got = fetchAll({server.url("/stall")}).at(server.url("/stall"));
    EXPECT_FALSE(got.succeeded);
    EXPECT_NE(got.error.find("timed out"), std::string::npos) << got.error;
    // One arrival shows that the time ran out while the server held the reply, not during
    // connecting, and that the client did not try a second time.
    EXPECT_EQ(stalled.load(), 1);
}

TEST_F(HttpClientTest, ARequestsOwnCapHoldsBelowTheClients)
{
    struct Case {
        std::string path;
        int64_t cap;
        bool succeeded;
        std::string errorPart;
    };
    // The smaller of the two caps wins, and the error names the one that applied: /exact sends
    // 65536 bytes and fails against 65535, while /big with its own 262144 still fails against the
    // client's 65536. A cap of 0 is a real limit that refuses even the 5 bytes of /ok; -1 leaves
    // just the client's cap.
    const std::vector<Case> cases = {
        {"/exact", static_cast<int64_t>(CAP), true, ""},
        {"/exact", static_cast<int64_t>(CAP) - 1, false, "reply larger than " + std::to_string(CAP - 1) + " bytes"},
        {"/ok", 0, false, "reply larger than 0 bytes"},
        {"/ok", -1, true, ""},
        // A request cannot lift the client's cap.
        {"/big", static_cast<int64_t>(4 * CAP), false, "reply larger than " + std::to_string(CAP) + " bytes"},
    };
    // Sized up front and addressed by index, because /exact appears twice and a map keyed by URL,
    // as in fetchAll, would merge the two.
    std::vector<Outcome> outcomes(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        auto request = HttpRequest::create();
        request->setUrl(server.url(cases[i].path));
        request->setMaxBodyBytes(cases[i].cap);
        request->setCallback([&outcomes, i](HttpClient*, HttpResponse* response) {
            outcomes[i].done = true;
            outcomes[i].succeeded = response->isSucceeded();
            outcomes[i].body = response->getResponseText();
            outcomes[i].error = response->getErrorText();
        });
        client.send(request);
    }
    ASSERT_TRUE(test::stepUntil(
        app, [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.done; }); }));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path + " capped at " + std::to_string(cases[i].cap));
        EXPECT_EQ(outcomes[i].succeeded, cases[i].succeeded);
        if (cases[i].succeeded) {
            EXPECT_TRUE(outcomes[i].error.empty()) << outcomes[i].error;
        } else {
            EXPECT_NE(outcomes[i].error.find(cases[i].errorPart), std::string::npos) << outcomes[i].error;
            EXPECT_LE(static_cast<int64_t>(outcomes[i].body.size()), std::max<int64_t>(cases[i].cap, 0));
        }
    }
}

TEST_F(HttpClientTest, CompletionWaitsForTheMainThreadQueue)
{
    std::atomic<bool> called{false};
    auto request = HttpRequest::create();
    request->setUrl(server.url("/ok"));
    request->setCallback([&called](HttpClient*, HttpResponse*) { called = true; });
    client.send(request);

    // The worker finishes and queues the completion; nothing runs until the frame drains it.
    auto& scheduler = app.app().getScheduler();
    // Blocks until the queue holds something but runs none of it, so the checks that follow see
    // the completion still waiting.
    ASSERT_TRUE(scheduler.waitForMainThreadWork(std::chrono::minutes(1)));
    ASSERT_EQ(scheduler.pendingMainThreadWork(), 1U);
    EXPECT_FALSE(called);
    app.step();
    EXPECT_TRUE(called);
}

TEST_F(HttpClientTest, RequestsThatCannotBeSentStillGetAnAnswer)
{
    std::vector<std::string> errors;
    auto send = [&](HttpClient& target, const std::string& url) {
        auto request = HttpRequest::create();
        request->setUrl(url);
        request->setCallback([&errors](HttpClient*, HttpResponse* response) {
            EXPECT_FALSE(response->isSucceeded());
            errors.push_back(response->getErrorText());
        });
        target.send(request);
    };
    send(client, "");
    HttpClient stopped(1);
    stopped.shutdown();
    send(stopped, server.url("/ok"));
    ASSERT_TRUE(test::stepUntil(app, [&] { return errors.size() == 2; }));
    // The comparison is ordered: the empty URL was sent first, so its answer must come first, even
    // though the other request went to a different client.
    EXPECT_EQ(errors, (std::vector<std::string>{"no URL", "the HTTP client is shut down"}));
}

TEST_F(HttpClientTest, TheQueueIsBoundedAndAnOverflowIsAnsweredAtOnce)
{
    std::vector<std::string> errors;
    {
        HttpClient single(1);
        TransferOptions patient;
        patient.totalTimeoutMs = 60'000;
        single.setOptions(patient);
        auto send = [&] {
            auto request = HttpRequest::create();
            request->setUrl(server.url("/stall"));
            request->setCallback(
                [&errors](HttpClient*, HttpResponse* response) { errors.push_back(response->getErrorText()); });
            single.send(request);
        };
        send();  // occupies the only worker
        // The first request must have left the queue before it is filled. If it still waited
        // there, it would take one of the MAX_QUEUED places and two of the following sends would
        // be refused instead of one.
        ASSERT_TRUE(test::stepUntil(app, [&] { return stalled.load() == 1; }));
        for (size_t i = 0; i < HttpClient::MAX_QUEUED + 1; ++i) {
            send();
        }
        app.step();
        EXPECT_EQ(errors, std::vector<std::string>{"too many requests waiting"});
    }  // the running transfer is cancelled and the queued ones dropped, silently
    app.step(5);
    EXPECT_EQ(errors.size(), 1U);
}

// The exit path with a live worker: the process must end promptly with its own exit code,
// not hang in the exit handler's join nor crash in a worker during teardown.
TEST_F(HttpClientTest, ExitWithARequestInFlightIsClean)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts afresh, server included
    // Only an exit with code 0 passes. A crash during teardown ends the child by a signal or
    // another code, and a join that never returns leaves the parent waiting here.
    EXPECT_EXIT(
        {
            HttpClient* shared = HttpClient::getInstance();  // never destroyed: stopped at exit
            TransferOptions patient;
            patient.totalTimeoutMs = 60'000;
            shared->setOptions(patient);
            auto request = HttpRequest::create();
            request->setUrl(server.url("/stall"));
            shared->send(request);
            test::stepUntil(app, [&] { return stalled.load() == 1; });
            std::exit(0);  // the exit handler cancels the transfer and joins the worker
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(HttpClientTest, DestroyingAClientAbandonsItsTransfersSilently)
{
    bool called = false;
    {
        // Two workers for three requests, so the destructor meets both kinds of unfinished work:
        // transfers in progress and one still queued.
        HttpClient shortLived(2);
        TransferOptions patient;
        patient.totalTimeoutMs = 60'000;
        shortLived.setOptions(patient);
        for (int i = 0; i < 3; ++i) {
            auto request = HttpRequest::create();
            request->setUrl(server.url("/stall"));
            request->setCallback([&called](HttpClient*, HttpResponse*) { called = true; });
            shortLived.send(request);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let transfers start
    }  // joins its workers: the stalled transfers are cancelled, not waited out
    app.step(10);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace keel
