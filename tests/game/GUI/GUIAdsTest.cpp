// The cross-promotion panel against a real HTTP server on loopback: the candidates and the turn
// over them, the link kept by a choice without one, the picture fetched once and shown at once
// afterwards, its fitting and the close button; and every bad answer of the server (not an
// array, not JSON, an error status, a stall, too long a reply, a picture that is no picture or
// too large, an address whose Base64 holds "/" or grows past a file name) leaves the game
// running, the panel hidden or right, and nothing but the picture's own file in the writable
// directory.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GUI/GUIAds.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HUtility.h"
#include "HeadlessApp.h"
#include "LoopbackServer.h"
#include "Platform/CrossPlatform.h"
#include "Platform/DesktopConnection.h"
#include "StepUntil.h"
#include "TempDir.h"
#include "TestPictures.h"
#include "net/HttpClient.h"
#include "render/ImageCodec.h"

namespace {

namespace fs = std::filesystem;
using keel::Vec2;

// The device as far as the panel asks it: which packages are installed, which links it opened.
class StandInDevice : public DesktopConnection {
public:
    // The package name is noted before the answer is given, so `asked` holds the questions in
    // order, repeats included, whether or not the package is in `installed`.
    bool isPackageInstalled(const std::string& packageName) override
    {
        asked.push_back(packageName);
        return installed.count(packageName) > 0;
    }
    // Records the address instead of passing it on to the base class, so a test can check what
    // would have been opened without leaving the process.
    void openLink(const std::string& url) override { opened.push_back(url); }

    std::set<std::string> installed;
    std::vector<std::string> asked;
    std::vector<std::string> opened;
};

// Encodes a one-colour picture in memory. The string is built from the byte range, not from a C
// string, because PNG data holds zero bytes that would otherwise cut it short.
std::string png(int width, int height, keel::Rgba color)
{
    const std::vector<uint8_t> bytes = keel::ImageCodec::encodePng(keel::test::solidImage(width, height, color));
    return std::string(bytes.begin(), bytes.end());
}

// Reads the file in binary mode so that the bytes can be compared with what the server sent. A
// file that cannot be opened gives an empty string, so a comparison with a real picture fails
// rather than passes.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class GUIAdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The button is 60 × 60, which is where the 30 in the expected button positions comes
        // from: half its side.
        content.write(GUIAds::CLOSE_BUTTON, png(60, 60, {255, 255, 255, 255}));
        content.write("WhiteBlank1x1.png", png(1, 1, {255, 255, 255, 255}));
        headless.useResources(content.path());
        HLayerMgr::rootScene = headless.scene();
        auto standIn = std::make_unique<StandInDevice>();
        // The raw pointer is taken before ownership moves to CrossPlatform. It stays usable until
        // TearDown replaces the connection.
        device = standIn.get();
        CrossPlatform::setConnection(std::move(standIn));

