// The cross-promotion panel on the device's side of the platform: the stand-in Java layer says
// which packages are installed and receives the link the player opens.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "GUI/GUIAds.h"
#include "Halyard/HLayerMgr.h"
#include "LoopbackServer.h"
#include "Platform/CrossPlatform.h"
#include "StepUntil.h"
#include "TestPictures.h"
#include "render/ImageCodec.h"

namespace {

// The encoded bytes are copied by range, zero bytes included, since both the content folder and
// the server's replies take a std::string.
std::string png(int width, int height)
{
    const std::vector<uint8_t> bytes =
        keel::ImageCodec::encodePng(keel::test::solidImage(width, height, {200, 120, 40, 255}));
    return std::string(bytes.begin(), bytes.end());
}

using GUIAdsOnDeviceTest = keel::test::DeviceFixture;

// The reply offers two packages, the first of them installed. The panel has to pass over that one
// and show the second, whose link the tap then opens.
TEST_F(GUIAdsOnDeviceTest, TheDeviceNamesTheInstalledPackagesAndOpensTheLink)
{
    content.write(GUIAds::CLOSE_BUTTON, png(60, 60));
    content.write("WhiteBlank1x1.png", png(1, 1));
    // rootScene is global and points at a scene the fixture owns, so it is set to null again at
    // the end.
    HLayerMgr::rootScene = headless.scene();
    keel::test::LoopbackServer server;
    const std::string picture = png(400, 300);
    server.server().Get("/icons/reef.png", [&picture](const httplib::Request&, httplib::Response& response) {
        response.set_content(picture, "image/png");
    });
    // Nothing serves none.png, so a panel that wrongly chose the installed package would have no
    // picture to show.
    const std::string reply = R"([{"is_active":true,"parket_name":"com.example.installed","icon_link":")" +
                              server.url("/icons/none.png") + R"(","url":"https://installed.example/"},
        {"is_active":true,"parket_name":"com.example.reef","icon_link":")" +
                              server.url("/icons/reef.png") + R"(","url":"https://reef.example/"}])";
    server.server().Get("/api/CrossAd/", [&reply](const httplib::Request&, httplib::Response& response) {
        response.set_content(reply, "application/json");
    });
    server.start();
    callJava(CONNECTION, "install", "(Ljava/lang/String;)V", {textArgument("com.example.installed")});

    keel::Ref<GUIAds> ads = GUIAds::create();
    ads->setServerAddress(server.url(""));
    ads->showGUI();
    // The list and the picture come over HTTP, so the engine is stepped until the panel appears.
    ASSERT_TRUE(keel::test::stepUntil(headless, [&ads]() { return ads->isVisible(); }));
    EXPECT_EQ(ads->getLink(), "https://reef.example/");
    // The middle of a 1280 by 720 design area.
    headless.tapDesign(keel::Vec2(640, 360));
    EXPECT_FALSE(ads->isShown());
    // The log also fixes the order: both packages are asked about in the order of the reply, and
    // the link is opened once, after them.
    EXPECT_EQ(takeCalls(),
              "isPackageInstalled(com.example.installed)\nisPackageInstalled(com.example.reef)\n"
              "openLink(https://reef.example/)");
    HLayerMgr::rootScene = nullptr;
}

}  // namespace
