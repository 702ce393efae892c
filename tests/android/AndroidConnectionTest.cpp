// The JNI connection against the stand-ins of the device's Java classes on a real VM (checked
// JNI): each operation reaches its Java method by class, name and signature with its arguments
// in order and converts the answer; a missing class or method gives the defaults; a throwing
// method leaves nothing pending; text keeps every character; no local reference is left over.
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "Platform/AndroidConnection.h"
#include "Platform/CrossPlatform.h"
#include "StreamCapture.h"
#include "TestPictures.h"
#include "core/Log.h"
#include "io/Files.h"
#include "jni/JniLookup.h"
#include "render/ImageCodec.h"
#include "render/Texture.h"
#include "scene/Sprite.h"

namespace {

using keel::test::DeviceFixture;

// Gives yes-or-no answers the same form as the others, so the tables below can compare each result
// as a string.
std::string text(bool value)
{
    return value ? "true" : "false";
}

// One operation of the connection, its result as text ("" for none).
struct Operation {
    // The key that operation() looks up. It is the C++ method's name, which can differ from the
    // Java one: showAdmobInterstitial calls showInterstitial.
    const char* name;
    std::function<std::string(AndroidConnection&)> run;
};

// The arguments are fixed here, and the expected calls in the tests repeat them, such as
// "Map_3|Win|95"; change both together. The list is built once, so references into it stay valid
// for the whole run.
const std::vector<Operation>& connectionOperations()
{
    static const std::vector<Operation> operations = {
        {"isPackageInstalled", [](AndroidConnection& c) { return text(c.isPackageInstalled("com.example.harbor")); }},
        {"logGoogleAnalytic",
         [](AndroidConnection& c) {
             c.logGoogleAnalytic("Map_3", "Win", "95");
             return std::string();
         }},
        {"showUnityVideoAds", [](AndroidConnection& c) { return text(c.showUnityVideoAds("rewardedVideoMoney")); }},
        {"getCurrentTime", [](AndroidConnection& c) { return std::to_string(c.getCurrentTime()); }},
        {"sendMail",
         [](AndroidConnection& c) {
             c.sendMail("crew@halyard.invalid", "Feedback", "Fair winds");
             return std::string();
         }},
        {"getAppVersion", [](AndroidConnection& c) { return c.getAppVersion(); }},
        {"storeDataInCloud",
         [](AndroidConnection& c) {
             c.storeDataInCloud("Level", "7");
             return std::string();
         }},
        {"getDataInCloud", [](AndroidConnection& c) { return c.getDataInCloud("Star4", "2"); }},
        {"openLink",
         [](AndroidConnection& c) {
             c.openLink("https://halyard.invalid/more");
             return std::string();
         }},
        {"getOSVersion", [](AndroidConnection& c) { return c.getOSVersion(); }},
        {"getIMEI", [](AndroidConnection& c) { return c.getIMEI(); }},
        {"showAdmobInterstitial", [](AndroidConnection& c) { return text(c.showAdmobInterstitial()); }},
        {"shareScore",
         [](AndroidConnection& c) {
             c.shareScore("I scored 3", "https://halyard.invalid/app", "");
             return std::string();
         }},
        {"rateApp",
         [](AndroidConnection& c) {
             c.rateApp();
             return std::string();
         }},
        {"showApps",
         [](AndroidConnection& c) {
             c.showApps();
             return std::string();
         }},
    };
    return operations;
}

// Kept apart from the list above because the defaults test runs these two only when there is no
// VM.
const std::vector<Operation>& leaderboardOperations()
{
    static const std::vector<Operation> operations = {
        {"showLeaderboard", [](AndroidConnection& c) { return text(c.showLeaderboard()); }},
        {"reportScore",
         [](AndroidConnection& c) {
             c.reportScore(-5);
             return std::string();
         }},
    };
    return operations;
}

const Operation& operation(const std::string& name)
{
    for (const auto* list : {&connectionOperations(), &leaderboardOperations()}) {
        for (const Operation& op : *list) {
            if (name == op.name) {
                return op;
            }
        }
    }
    // An unknown name fails the test and yields an operation whose function is empty; running that
    // would throw std::bad_function_call.
    static const Operation none{"", nullptr};
    ADD_FAILURE() << "no operation " << name;
    return none;
}

using AndroidConnectionTest = DeviceFixture;

TEST_F(AndroidConnectionTest, EveryOperationCallsItsJavaMethodWithItsArgumentsInOrder)
{
    struct Row {
        const char* operation;
        const char* answerMethod;  // the Java method told to answer, or null for its own answer
        const char* answer;
        const char* calls;  // what the Java side recorded
        const char* result;
    };
    const Row rows[] = {
        {"isPackageInstalled", nullptr, nullptr, "isPackageInstalled(com.example.harbor)", "false"},
        {"isPackageInstalled", "isPackageInstalled", "true", "isPackageInstalled(com.example.harbor)", "true"},
        {"logGoogleAnalytic", nullptr, nullptr, "logGoogleAnalytic(Map_3|Win|95)", ""},
        {"showUnityVideoAds", nullptr, nullptr, "showUnityVideoAds(rewardedVideoMoney)", "false"},
        {"showUnityVideoAds", "showUnityVideoAds", "true", "showUnityVideoAds(rewardedVideoMoney)", "true"},
        {"getCurrentTime", nullptr, nullptr, "getCurrentTime()", "1700000000"},
        {"sendMail", nullptr, nullptr, "sendMail(crew@halyard.invalid|Feedback|Fair winds)", ""},
        {"getAppVersion", nullptr, nullptr, "getAppVersion()", "2.4.1"},
        {"storeDataInCloud", nullptr, nullptr, "storeDataInCloud(Level|7)", ""},
        {"getDataInCloud", nullptr, nullptr, "getDataInCloud(Star4|2)", "2"},
        {"openLink", nullptr, nullptr, "openLink(https://halyard.invalid/more)", ""},
        {"getOSVersion", nullptr, nullptr, "getOSVersion()", "14"},
        {"getIMEI", nullptr, nullptr, "getIMEI()", "356938035643809"},
        {"showAdmobInterstitial", nullptr, nullptr, "showInterstitial()", "false"},
        {"showAdmobInterstitial", "showInterstitial", "true", "showInterstitial()", "true"},
        {"shareScore", nullptr, nullptr, "shareScreenshot(I scored 3|https://halyard.invalid/app|)", ""},
        {"rateApp", nullptr, nullptr, "rateApp()", ""},
        {"showApps", nullptr, nullptr, "showApps()", ""},
        // The board comes from the localisation file; the score arrives as a 64-bit -5.
        {"showLeaderboard", nullptr, nullptr, "showLeaderboard(halyard_board)", "true"},
        {"reportScore", nullptr, nullptr, "submitScore(halyard_board|-5)", ""},
    };
    AndroidConnection connection;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.operation);
        // The loop never takes a set answer back. That is why the rows expecting a method's own
        // answer stand before the row that sets one for the same method.
        if (row.answerMethod != nullptr) {
            answer(row.answerMethod, row.answer);
        }
        EXPECT_EQ(operation(row.operation).run(connection), row.result);
        // Each row expects its own call alone, so the record has to be taken in every round, or
        // the next row would see this call too.
        EXPECT_EQ(takeCalls(), row.calls);
        // Most JNI calls are not allowed while an exception is pending, so one left here would
        // spoil the rows that follow.
        EXPECT_FALSE(env->ExceptionCheck());
    }
    // These two are answered without going to Java, as the empty record afterwards shows.
    EXPECT_TRUE(connection.isAndroid());
    EXPECT_EQ(connection.getDeviceName(), "");
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(AndroidConnectionTest, TheStoreKeepsWhatIsWrittenAndAnswersTheDefaultOtherwise)
{
    AndroidConnection connection;
    // Nothing is stored yet, so the default comes back. It travels to Java as the second argument,
    // which is why each recorded read ends in 0.
    EXPECT_EQ(connection.getDataInCloud("Level", "0"), "0");
    connection.storeDataInCloud("Level", "12");
    EXPECT_EQ(connection.getDataInCloud("Level", "0"), "12");
    // An empty text is a stored value, not a missing one: the next read must give "" and not the
    // default "0".
    connection.storeDataInCloud("Level", "");
    EXPECT_EQ(connection.getDataInCloud("Level", "0"), "");
    EXPECT_EQ(takeCalls(),
              "getDataInCloud(Level|0)\nstoreDataInCloud(Level|12)\ngetDataInCloud(Level|0)\n"
              "storeDataInCloud(Level|)\ngetDataInCloud(Level|0)");
}