        pictures["/icons/harbor.png"] = png(400, 300, {20, 90, 160, 255});
        // Twice as wide as the 1280 × 720 view and exactly as high, so the width alone decides how
        // far it must shrink.
        pictures["/icons/lighthouse.png"] = png(2560, 720, {230, 200, 40, 255});
        pictures["/icons/reef.png"] = png(300, 300, {30, 160, 90, 255});
        // Runs on a thread of the server, while the test steps frames on its own. The reply and
        // its status are copied under the mutex in one go, and the request target is kept with its
        // query for later checks.
        server.server().Get("/api/CrossAd/", [this](const httplib::Request& request, httplib::Response& response) {
            std::string text;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                targets.push_back(request.target);
                text = serverReply;
                response.status = serverStatus;
            }
            // The stall comes after the lock's block has ended. Holding the mutex through it would
            // block setReply and picturesFetched in the test thread for the whole wait.
            if (stallReplies) {
                server.stall(20.0);
            }
            response.set_content(text, "application/json");
        });
        server.server().Get(R"(/icons/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard<std::mutex> lock(mutex);
            // Counted by path without the query, so "/icons/harbor.png?v=1" and
            // "/icons/harbor.png" share one count and one entry in `pictures`. A path with no
            // entry is still counted and gets an empty body labelled as PNG.
            ++pictureRequests[request.path];
            const auto found = pictures.find(request.path);
            response.set_content(found != pictures.end() ? found->second : "", "image/png");
        });
        server.start();
        ads = GUIAds::create();
        ads->setServerAddress(server.url(""));
    }

    // The connection and the root scene are static state that would outlive this test. They are
    // reset here, while the fixture's members still exist, so that the next test does not start
    // with a scene that has gone. `device` must not be used afterwards.
    void TearDown() override
    {
        CrossPlatform::setConnection(nullptr);
        HLayerMgr::rootScene = nullptr;
    }

    void setReply(const std::string& text, int code = 200)
    {
        // Text and status change under one lock, so a request never sees the new text with the old
        // status.
        const std::lock_guard<std::mutex> lock(mutex);
        serverReply = text;
        serverStatus = code;
    }

    int picturesFetched(const std::string& path)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Asking for a path that was never requested gives 0, and also leaves an entry of 0 in the
        // map.
        return pictureRequests[path];
    }

    std::string icon(const std::string& path) const { return server.url(path); }

    template <class Condition>
    bool stepUntil(Condition done)
    {
        return keel::test::stepUntil(headless, done);
    }

    // Shows the panel and steps until the server's answer has been taken in.
    void showAndAnswer()
    {
        // The log keeps the lines of earlier showings, so the wait is for one line more than
        // before. On a second showing the count starts at 1 and the loop ends at 2; merely looking
        // for the text would end it at once.
        const size_t answered = headless.log().count("GET test1 completed");
        ads->showGUI();
        EXPECT_TRUE(ads->isShown());
        EXPECT_FALSE(ads->isVisible()) << "visible before anything arrived";
        ASSERT_TRUE(stepUntil([&]() { return headless.log().count("GET test1 completed") > answered; }));
    }

    // Shows the panel and steps until its picture is up.
    void showUntilVisible()
    {
        // Two waits in sequence: first for the list, then for the picture it names. Use this only
        // with a reply that leads to a picture that can be shown, or the second wait fails.
        showAndAnswer();
        ASSERT_TRUE(stepUntil([&]() { return ads->isVisible(); }));
    }

    // A few more frames in which nothing may change.
    void expectStaysHidden(const char* why)
    {
        // Being shown and being visible are separate states: a showing without a picture leaves
        // the panel shown but invisible, and both halves are checked after 30 frames.
        headless.step(30);
        EXPECT_TRUE(ads->isShown()) << why;
        EXPECT_FALSE(ads->isVisible()) << why;
    }

    // What the writable directory holds besides the desktop's settings store; sub-folders end in '/'.
    std::vector<std::string> writableEntries()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(headless.writableDir())) {
            const std::string name = fs::relative(entry.path(), headless.writableDir()).string();
            // A test for a prefix, not for equality, so files whose names merely begin with the
            // settings file's name are left out as well.
            if (name.rfind(DesktopConnection::SETTINGS_FILE, 0) == 0) {
                continue;
            }
            names.push_back(entry.is_directory() ? name + "/" : name);
        }
        // Directory iteration has no fixed order; sorting lets callers compare the whole list with
        // an expected one.
        std::sort(names.begin(), names.end());
        return names;
    }

    keel::test::HeadlessApp headless;
    keel::test::TempDir content;
    keel::test::LoopbackServer server;
    StandInDevice* device = nullptr;
    // Declared after `headless`, so the reference is released before the application is destroyed.
    keel::Ref<GUIAds> ads;

    std::mutex mutex;  // the server's threads and the test share what follows
    std::string serverReply = "[]";
    int serverStatus = 200;
    // Atomic because the list's handler reads it outside the mutex.
    std::atomic<bool> stallReplies{false};
    std::vector<std::string> targets;
    std::map<std::string, std::string> pictures;
    std::map<std::string, int> pictureRequests;
};

// --- choosing ----------------------------------------------------------------------------------

struct Rotation {
    const char* name;
    // The markers @harbor, @lighthouse and @reef stand where picture addresses belong. The table
    // is built before any fixture exists, so the server's address can only be put in by the test
    // body.
    std::string reply;
    std::vector<std::string> packagesAsked;  // on each showing
    // Its length also sets how many times the test shows the panel.
    std::vector<std::string> links;          // chosen on successive showings
};

void PrintTo(const Rotation& r, std::ostream* os)
{
    *os << r.name;
}

class GUIAdsRotationTest : public GUIAdsTest, public ::testing::WithParamInterface<Rotation> {};

