// The cross-promotion panel in the launched game: every showing of the home screen brings up the
// next promoted application from the server, over the world map, and a touch on its picture
// opens its link while the home screen stays.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowScreens.h"
#include "GUI/GUIAds.h"
#include "Halyard/HLayerMgr.h"
#include "LoopbackServer.h"
#include "StepUntil.h"
#include "TestPictures.h"
#include "render/ImageCodec.h"

namespace {

class HomePromotion : public FlowScreens {
protected:
    void SetUp() override
    {
        FlowScreens::SetUp();
        const std::vector<uint8_t> bytes =
            keel::ImageCodec::encodePng(keel::test::solidImage(400, 300, {20, 90, 160, 255}));
        picture.assign(bytes.begin(), bytes.end());
        server.server().Get(R"(/icons/.*)", [this](const httplib::Request&, httplib::Response& response) {
            for (int wait = 0; holdPictures && wait < 2000 && !server.stopping(); ++wait) {
                server.stall(0.01);
            }
            response.set_content(picture, "image/png");
        });
        reply = R"([{"is_active":true,"parket_name":"com.example.harbor","icon_link":")" +
                server.url("/icons/harbor.png") + R"(","url":"https://harbor.example/"},
                    {"is_active":true,"parket_name":"com.example.reef","icon_link":")" +
                server.url("/icons/reef.png") + R"(","url":"https://reef.example/"}])";
        server.server().Get("/api/CrossAd/", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(reply, "application/json");
        });
        server.start();
    }

    GUIAds* ads() { return gui()->guiAds.get(); }

    keel::test::LoopbackServer server;
    std::string picture;
    std::string reply;
    std::atomic<bool> holdPictures{false};  // the server keeps the pictures back while set
};

TEST_F(HomePromotion, EachHomeShowingPromotesTheNextApplicationOverTheWorldMap)
{
    boot(false);
    ads()->setServerAddress(server.url(""));
    // The panel waits on the server's answers: frames that wait for them as they come.
    ASSERT_TRUE(keel::test::stepUntil(headless, [this]() { return ads()->isShown() && ads()->isVisible(); }));
    EXPECT_EQ(ads()->getLink(), "https://reef.example/");
    // Drawn over the home screen on the screens' layer.
    const HLayer* screens = HLayerMgr::getInstance()->getLayer(2);
    ASSERT_EQ(ads()->getParent(), screens);
    const auto& children = screens->getChildren();
    const auto at = [&children](const keel::Node* node) {
        return std::find(children.begin(), children.end(), node) - children.begin();
    };
    EXPECT_GT(at(ads()), at(gui()->guiWorldMap.get()));

    device->take();
    headless.tapDesign(keel::Vec2(640, 360));
    EXPECT_EQ(device->take(), std::vector<std::string>{"link https://reef.example/"});
    EXPECT_FALSE(ads()->isShown());
    EXPECT_TRUE(gui()->guiWorldMap->isShown());

    playMap(0);
    game()->goHome();
    ASSERT_TRUE(keel::test::stepUntil(headless, [this]() { return ads()->isVisible(); }));
    EXPECT_EQ(ads()->getLink(), "https://harbor.example/");
}

// A picture that arrives once the player has left the home screen for a battle is not shown over
// the battle; the next showing of the home screen brings the panel up again.
TEST_F(HomePromotion, APictureArrivingAfterTheHomeScreenWasLeftStaysOffTheBattle)
{
    holdPictures = true;
    boot(false);
    ads()->setServerAddress(server.url(""));
    ASSERT_TRUE(
        keel::test::stepUntil(headless, [this]() { return headless.log().contains("start downloading file"); }));
    playMap(0);
    EXPECT_FALSE(ads()->isShown());
    holdPictures = false;
    ASSERT_TRUE(keel::test::stepUntil(headless, [this]() { return headless.log().contains("download finished"); }));
    headless.step(5);
    EXPECT_FALSE(ads()->isShown());
    EXPECT_TRUE(gui()->guiControl->isShown());

    game()->goHome();
    ASSERT_TRUE(keel::test::stepUntil(headless, [this]() { return ads()->isShown() && ads()->isVisible(); }));
    EXPECT_EQ(ads()->getLink(), "https://harbor.example/");
}

}  // namespace