TEST_F(AndroidConnectionTest, CurrentTimeIsTheLeadingSigned32BitNumber)
{
    struct Case {
        const char* javaText;
        int64_t expected;
    };
    // A sign and the digits after it are read and the rest is ignored, so "+17s" gives 17; text
    // that does not start with a number gives 0. The last case is 2 to the power 32, whose low 32
    // bits are all zero: cutting it down would give 0, while the expected answer is 2147483647.
    const Case cases[] = {
        {"1700000000", 1700000000},
        {"-42", -42},
        {"+17s", 17},
        {"1700000000.75", 1700000000},
        {"abc", 0},
        {"x1700000000", 0},
        {"", 0},
        // Past 32 bits the reading stops at the limit instead of wrapping to a time long ago.
        {"4294967296", std::numeric_limits<int32_t>::max()},
    };
    AndroidConnection connection;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.javaText);
        answer("getCurrentTime", c.javaText);
        EXPECT_EQ(connection.getCurrentTime(), c.expected);
    }
}

TEST_F(AndroidConnectionTest, AThrowingMethodIsLoggedClearedAndTheNextCallWorks)
{
    struct Case {
        const char* javaMethod;
        const char* operation;
        const char* fallback;  // the answer while it throws
        const char* answered;  // the answer once it works again
    };
    // The fallback belongs to the connection, not to the caller: getDataInCloud is asked with the
    // default "2" yet gives "" while Java throws, and "2" only once the method works again. For
    // showLeaderboard the two answers differ as well, which shows that the second call really got
    // through.
    const Case cases[] = {
        {"getAppVersion", "getAppVersion", "1.0.0", "2.4.1"},
        {"getDataInCloud", "getDataInCloud", "", "2"},
        {"isPackageInstalled", "isPackageInstalled", "false", "false"},
        {"showInterstitial", "showAdmobInterstitial", "false", "false"},
        {"logGoogleAnalytic", "logGoogleAnalytic", "", ""},
        {"submitScore", "reportScore", "", ""},
        {"showLeaderboard", "showLeaderboard", "false", "true"},
    };
    AndroidConnection connection;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.javaMethod);
        failIn(c.javaMethod);
        // A new capture for each case, so the counts below cover this method's two calls only.
        keel::LogCapture log;
        EXPECT_EQ(operation(c.operation).run(connection), c.fallback);
        EXPECT_FALSE(env->ExceptionCheck()) << "an exception was left pending";
        // The expected text starts at the dot before the method name, which leaves the class in
        // front of it open.
        EXPECT_EQ(log.count(std::string(".") + c.javaMethod +
                            " threw java.lang.IllegalStateException: " + c.javaMethod + " failed on purpose"),
                  1U);
        // An empty name stops the failing, so the same operation can be run again as the working
        // call.
        failIn("");
        EXPECT_EQ(operation(c.operation).run(connection), c.answered);
        // Still one line in total: the failing call logged nothing else, and the working one
        // logged nothing.
        EXPECT_EQ(log.lines().size(), 1U);
        takeCalls();
    }
}