TEST_P(GUIAdsRotationTest, ShowingsTakeTheCandidatesInTurnStartingWithTheSecond)
{
    std::string reply = GetParam().reply;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"@harbor", icon("/icons/harbor.png")},
                                   {"@lighthouse", icon("/icons/lighthouse.png")},
                                   {"@reef", icon("/icons/reef.png")}}) {
        // Each search starts again from the front, which ends because the inserted address does
        // not contain the marker it replaces.
        for (size_t at = reply.find(from); at != std::string::npos; at = reply.find(from)) {
            reply.replace(at, from.size(), to);
        }
    }
    setReply(reply);
    device->installed = {"com.example.installed"};
    for (size_t showing = 0; showing < GetParam().links.size(); ++showing) {
        SCOPED_TRACE("showing " + std::to_string(showing + 1));
        // Cleared for each showing, so the comparison below covers the questions of one showing
        // only and proves that they are asked afresh each time.
        device->asked.clear();
        showUntilVisible();
        // With candidates a, b and c the turn goes b, c, a, b: it starts at the second, wraps
        // after the last and carries over from one showing to the next. A single candidate wraps
        // onto itself.
        EXPECT_EQ(ads->getLink(), GetParam().links[showing]);
        // An installed package appears here because only the device can rule it out. Inactive and
        // nameless entries do not, so they must be dropped before the device is asked.
        EXPECT_EQ(device->asked, GetParam().packagesAsked);
    }
    // Each picture was fetched once, however often it was shown.
    for (const auto& entry : pictureRequests) {
        EXPECT_EQ(entry.second, 1) << entry.first;
    }
    EXPECT_EQ(targets.front(), "/api/CrossAd/?os_type=1");
    // The list is requested once per showing, even when the picture is already on disk.
    EXPECT_EQ(targets.size(), GetParam().links.size());
}

// Each case shows the panel at least once more than it has candidates, so the wrap and the return
// of an already fetched picture are both exercised.
INSTANTIATE_TEST_SUITE_P(
    Replies, GUIAdsRotationTest,
    ::testing::Values(
        Rotation{
            "OneCandidate",
            R"([{"is_active":true,"parket_name":"com.example.a","icon_link":"@harbor","url":"https://a.example/"}])",
            {"com.example.a"},
            {"https://a.example/", "https://a.example/"}},
        Rotation{"TwoCandidates",
                 R"([{"is_active":true,"parket_name":"com.example.a","icon_link":"@harbor","url":"https://a.example/"},
                     {"is_active":true,"parket_name":"com.example.b","icon_link":"@lighthouse","url":"https://b.example/"}])",
                 {"com.example.a", "com.example.b"},
                 {"https://b.example/", "https://a.example/", "https://b.example/"}},
        // Inactive, installed and nameless entries are no candidates; other keys are ignored.
        Rotation{"ThreeCandidatesAmongOthers",
                 R"([{"is_active":true,"parket_name":"com.example.a","icon_link":"@harbor","url":"https://a.example/"},
                     {"is_active":false,"parket_name":"com.example.off","icon_link":"@reef","url":"https://off.example/"},
                     {"is_active":true,"parket_name":"com.example.b","icon_link":"@lighthouse","url":"https://b.example/","rank":3},
                     {"is_active":true,"parket_name":"com.example.installed","icon_link":"@reef","url":"https://i.example/"},
                     {"is_active":true,"icon_link":"@reef","url":"https://nameless.example/"},
                     {"is_active":true,"parket_name":"com.example.c","icon_link":"@reef","url":"https://c.example/"}])",
                 {"com.example.a", "com.example.b", "com.example.installed", "com.example.c"},
                 {"https://b.example/", "https://c.example/", "https://a.example/", "https://b.example/"}}),
    [](const ::testing::TestParamInfo<Rotation>& param) { return std::string(param.param.name); });

