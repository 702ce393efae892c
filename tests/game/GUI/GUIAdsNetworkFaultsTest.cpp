// The cross-promotion panel of the launched game against a loopback server that misbehaves —
// refusing, stalling, cutting the reply short, answering too much, with the wrong kind of body,
// or sending the request round in circles: the panel stays hidden, the log says why, frames go
// on, and the home screen takes the player's touches (its play button starts a map) while the
// server is still at it.
#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "FlowScreens.h"
#include "GUI/GUIAds.h"
#include "LoopbackServer.h"
#include "StepUntil.h"
#include "net/HttpClient.h"

namespace {

struct NetworkFault {
    const char* name;
    // Sets up the server's answers; `list` is a good reply naming a picture on the server.
    std::function<void(keel::test::LoopbackServer& server, const std::string& list)> serve;
    bool refused;        // the request goes to a port that refuses instead of the server
    const char* logged;  // the log says this once the request has ended
};

void PrintTo(const NetworkFault& c, std::ostream* os)
{
    *os << c.name;
}

class GUIAdsNetworkFaultTest : public FlowScreens, public ::testing::WithParamInterface<NetworkFault> {
protected:
    GUIAds* ads() { return gui()->guiAds.get(); }
    GUIMapInfo* bar() { return gui()->guiMapInfo.get(); }
    HSheetAnimation* play() { return bar()->getSheetAnimations().front().get(); }

    keel::test::LoopbackServer server;
};

TEST_P(GUIAdsNetworkFaultTest, TheHomeScreenStaysUsable)
{
    const NetworkFault& c = GetParam();
    keel::HttpClient::getInstance()->setTimeoutForRead(2);
    const std::string list = R"([{"is_active":true,"parket_name":"com.example.harbor","icon_link":")" +
                             server.url("/icons/harbor.png") + R"(","url":"https://harbor.example/"}])";
    c.serve(server, list);
    server.start();
    boot(false);
    if (!c.refused) {
        ads()->setServerAddress(server.url(""));
    }
    ASSERT_TRUE(stepUntil([this]() { return gui()->guiWorldMap->isShown() && ads()->isShown(); }));
    // The home screen answers at once, whatever the server is doing meanwhile.
    headless.step(5);
    EXPECT_FALSE(ads()->isVisible());
    EXPECT_TRUE(bar()->isShown());
    tapNode(play());
    EXPECT_TRUE(gui()->guiLoadingMap->isShown()) << "the play button took no touch";
    // The request ends in a log line and no panel, while the map is loaded and played.
    ASSERT_TRUE(keel::test::stepUntil(headless, [&]() { return headless.log().contains(c.logged); })) << c.logged;
    ASSERT_TRUE(stepUntil([this]() { return game()->getState() != GameState::NONE; }));
    headless.advance(1.0F);
    EXPECT_FALSE(ads()->isVisible());
    EXPECT_FALSE(headless.log().contains("url http"));  // no picture was asked for
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GUIAdsNetworkFaultTest,
    ::testing::Values(
        NetworkFault{"Refused", [](keel::test::LoopbackServer&, const std::string&) {}, true,
                     "Couldn't connect to server"},
        NetworkFault{"Stalled",
                     [](keel::test::LoopbackServer& server, const std::string& list) {
                         server.server().Get("/api/CrossAd/",
                                             [&server, list](const httplib::Request&, httplib::Response& response) {
                                                 server.stall(30.0);
                                                 response.set_content(list, "application/json");
                                             });
                     },
                     false, "timed out"},
        NetworkFault{
            "ResetMidBody",
            [](keel::test::LoopbackServer& server, const std::string& list) {
                server.server().Get("/api/CrossAd/", [list](const httplib::Request&, httplib::Response& response) {
                    // Half the reply, then the connection goes.
                    response.set_content_provider(list.size() * 2, "application/json",
                                                  [list](size_t offset, size_t /*length*/, httplib::DataSink& sink) {
                                                      if (offset == 0) {
                                                          sink.write(list.data(), list.size());
                                                          return true;
                                                      }
                                                      return false;
                                                  });
                });
            },
            false, "response failed"},
        NetworkFault{"Oversized",
                     [](keel::test::LoopbackServer& server, const std::string& list) {
                         std::string oversized = list;
                         oversized.insert(1, static_cast<size_t>(GUIAds::MAX_REPLY_BYTES), ' ');
                         server.server().Get("/api/CrossAd/",
                                             [oversized](const httplib::Request&, httplib::Response& response) {
                                                 response.set_content(oversized, "application/json");
                                             });
                     },
                     false, "reply larger than"},
        NetworkFault{"AnHtmlPageForTheList",
                     [](keel::test::LoopbackServer& server, const std::string&) {
                         server.server().Get("/api/CrossAd/", [](const httplib::Request&, httplib::Response& response) {
                             response.set_content("<html><body>Service Unavailable</body></html>", "text/html");
                         });
                     },
                     false, "cross-promotion reply is not JSON"},
        NetworkFault{"RedirectLoop",
                     [](keel::test::LoopbackServer& server, const std::string&) {
                         server.server().Get("/api/CrossAd/",
                                             [&server](const httplib::Request& request, httplib::Response& response) {
                                                 response.set_redirect(server.url(request.target));
                                             });
                     },
                     false, "redirects followed"}),
    [](const ::testing::TestParamInfo<NetworkFault>& p) { return std::string(p.param.name); });

// A picture answered with the wrong kind of body (a JSON error labelled as such where a PNG
// should be) is not shown, its file goes, and the home screen goes on.
TEST_F(GUIAdsNetworkFaultTest, APictureThatIsNoPictureIsNotShown)
{
    const std::string list = R"([{"is_active":true,"parket_name":"com.example.harbor","icon_link":")" +
                             server.url("/icons/harbor.png") + R"(","url":"https://harbor.example/"}])";
    server.server().Get("/api/CrossAd/", [list](const httplib::Request&, httplib::Response& response) {
        response.set_content(list, "application/json");
    });
    server.server().Get("/icons/harbor.png", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"error":"no such icon"})", "application/json");
    });
    server.start();
    boot(false);
    ads()->setServerAddress(server.url(""));
    ASSERT_TRUE(keel::test::stepUntil(headless, [this]() { return headless.log().contains("cannot be shown"); }));
    headless.step(5);
    EXPECT_FALSE(ads()->isVisible());
    tapNode(play());
    EXPECT_TRUE(gui()->guiLoadingMap->isShown());
}

// The launched game of every test asks a port of the test program that refuses, never a server
// that might answer on the build's address.
TEST_F(GUIAdsNetworkFaultTest, TestsAskNoServerOfTheirOwnAccord)
{
    boot();
    EXPECT_EQ(GUIAds::defaultServerAddress(),
              "http://127.0.0.1:" + std::to_string(keel::test::LoopbackServer::refusingPort()));
    ASSERT_TRUE(keel::test::stepUntil(headless, [this]() { return headless.log().contains("response failed"); }));
    EXPECT_TRUE(headless.log().contains("Couldn't connect to server"));
}

}  // namespace