TEST_F(AndroidConnectionTest, TextOutsideTheBasicPlaneCrossesBothWays)
{
    // "Zoë ⚓ 漢字 😀🎮": two-, three- and four-byte UTF-8, the last two as surrogate pairs in Java.
    const std::string sailor = "Zo\xC3\xAB \xE2\x9A\x93 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80\xF0\x9F\x8E\xAE";
    // The same text as hexadecimal code points, where 20 is a space. The first emoji must appear
    // as the single number 1f600; a report by UTF-16 units would show d83d de00. JNI's own UTF
    // functions use a modified UTF-8 without four-byte forms, so these characters are the ones a
    // plain conversion would damage.
    const std::string points = "5a 6f eb 20 2693 20 6f22 5b57 20 1f600 1f3ae";
    AndroidConnection connection;
    connection.storeDataInCloud("Captain", sailor);
    // Arguments count from 0, so this is the value that follows the key.
    EXPECT_EQ(argumentCodePoints(1), points);
    EXPECT_EQ(connection.getDataInCloud("Captain", ""), sailor);
    // The answer is given as numbers, so this read tests the way from Java to C++ without leaning
    // on the text sent earlier.
    answerCodePoints("getOSVersion", points);
    EXPECT_EQ(connection.getOSVersion(), sailor);
    connection.openLink("https://halyard.invalid/?q=" + sailor);
    // Only the tail is compared, because the address in front of the text adds its own code
    // points.
    EXPECT_EQ(argumentCodePoints(0).substr(argumentCodePoints(0).size() - points.size()), points);
}