TEST_F(GUIAdsTest, TheVisiblePanelIsTheBackdropTheFittedPictureAndTheCloseButtonAtItsCorner)
{
    setReply(R"([{"is_active":true,"parket_name":"com.example.a","icon_link":")" + icon("/icons/harbor.png") + R"("},
                 {"is_active":true,"parket_name":"com.example.b","icon_link":")" +
             icon("/icons/lighthouse.png") + R"("}])");
    // The second candidate first: 2560 × 720 fits into 1280 × 720 at half size.
    showUntilVisible();
    HImage* backdrop = ads->getImage(GUIAds::TAG_BACKDROP);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getBoundingBox(), keel::Rect(0, 0, 1280, 720));
    EXPECT_EQ(backdrop->getOpacity(), 200U);
    EXPECT_EQ(backdrop->getColor(), (keel::Rgb{0, 0, 0}));
    // The scale is the smaller of 1280 / 2560 = 0.5 and 720 / 720 = 1. The height becomes 360, and
    // centring leaves (720 - 360) / 2 = 180 below the picture.
    EXPECT_FLOAT_EQ(ads->getPicture()->getScale(), 0.5F);
    EXPECT_EQ(ads->getPicture()->getPosition(), Vec2(640, 360));
    EXPECT_EQ(ads->getPicture()->getBoundingBox(), keel::Rect(0, 180, 1280, 360));
    // Picture centre plus half the fitted size, less half the button and a margin of 10: (1240,
    // 500). The fitted size counts here, not the 2560 × 720 of the file.
    EXPECT_EQ(ads->getCloseButton()->getPosition(), Vec2(640 + 640 - 30 - 10, 360 + 180 - 30 - 10));
    EXPECT_TRUE(ads->getCloseButton()->pressEffect);
    EXPECT_EQ(ads->getParent(), HLayerMgr::getInstance()->getLayer(2));

    // The first: 400 × 300 fits as it is and is never blown up.
    showUntilVisible();
    // There would be room for a scale of 2.4 (720 / 300), but the scale stops at 1. The box then
    // starts at 640 - 200 = 440 and 360 - 150 = 210.
    EXPECT_FLOAT_EQ(ads->getPicture()->getScale(), 1.0F);
    EXPECT_EQ(ads->getPicture()->getBoundingBox(), keel::Rect(440, 210, 400, 300));
    EXPECT_EQ(ads->getCloseButton()->getPosition(), Vec2(640 + 200 - 30 - 10, 360 + 150 - 30 - 10));
}

TEST_F(GUIAdsTest, AChoiceWithoutALinkKeepsThePreviousOne)
{
    setReply(R"([{"is_active":true,"parket_name":"com.example.a","icon_link":")" + icon("/icons/harbor.png") +
             R"(","url":"https://a.example/"},
                 {"is_active":true,"parket_name":"com.example.b","icon_link":")" +
             icon("/icons/reef.png") + R"("}])");
    // First the second entry, which has no link: there is none yet, so a touch opens nothing.
    showUntilVisible();
    EXPECT_EQ(ads->getLink(), "");
    headless.tapDesign(Vec2(640, 360));
    EXPECT_TRUE(device->opened.empty());
    // The touch closes the panel even though there was no link to open.
    EXPECT_FALSE(ads->isShown());

    showUntilVisible();
    EXPECT_EQ(ads->getLink(), "https://a.example/");
    // The third showing is the second entry's turn again. It brings its own picture but no link,
    // so the one from the showing before remains.
    showUntilVisible();
    EXPECT_EQ(ads->getLink(), "https://a.example/");
    headless.tapDesign(Vec2(640, 360));
    EXPECT_EQ(device->opened, std::vector<std::string>{"https://a.example/"});
    EXPECT_FALSE(ads->isShown());
}

TEST_F(GUIAdsTest, APictureAlreadyFetchedIsShownAtOnce)
{
    const std::string address = icon("/icons/harbor.png");
    setReply(R"([{"is_active":true,"parket_name":"com.example.a","icon_link":")" + address + R"("}])");
    showUntilVisible();
    EXPECT_EQ(picturesFetched("/icons/harbor.png"), 1);
    EXPECT_EQ(readFile(headless.writableDir() + GUIAds::pictureFileName(address)), pictures["/icons/harbor.png"]);

    // The same address is the same file: the panel is up in the very frame the answer arrives.
    showAndAnswer();
    // No frame is stepped between the answer and this check, so a picture that needed another
    // round to the server would fail here.
    EXPECT_TRUE(ads->isVisible());
    EXPECT_EQ(picturesFetched("/icons/harbor.png"), 1);
    EXPECT_TRUE(headless.log().contains("file already exist"));
}

// --- touches -------------------------------------------------------------------------------------

TEST_F(GUIAdsTest, ThePictureOpensTheLinkTheCloseButtonOnlyClosesTheBackdropDoesNothing)
{
    setReply(R"([{"is_active":true,"parket_name":"com.example.a","icon_link":")" + icon("/icons/harbor.png") +
             R"(","url":"https://a.example/app"}])");
    showUntilVisible();
    // The picture covers 440 to 840 across and 210 to 510 up, so this point meets the backdrop
    // alone.
    headless.tapDesign(Vec2(20, 20));  // the backdrop, off the picture
    EXPECT_TRUE(ads->isShown());
    EXPECT_TRUE(ads->isVisible());
    // The button sits at (800, 470), inside the picture's own box. The touch must therefore go to
    // the button and not to the picture beneath, or the link would be opened.
    headless.tapDesign(ads->getCloseButton()->getPosition());
    EXPECT_FALSE(ads->isShown());
    EXPECT_TRUE(device->opened.empty());

    showUntilVisible();
    headless.tapDesign(Vec2(500, 300));
    EXPECT_FALSE(ads->isShown());
    EXPECT_EQ(device->opened, std::vector<std::string>{"https://a.example/app"});
    EXPECT_TRUE(headless.log().contains("openLink = https://a.example/app, platform = 2"));
}

// The scheme is matched without regard to case, and a line break rules an address out even behind
// a good scheme. From the third case on an earlier web link has already been taken, so the zero
// count also shows that a refused address does not fall back to it.
TEST_F(GUIAdsTest, OnlyWebLinksAreOpened)
{
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://a.example/app", true},
        {"HTTP://A.EXAMPLE/APP", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan/#Intent;scheme=market;end", false},
        {"market://details?id=com.example.a", false},
        {"https://a.example/\napp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string url = c.url;
        // A raw line break is not allowed inside a JSON string and would spoil the whole reply.
        // Escaped, it survives parsing and reaches the panel's link as a real line break.
        for (size_t at = url.find('\n'); at != std::string::npos; at = url.find('\n')) {
            url.replace(at, 1, "\\n");  // JSON's spelling of a line break
        }
        setReply(R"([{"is_active":true,"parket_name":"com.example.a","icon_link":")" + icon("/icons/harbor.png") +
                 R"(","url":")" + url + R"("}])");
        device->opened.clear();
        showUntilVisible();
        headless.tapDesign(Vec2(640, 360));
        // Holds for refused addresses too: the touch closes the panel whether or not anything is
        // opened.
        EXPECT_FALSE(ads->isShown());
        EXPECT_EQ(device->opened.size(), c.opened ? 1U : 0U);
    }
}

// --- what the server may answer ----------------------------------------------------------------

struct BadReply {
    const char* name;
    std::string reply;
};

void PrintTo(const BadReply& b, std::ostream* os)
{
    *os << b.name;
}

// An entry with a NUL byte between its members.
std::string withNul()
{
    // The array's size is used because a constructor taking only the pointer would stop at the
    // embedded NUL. Subtracting 1 drops just the terminator the compiler adds.
    static const char text[] = "[{\"is_active\":true,\0\"parket_name\":\"com.example.a\",\"icon_link\":\"@harbor\"}]";
    return std::string(text, sizeof text - 1);
}

class GUIAdsBadReplyTest : public GUIAdsTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(GUIAdsBadReplyTest, ShowsNothingAndTheGameGoesOn)
{
    std::string reply = GetParam().reply;
    const std::string marker = "@harbor";
    // One replacement is enough, as each reply in the table holds the marker at most once. The
    // truncated reply breaks off inside it and is left as it is.
    if (const size_t at = reply.find(marker); at != std::string::npos) {
        reply.replace(at, marker.size(), icon("/icons/harbor.png"));
    }
    device->installed = {"com.example.installed"};
    setReply(reply);
    showAndAnswer();
    expectStaysHidden(GetParam().name);
    EXPECT_EQ(picturesFetched("/icons/harbor.png"), 0);
    // These replies arrive complete with status 200, so the request itself counts as a success; it
    // is the content that yields no candidate or no picture address.
    EXPECT_FALSE(headless.log().contains("response failed"));
    EXPECT_EQ(writableEntries(), std::vector<std::string>{});
    // The next showing of a good reply still works.
    setReply(R"([{"is_active":true,"parket_name":"com.example.a","icon_link":")" + icon("/icons/harbor.png") +
             R"("}])");
    showUntilVisible();
}