TEST_F(AndroidConnectionTest, NoCallLeavesALocalReferenceBehind)
{
    // With -Xcheck:jni the VM warns once a native frame holds more local references than it
    // reserved; a call that kept its class, a string argument or its result would trip that.
    AndroidConnection connection;
    keel::test::StreamCapture output;
    // Reserves room for 16 local references; 0 means success. What the calls leave behind would
    // gather in this frame until it is popped, as it would in one long native method.
    ASSERT_EQ(env->PushLocalFrame(16), 0);
    // Forty rounds are enough for one faulty operation to show: a single reference kept per call
    // makes 40, well past the 16 reserved.
    for (int i = 0; i < 40; ++i) {
        for (const auto* list : {&connectionOperations(), &leaderboardOperations()}) {
            for (const Operation& op : *list) {
                op.run(connection);
            }
        }
        takeCalls();
    }
    // Frees whatever is left in the frame. The null argument means that no reference is carried
    // over to the outer frame.
    env->PopLocalFrame(nullptr);
    // The capture was started before the frame was pushed, so a warning from any of the rounds is
    // in this text.
    const std::string vmOutput = output.finish();
    EXPECT_EQ(vmOutput.find("WARNING"), std::string::npos) << vmOutput;
}

TEST_F(AndroidConnectionTest, TheVoidAnalyticsCallRaisesNoCheckedJniWarning)
{
    keel::test::StreamCapture output;
    for (int i = 0; i < 3; ++i) {
        // This goes through the static facade, not through a connection made by the test.
        CrossPlatform::logGoogleAnalytic("Click Ads", "Money", "");
    }
    const std::string vmOutput = output.finish();
    EXPECT_EQ(vmOutput.find("WARNING"), std::string::npos) << vmOutput;
    // Without this check the test would also pass if no call reached Java. The bar at the end of
    // each line is the empty third argument.
    EXPECT_EQ(takeCalls(),
              "logGoogleAnalytic(Click Ads|Money|)\nlogGoogleAnalytic(Click Ads|Money|)\n"
              "logGoogleAnalytic(Click Ads|Money|)");
}