// The types are taken strictly: 1 and "true" do not count as active, and a number is no package
// name. Entries with a valid picture address are included on purpose, so that a fetch would show
// up in the count.
INSTANTIATE_TEST_SUITE_P(
    Replies, GUIAdsBadReplyTest,
    ::testing::Values(
        BadReply{"AllInactive", R"([{"is_active":false,"parket_name":"com.example.a","icon_link":"@harbor"}])"},
        BadReply{"OnlyInstalled",
                 R"([{"is_active":true,"parket_name":"com.example.installed","icon_link":"@harbor"}])"},
        BadReply{"NoPackageName", R"([{"is_active":true,"icon_link":"@harbor","url":"https://a.example/"}])"},
        BadReply{"ActiveIsANumber", R"([{"is_active":1,"parket_name":"com.example.a","icon_link":"@harbor"}])"},
        BadReply{"ActiveIsText", R"([{"is_active":"true","parket_name":"com.example.a","icon_link":"@harbor"}])"},
        BadReply{"PackageNameIsANumber", R"([{"is_active":true,"parket_name":42,"icon_link":"@harbor"}])"},
        BadReply{"NoPicture", R"([{"is_active":true,"parket_name":"com.example.a","url":"https://a.example/"}])"},
        BadReply{"PictureIsNotText", R"([{"is_active":true,"parket_name":"com.example.a","icon_link":["@harbor"]}])"},
        BadReply{"EmptyArray", "[]"},
        BadReply{"ObjectNotArray", R"({"is_active":true,"parket_name":"com.example.a","icon_link":"@harbor"})"},
        BadReply{"Text", R"("@harbor")"}, BadReply{"EntriesNotObjects", R"([1,"two",null,[{"is_active":true}],true])"},
        BadReply{"Truncated", R"([{"is_active":true,"parket_name":"com.example.a","icon_link":"@harb)"},
        BadReply{"NotJsonAtAll", "<html>502 Bad Gateway</html>"}, BadReply{"Empty", ""},
        BadReply{"NulInside", withNul()},
        // Deep enough to overflow a recursive parser's stack.
        BadReply{"DeeplyNested", std::string(200000, '[')}),
    [](const ::testing::TestParamInfo<BadReply>& param) { return std::string(param.param.name); });

TEST_F(GUIAdsTest, FailedRequestsAreLoggedAndShowNothing)
{
    const std::string good =
        R"([{"is_active":true,"parket_name":"com.example.a","icon_link":")" + icon("/icons/harbor.png") + R"("}])";
    struct Case {
        const char* name;
        int status;
        std::string reply;
        std::string errorPart;
    };
    // A reply one byte longer than the cap, valid JSON otherwise.
    std::string oversized = good;
    // The padding brings the total to exactly MAX_REPLY_BYTES + 1. It goes in after the opening
    // bracket, where JSON allows white space, so only the length can be the reason for refusal.
    oversized.insert(1, static_cast<size_t>(GUIAds::MAX_REPLY_BYTES) + 1 - good.size(), ' ');
    const Case cases[] = {
        {"server error", 500, good, "HTTP status 500"},
        {"not found", 404, good, "HTTP status 404"},
        {"oversized", 200, oversized, "reply larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the lines of the case before would satisfy the checks for this one.
        headless.log().clear();
        setReply(c.reply, c.status);
        showAndAnswer();
        expectStaysHidden(c.name);
        EXPECT_TRUE(headless.log().contains("response failed"));
        EXPECT_TRUE(headless.log().contains("error buffer: "));
        EXPECT_TRUE(headless.log().contains(c.errorPart));
        EXPECT_FALSE(headless.log().contains("Http Test, dump data"));
    }
    // No server at all.
    headless.log().clear();
    ads->setServerAddress("http://127.0.0.1:" + std::to_string(keel::test::LoopbackServer::closedPort()));
    // The wait ends here as well, because a request that never reached a server still logs its
    // completion, with response code 0.
    showAndAnswer();
    expectStaysHidden("no server");
    EXPECT_TRUE(headless.log().contains("response code: 0"));
    EXPECT_TRUE(headless.log().contains("response failed"));
    // Covers all the cases above: the 500 and 404 replies carried a perfectly good list, which
    // must not be used when the status is an error.
    EXPECT_EQ(picturesFetched("/icons/harbor.png"), 0);
}

TEST_F(GUIAdsTest, AStalledServerLeavesThePanelHiddenWhileFramesGoOn)
{
    // Far shorter than the handler's stall of 20, so the client gives up long before the reply is
    // sent.
    keel::HttpClient::getInstance()->setTimeoutForRead(1);
    stallReplies = true;
    // Called directly, since showAndAnswer would wait for the request to end before the frames in
    // between could be checked.
    ads->showGUI();
    // Frames go on while the server says nothing; then the request gives up.
    headless.step(20);
    EXPECT_FALSE(ads->isVisible());
    ASSERT_TRUE(stepUntil([&]() { return headless.log().contains("response failed"); }));
    expectStaysHidden("stalled");
    EXPECT_TRUE(headless.log().contains("timed out"));
}

// --- the picture -------------------------------------------------------------------------------

TEST_F(GUIAdsTest, APictureThatDoesNotDecodeLeavesThePanelHiddenAndIsFetchedAgainLater)
{
    pictures["/icons/broken.png"] = "<html>not a picture</html>";
    const std::string address = icon("/icons/broken.png");
    setReply(R"([{"is_active":true,"parket_name":"com.example.a","icon_link":")" + address + R"("}])");
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        // The second round waits for the same line as the first; with the old log it would stop
        // waiting at once.
        headless.log().clear();
        showAndAnswer();
        ASSERT_TRUE(stepUntil([&]() { return headless.log().contains("cannot be shown"); }));
        expectStaysHidden("broken picture");
        // The count rises with each showing because a file that does not decode is removed. Were
        // it kept, the second showing would find it and never ask the server again.
        EXPECT_EQ(picturesFetched("/icons/broken.png"), showing);
        EXPECT_EQ(writableEntries(), std::vector<std::string>{});
    }
}

TEST_F(GUIAdsTest, APictureLargerThanTheCapIsNotKept)
{
    pictures["/icons/huge.png"] = std::string(static_cast<size_t>(GUIAds::MAX_PICTURE_BYTES) + 1, 'x');
    setReply(R"([{"is_active":true,"parket_name":"com.example.a","icon_link":")" + icon("/icons/huge.png") + R"("}])");
    showAndAnswer();
    // The list itself was accepted; this line belongs to the picture's download, which fails on
    // its own and must leave no partial file behind.
    ASSERT_TRUE(stepUntil([&]() { return headless.log().contains("error downloading: "); }));
    EXPECT_TRUE(headless.log().contains("reply larger than"));
    expectStaysHidden("huge picture");
    EXPECT_EQ(writableEntries(), std::vector<std::string>{});
}

TEST_F(GUIAdsTest, EveryAddressBecomesOneShortPlainFileInTheWritableDirectory)
{
    // Base64 of "???" holds "/"; 300 more characters push Base64 past the 255-byte name limit.
    const std::vector<std::string> addresses = {
        icon("/icons/harbor.png?v=???"),
        icon("/icons/harbor.png?pad=" + std::string(300, 'x')),
        icon("/icons/harbor.png?../../escape"),
    };
    // These two checks guard the test's own premise: if the addresses stopped producing a slash or
    // an overlong name, the rest would pass without proving anything.
    ASSERT_NE(HUtility::base64_encode(addresses[0]).find('/'), std::string::npos);
    ASSERT_GT(HUtility::base64_encode(addresses[1]).size(), 255U);
    std::vector<std::string> expected;
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        setReply(R"([{"is_active":true,"parket_name":"com.example.a","icon_link":")" + address + R"("}])");
        showUntilVisible();
        const std::string name = GUIAds::pictureFileName(address);
        EXPECT_EQ(name.size(), 64U);
        // With only hexadecimal digits there can be no slash or dot, so no address can name a
        // sub-folder or climb out of the directory.
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);
        // All three addresses differ only in their query, which the picture route ignores, so each
        // file holds the same harbor picture under its own name.
        EXPECT_EQ(readFile(headless.writableDir() + name), pictures["/icons/harbor.png"]);
        expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(writableEntries(), expected);
    // One more character gives another name, so the query is part of what the name is made from
    // and two addresses do not share a file merely for having the same path.
    EXPECT_NE(GUIAds::pictureFileName(addresses[0]), GUIAds::pictureFileName(addresses[0] + "?"));
}

}  // namespace