TEST_F(AndroidConnectionTest, TypedSettingsWorkEndToEndOverTheJavaStore)
{
    // This program's facade is the Android build's: its first connection is the JNI one.
    EXPECT_NE(dynamic_cast<AndroidConnection*>(CrossPlatform::getConnection()), nullptr);
    EXPECT_TRUE(CrossPlatform::isAndroid());
    // The store is empty, so both reads give their defaults. These cross as text, 0 as "0" and
    // true as "1", as the recorded calls show.
    EXPECT_EQ(CrossPlatform::getIntForKey("Level", 0), 0);
    EXPECT_TRUE(CrossPlatform::getBoolForKey("InfoTower3", true));
    EXPECT_EQ(takeCalls(), "getDataInCloud(Level|0)\ngetDataInCloud(InfoTower3|1)");

    CrossPlatform::setIntForKey("Level", 7);
    CrossPlatform::setBoolForKey("Rate", true);
    // Stored in its short form, "0.1", and not with the digits that a float of this value has
    // further on.
    CrossPlatform::setFloatForKey("Zoom", 0.1F);
    // A negative number whose size still fits a 32-bit long, so the test does not depend on how
    // wide long is.
    CrossPlatform::setLongForKey("Since", -1700000000L);
    EXPECT_EQ(takeCalls(),
              "storeDataInCloud(Level|7)\nstoreDataInCloud(Rate|1)\nstoreDataInCloud(Zoom|0.1)\n"
              "storeDataInCloud(Since|-1700000000)");
    EXPECT_EQ(CrossPlatform::getIntForKey("Level", 0), 7);
    EXPECT_TRUE(CrossPlatform::getBoolForKey("Rate", false));
    // Exact equality is meant: the text "0.1" has to read back as the very same float. The default
    // 1.0 would give away a read that failed.
    EXPECT_EQ(CrossPlatform::getFloatForKey("Zoom", 1.0F), 0.1F);
    EXPECT_EQ(CrossPlatform::getLongForKey("Since", 0L), -1700000000L);

    // What the device stored by other means reads by the same rules.
    CrossPlatform::setKeychainData("Star2", "2 stars");
    // The leading number counts and the words after it are ignored.
    EXPECT_EQ(CrossPlatform::getIntForKey("Star2", 0), 2);
    CrossPlatform::setKeychainData("Hard2", "-1");
    // A bool need not be stored as "1": "-1" reads as true too, and the default false shows that
    // the answer came from the text.
    EXPECT_TRUE(CrossPlatform::getBoolForKey("Hard2", false));
}

TEST_F(AndroidConnectionTest, PixelQueriesRenderTheNodeAndAskInItsOwnCoordinates)
{
    // A 40 × 20 picture: red on the left half, blue on the right, centred at (100, 50).
    const keel::Rgba red{255, 0, 0, 255};
    const keel::Rgba blue{0, 0, 255, 255};
    // The colours alternate so that the upper and lower halves are alike, which means the pixel
    // checks below tell left from right but say nothing about up and down.
    keel::Ref<keel::Texture> texture =
        keel::Texture::create(keel::test::quadrantImage(40, 20, red, blue, red, blue), "halves");
    keel::Ref<keel::Sprite> sprite = keel::Sprite::createWithTexture(texture.get());
    ASSERT_TRUE(sprite);
    sprite->setPosition(keel::Vec2(100, 50));
    // The answer is set to true because false is also the fallback and would prove nothing.
    answer("isPixelTransparent", "true");

    AndroidConnection connection;
    keel::LogCapture log;
    // The sprite is 40 by 20 around (100, 50), so its lower left corner is at (80, 40) and the
    // point (110, 55) becomes (30, 15) in the node. The y is not turned over, which would have
    // given 5.
    EXPECT_TRUE(connection.isPixelTransparentAtLocation(sprite.get(), 110.0F, 55.0F));
    EXPECT_EQ(takeCalls(), "isPixelTransparent(Node.png|30.0|15.0)");
    // Matched letter by letter, so the logged text and this line have to change together.
    EXPECT_TRUE(log.contains("size.withd = 40.000000, size.height 20.000000"));

    // The query leaves its rendered picture in the writable folder; reading it back shows what
    // Java was asked about.
    const std::string path = keel::Files::getInstance()->getWritableDir() + AndroidConnection::PIXEL_PICTURE;
    std::ifstream file(path, std::ios::binary);
    // The extra brackets around the first iterator matter: without them this line would declare a
    // function.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const keel::Image picture = keel::ImageCodec::decode(bytes.data(), bytes.size(), path);
    // The size is asserted first, because the pixel positions below mean nothing in a picture of
    // another size.
    ASSERT_EQ(picture.width, 40);
    ASSERT_EQ(picture.height, 20);
    // Columns 5 and 35 lie well away from the seam at column 20, so smoothing there could not
    // change them.
    EXPECT_EQ(picture.getPixel(5, 10), red);
    EXPECT_EQ(picture.getPixel(35, 10), blue);

    // A null node gives false without a call to Java, although Java was told to answer true.
    EXPECT_FALSE(connection.isPixelTransparentAtLocation(nullptr, 1.0F, 1.0F));
    EXPECT_EQ(takeCalls(), "");
}

// --- defaults when the Java side cannot be reached ----------------------------------------

struct Unreachable {
    // Becomes part of the test's name, where GoogleTest allows only letters, digits and
    // underscores, and must be unique.
    const char* name;
    const char* connectionPath;  // null: the localisation file has no such key
    bool withVM;
};

// GoogleTest finds this by the argument's type and uses it to show the parameter; otherwise it
// would print the raw bytes.
void PrintTo(const Unreachable& u, std::ostream* os)
{
    *os << u.name;
}

class AndroidConnectionDefaultsTest : public DeviceFixture, public ::testing::WithParamInterface<Unreachable> {
protected:
    // Replaces the fixture's usual start, so the path and the VM come from the parameter before
    // each test body runs.
    void SetUp() override { start(GetParam().connectionPath, GetParam().withVM); }
};

TEST_P(AndroidConnectionDefaultsTest, EveryOperationFallsBackToItsDefault)
{
    // The leaderboard operations are left out here and checked further down. getDataInCloud is
    // asked with the default "2", but the connection's own fallback is the empty text.
    const std::vector<std::pair<const char*, const char*>> defaults = {
        {"isPackageInstalled", "false"},
        {"logGoogleAnalytic", ""},
        {"showUnityVideoAds", "false"},
        {"getCurrentTime", "0"},
        {"sendMail", ""},
        {"getAppVersion", "1.0.0"},
        {"storeDataInCloud", ""},
        {"getDataInCloud", ""},
        {"openLink", ""},
        {"getOSVersion", "0"},
        {"getIMEI", ""},
        {"showAdmobInterstitial", "false"},
        {"shareScore", ""},
        {"rateApp", ""},
        {"showApps", ""},
    };
    AndroidConnection connection;
    for (const auto& [name, fallback] : defaults) {
        SCOPED_TRACE(name);
        EXPECT_EQ(operation(name).run(connection), fallback);
    }
    // The temporary Ref lives until the end of the whole expression, so the sprite outlasts the
    // call that gets its bare pointer.
    EXPECT_FALSE(connection.isPixelTransparentAtLocation(keel::Sprite::create().get(), 0.0F, 0.0F));
    // The recorded calls and env are looked at only when there is a VM to ask.
    if (GetParam().withVM) {
        EXPECT_EQ(takeCalls(), "") << "a method of another signature was called";
        EXPECT_FALSE(env->ExceptionCheck());
    } else {
        EXPECT_EQ(operation("showLeaderboard").run(connection), "false");
        EXPECT_EQ(operation("reportScore").run(connection), "");
    }
    // The typed reads over a store that cannot be reached give 0 and false, whatever the default.
    EXPECT_EQ(CrossPlatform::getIntForKey("Level", 5), 0);
    // The unreachable store gives an empty text, and that reads as false even though the caller's
    // default is true.
    EXPECT_FALSE(CrossPlatform::getBoolForKey("CanShowTutorial", true));
}

// Four ways to miss Java, one at each step: no VM, no path to look under, a path without the
// class, and a class whose methods have other signatures. The last one is why the test also checks
// that nothing was called.
INSTANTIATE_TEST_SUITE_P(Unreachable, AndroidConnectionDefaultsTest,
                         ::testing::Values(Unreachable{"NoJavaVM", "com/tarvex/connection/", false},
                                           Unreachable{"NoConnectionPathKey", nullptr, true},
                                           Unreachable{"NoSuchClass", "com/tarvex/elsewhere/", true},
                                           Unreachable{"OtherSignatures", "com/halyard/devicetest/bare/", true}),
                         [](const ::testing::TestParamInfo<Unreachable>& param) { return param.param.name; });

}  // namespace
