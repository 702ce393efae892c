/*
 * Tests the CrossPlatform facade: its typed settings reads and writes, its platform services and
 * its link opening. Most tests run it over a DesktopConnection, writing a value through one static
 * call and reading it back through another or as raw text. The typed-read tests install a
 * RecordingConnection instead, which captures the default text handed down and gives an answer
 * chosen by the test. The facade holds one current connection that its static calls share, so a
 * fixture must have it in place before the test body makes its first call. The opener tests put a
 * shell script in place of the program that opens links and learn from a file it writes which
 * arguments it got.
 */
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HeadlessApp.h"
#include "Platform/CrossPlatform.h"
#include "Platform/DesktopConnection.h"
#include "Platform/PlatformConnection.h"
#include "core/Value.h"
#include "io/KeyValueStore.h"

namespace {

// A file that cannot be opened gives an empty string, since nothing is copied from the failed
// stream. waitForOpener relies on this when the opener left no output.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The settings facade over the desktop's real SQLite text store, in the fixture's writable folder.
class CrossPlatformFixture : public ::testing::Test {
protected:
    // The cast is unchecked, so this may be called only while a DesktopConnection is installed. It
    // asks the facade each time instead of keeping a pointer, so it stays valid after a test
    // replaces the connection.
    DesktopConnection* desktop() { return static_cast<DesktopConnection*>(CrossPlatform::getConnection()); }

    // GoogleTest builds a new fixture object for each test, so each test has its own instance,
    // ready before SetUp and the body run. FreshInstallReadsTheDefaults depends on starting
    // without stored keys.
    keel::test::HeadlessApp headless;
};

// --- reading stored text -------------------------------------------------------------------

struct IntReadCase {
    const char* stored;
    int expected;
    long expectedLong;  // a long reads in its full width
};

// Names the case in test listings.
void PrintTo(const IntReadCase& c, std::ostream* os)
{
    *os << '"' << c.stored << '"';
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from CrossPlatformFixture.
class CrossPlatformIntReadTest : public CrossPlatformFixture, public ::testing::WithParamInterface<IntReadCase> {};

TEST_P(CrossPlatformIntReadTest, ReadsLeadingDecimal)
{
    // The key exists in every case, even when its text is empty or not a number. No case expects
    // 77, so getting 77 back would show that the default was wrongly used for a stored value.
    CrossPlatform::setKeychainData("Value", GetParam().stored);
    EXPECT_EQ(CrossPlatform::getIntForKey("Value", 77), GetParam().expected) << '"' << GetParam().stored << '"';
    EXPECT_EQ(CrossPlatform::getLongForKey("Value", 77L), GetParam().expectedLong) << '"' << GetParam().stored << '"';
    // A bool follows the int reading: "2" and "-1" are true, while "abc" reads as 0 and so gives
    // false although the default is true.
    EXPECT_EQ(CrossPlatform::getBoolForKey("Value", true), GetParam().expected != 0);
}

// Reading skips leading white space, takes one optional sign and then digits, and stops at the
// first other character. "\t\n-3x" gives -3, "1e3" stops at the e and gives 1, "0x1A" stops at the
// x and gives 0, and "- 4" gives 0 because a space follows the sign. The wide cases need a 64-bit
// long: 99999999999 fits it but not an int, and the twenty-digit texts fit neither.
INSTANTIATE_TEST_SUITE_P(
    Texts, CrossPlatformIntReadTest,
    ::testing::Values(
        IntReadCase{"42", 42, 42}, IntReadCase{"-7", -7, -7}, IntReadCase{"+5", 5, 5}, IntReadCase{"  12", 12, 12},
        IntReadCase{"\t\n-3x", -3, -3}, IntReadCase{"007", 7, 7}, IntReadCase{"3.9", 3, 3}, IntReadCase{"1e3", 1, 1},
        IntReadCase{"abc", 0, 0}, IntReadCase{"", 0, 0}, IntReadCase{"- 4", 0, 0}, IntReadCase{"0x1A", 0, 0},
        IntReadCase{"2", 2, 2}, IntReadCase{"-1", -1, -1},
        // Past a type's range a value reads as its nearest limit instead of wrapping.
        IntReadCase{"99999999999", std::numeric_limits<int>::max(), 99999999999L},
        IntReadCase{"-99999999999", std::numeric_limits<int>::min(), -99999999999L},
        IntReadCase{"99999999999999999999", std::numeric_limits<int>::max(), std::numeric_limits<long>::max()},
        IntReadCase{"-99999999999999999999", std::numeric_limits<int>::min(), std::numeric_limits<long>::min()}));

// A long past 32 bits comes back as it was written, at both ends of its range.
TEST_F(CrossPlatformFixture, LongsReadBackInTheirFullWidth)
{
    // The minimum is the hard case: its magnitude is one more than the maximum, so it cannot be
    // read as a positive long and then negated.
    for (const long value :
         {5000000000L, -5000000000L, std::numeric_limits<long>::max(), std::numeric_limits<long>::min()}) {
        CrossPlatform::setLongForKey("Wide", value);
        EXPECT_EQ(CrossPlatform::getLongForKey("Wide", 0L), value);
    }
    // The default must keep its width as well. Cut to 32 bits, 6000000000 would come back as
    // 1705032704.
    EXPECT_EQ(CrossPlatform::getLongForKey("Absent", 6000000000L), 6000000000L);
}

// The settings store and the configuration read numbers by one rule: any text reads as the
// same int and the same float through both.
TEST_F(CrossPlatformFixture, StoreAndValuesReadTextAlike)
{
    // The two readers are checked for agreement, not against fixed numbers. NaN is unequal to
    // itself, so the "nan" text passes only if both sides read it as an ordinary number.
    for (const char* text : {"3.4028235e38", "-3.4028235e38", "3.4028235677973366e38", "1e3", "12.9", " \v\f7",
                             "99999999999", "+.5e1", "0x10", "nan", "inf", "1e-50", ""}) {
        CrossPlatform::setKeychainData("Text", text);
        EXPECT_EQ(CrossPlatform::getIntForKey("Text", 9), keel::Value(text).asInt()) << '"' << text << '"';
        EXPECT_EQ(CrossPlatform::getFloatForKey("Text", 9.0F), keel::Value(text).asFloat()) << '"' << text << '"';
    }
}

struct FloatReadCase {
    const char* stored;
    float expected;
};

// Names the case in test listings.
void PrintTo(const FloatReadCase& c, std::ostream* os)
{
    *os << '"' << c.stored << '"';
}

class CrossPlatformFloatReadTest : public CrossPlatformFixture, public ::testing::WithParamInterface<FloatReadCase> {};

TEST_P(CrossPlatformFloatReadTest, ReadsDecimalNumber)
{
    // As in the int test, the default 9 is no case's expected value. The comparison is exact,
    // without a tolerance, so the text has to be rounded to precisely the float that the literal
    // gives.
    CrossPlatform::setKeychainData("Value", GetParam().stored);
    EXPECT_EQ(CrossPlatform::getFloatForKey("Value", 9.0F), GetParam().expected) << '"' << GetParam().stored << '"';
}

// An exponent counts only when digits follow it: "1e" is 1, while "2E-2x" is 0.02 with the x
// ignored. The C function strtof would read "inf", "nan" and "0x10" as infinity, NaN and 16; here
// all three must give 0, the last because reading stops after its leading 0. Numbers too large for
// a float become infinity with their sign, unlike the integers, which stop at their limits.
INSTANTIATE_TEST_SUITE_P(
    Texts, CrossPlatformFloatReadTest,
    ::testing::Values(FloatReadCase{"0.1", 0.1F}, FloatReadCase{"1.23457e+06", 1234570.0F},
                      FloatReadCase{"-2.5", -2.5F}, FloatReadCase{"  3", 3.0F}, FloatReadCase{"+.5", 0.5F},
                      FloatReadCase{"7.", 7.0F}, FloatReadCase{"1e", 1.0F}, FloatReadCase{"2E-2x", 0.02F},
                      FloatReadCase{"abc", 0.0F}, FloatReadCase{"", 0.0F}, FloatReadCase{".", 0.0F},
                      FloatReadCase{"inf", 0.0F}, FloatReadCase{"nan", 0.0F}, FloatReadCase{"0x10", 0.0F},
                      // The shortest text that reads back as the largest float lies just above it as a
                      // double and still rounds to it; only half a step past it (2^128 − 2^103) is infinity.
                      FloatReadCase{"3.4028235e38", std::numeric_limits<float>::max()},
                      FloatReadCase{"-3.4028235e+38", -std::numeric_limits<float>::max()},
                      FloatReadCase{"3.40282356779733e38", std::numeric_limits<float>::max()},
                      FloatReadCase{"3.4028235677973366e38", std::numeric_limits<float>::infinity()},
                      FloatReadCase{"1e39", std::numeric_limits<float>::infinity()},
                      FloatReadCase{"1e999", std::numeric_limits<float>::infinity()},
                      FloatReadCase{"-1e999", -std::numeric_limits<float>::infinity()}));

// What the typed reads hand to the platform and how they read its answer, seen from a
// connection that records the default text it is given and answers as told.
class RecordingConnection : public PlatformConnection {
public:
    std::string getDataInCloud(const std::string& key, const std::string& defaultValue) override
    {
        lastKey = key;
        lastDefault = defaultValue;
        ++reads;
        // Null and empty answers differ. Null echoes the default, while "" is returned as it is
        // and plays the store that cannot be reached.
        return answer != nullptr ? answer : defaultValue;
    }
    // Writes are dropped, so what a read gives depends only on answer and on the default passed
    // in.
    void storeDataInCloud(const std::string& /*key*/, const std::string& /*value*/) override {}
    bool isAndroid() override { return false; }
    std::string getIMEI() override { return std::string(); }
    int64_t getCurrentTime() override { return 0; }
    std::string getAppVersion() override { return std::string(); }
    std::string getOSVersion() override { return std::string(); }
    bool isPackageInstalled(const std::string& /*packageName*/) override { return false; }
    bool isPixelTransparentAtLocation(keel::Node* /*node*/, float /*x*/, float /*y*/) override { return false; }
    bool showAdmobInterstitial() override { return false; }
    bool showUnityVideoAds(const std::string& /*zone*/) override { return false; }
    void logGoogleAnalytic(const std::string& /*category*/, const std::string& /*action*/,
                           const std::string& /*label*/) override
    {}
    void shareScore(const std::string& /*message*/, const std::string& /*link*/,
                    const std::string& /*picturePath*/) override
    {}
    bool showLeaderboard() override { return false; }
    void reportScore(int /*score*/) override {}
    void openLink(const std::string& /*url*/) override {}
    void sendMail(const std::string& /*recipient*/, const std::string& /*subject*/,
                  const std::string& /*body*/) override
    {}
    void rateApp() override {}
    void showApps() override {}

    // The text the platform answers with; null: the key is absent, so it answers the default.
    const char* answer = nullptr;
    std::string lastKey;
    std::string lastDefault;
    // Counted so that a test can require exactly one platform call for each typed read.
    int reads = 0;
};

struct TypedReadCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. A
    // double holds each int, bool and float exactly, but longs only up to 2^53 without gaps, so
    // wider longs do not belong in this table.
    double (*read)();    // one typed read of the key "K", its result widened
    const char* answer;  // what the platform answers; null: the key is absent
    const char* defaultText;
    double expected;
};

// Names the case in test listings.
void PrintTo(const TypedReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class CrossPlatformTypedReadTest : public ::testing::TestWithParam<TypedReadCase> {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<RecordingConnection>();
        // Taken before the move, because owned is empty afterwards. The facade owns the recorder
        // from then on and this pointer only borrows it, so it must not be used once TearDown has
        // replaced the connection.
        connection = owned.get();
        CrossPlatform::setConnection(std::move(owned));
    }
    // Takes the recorder out of the facade so that no later test reads through it.
    void TearDown() override { CrossPlatform::setConnection(nullptr); }

    RecordingConnection* connection = nullptr;
};

TEST_P(CrossPlatformTypedReadTest, PassesTheDefaultAsTextAndReadsTheAnswer)
{
    const TypedReadCase& c = GetParam();
    // Must be set before c.read(), which reaches this same recorder through the facade's static
    // call.
    connection->answer = c.answer;
    EXPECT_EQ(c.read(), c.expected) << c.name;
    // One read means that the facade does not ask first whether the key exists; the default
    // travels down with the single request.
    EXPECT_EQ(connection->reads, 1) << c.name;
    EXPECT_EQ(connection->lastKey, "K") << c.name;
    EXPECT_EQ(connection->lastDefault, c.defaultText) << c.name;
}

// The default makes a round trip through text. For 1234567 the facade sends "1.23457e+06", the
// recorder echoes it, and parsing gives 1234570. The 0.1 case expects 0.1F widened to double,
// because that differs slightly from the double 0.1. The last row checks raw text by its length, 4
// for "dflt", since a read function here can only return a number.
INSTANTIATE_TEST_SUITE_P(
    Reads, CrossPlatformTypedReadTest,
    ::testing::Values(
        // Absent keys: the platform answers the default text, which reads back as the default.
        TypedReadCase{"int default", []() -> double { return CrossPlatform::getIntForKey("K", -5); }, nullptr, "-5",
                      -5},
        TypedReadCase{"long default", []() -> double { return CrossPlatform::getLongForKey("K", 1700000000L); },
                      nullptr, "1700000000", 1700000000},
        TypedReadCase{"bool default true", []() -> double { return CrossPlatform::getBoolForKey("K", true); }, nullptr,
                      "1", 1},
        TypedReadCase{"bool default false", []() -> double { return CrossPlatform::getBoolForKey("K", false); },
                      nullptr, "0", 0},
        TypedReadCase{"float default 0.1", []() -> double { return CrossPlatform::getFloatForKey("K", 0.1F); }, nullptr,
                      "0.1", static_cast<double>(0.1F)},
        // The default itself goes through the six-digit text form.
        TypedReadCase{"float default 1234567",
                      []() -> double { return CrossPlatform::getFloatForKey("K", 1234567.0F); }, nullptr, "1.23457e+06",
                      1234570},
        // An unreachable store answers empty text: the typed reads give 0 whatever the default.
        TypedReadCase{"int unreachable", []() -> double { return CrossPlatform::getIntForKey("K", 7); }, "", "7", 0},
        TypedReadCase{"long unreachable", []() -> double { return CrossPlatform::getLongForKey("K", 9L); }, "", "9", 0},
        TypedReadCase{"bool unreachable", []() -> double { return CrossPlatform::getBoolForKey("K", true); }, "", "1",
                      0},
        TypedReadCase{"float unreachable", []() -> double { return CrossPlatform::getFloatForKey("K", 2.5F); }, "",
                      "2.5", 0},
        // Stored answers win over the default.
        TypedReadCase{"bool stored 2", []() -> double { return CrossPlatform::getBoolForKey("K", false); }, "2", "0",
                      1},
        TypedReadCase{"bool stored -1", []() -> double { return CrossPlatform::getBoolForKey("K", false); }, "-1", "0",
                      1},
        TypedReadCase{"bool stored words", []() -> double { return CrossPlatform::getBoolForKey("K", true); }, "yes",
                      "1", 0},
        TypedReadCase{"int stored", []() -> double { return CrossPlatform::getIntForKey("K", 0); }, " -12abc", "0",
                      -12},
        TypedReadCase{"raw default", []() -> double { return CrossPlatform::getKeychainData("K", "dflt").size(); },
                      nullptr, "dflt", 4}));

// --- writing typed values ------------------------------------------------------------------

TEST_F(CrossPlatformFixture, WritesDecimalTextAndReadsItBack)
{
    CrossPlatform::setIntForKey("Int", -42);
    CrossPlatform::setLongForKey("Long", 1700000000L);
    CrossPlatform::setBoolForKey("True", true);
    CrossPlatform::setBoolForKey("False", false);
    CrossPlatform::setFloatForKey("Tenth", 0.1F);
    CrossPlatform::setFloatForKey("Big", 1234567.0F);
    CrossPlatform::setFloatForKey("Half", 1.5F);
    // The raw text is checked before the typed reads, so a fault in formatting shows up apart from
    // one in parsing.
    const struct {
        const char* key;
        const char* text;
    } stored[] = {{"Int", "-42"},   {"Long", "1700000000"}, {"True", "1"},  {"False", "0"},
                  {"Tenth", "0.1"}, {"Big", "1.23457e+06"}, {"Half", "1.5"}};
    // The default "none" matches no expected text, so a key that was never written fails here.
    for (const auto& s : stored) {
        EXPECT_EQ(CrossPlatform::getKeychainData(s.key, "none"), s.text) << s.key;
    }
    // Each default below differs from the value that was written, so a lost write cannot pass by
    // falling back to its default.
    EXPECT_EQ(CrossPlatform::getIntForKey("Int", 0), -42);
    EXPECT_EQ(CrossPlatform::getLongForKey("Long", 0L), 1700000000L);
    EXPECT_TRUE(CrossPlatform::getBoolForKey("True", false));
    EXPECT_FALSE(CrossPlatform::getBoolForKey("False", true));
    EXPECT_EQ(CrossPlatform::getFloatForKey("Tenth", 0.0F), 0.1F);
    // Six significant digits: 1234567 comes back as 1234570.
    EXPECT_EQ(CrossPlatform::getFloatForKey("Big", 0.0F), 1234570.0F);
}

TEST_F(CrossPlatformFixture, FreshInstallReadsTheDefaults)
{
    // The order matters for InfoTower3. It is read first with the default true and at the end with
    // an empty default; had the first read saved its default, the last would find "1".
    EXPECT_EQ(CrossPlatform::getIntForKey("Level", 0), 0);
    EXPECT_TRUE(CrossPlatform::getBoolForKey("InfoTower3", true));
    EXPECT_FALSE(CrossPlatform::getBoolForKey("Rate", false));
    EXPECT_EQ(CrossPlatform::getFloatForKey("Speed", 0.1F), 0.1F);
    EXPECT_EQ(CrossPlatform::getKeychainData("Nothing", "fallback"), "fallback");
    // Reads do not store their defaults.
    EXPECT_EQ(CrossPlatform::getKeychainData("InfoTower3", ""), "");
}

TEST_F(CrossPlatformFixture, ValuesSurviveANewConnection)
{
    CrossPlatform::setIntForKey("Level", 7);
    CrossPlatform::setBoolForKey("Hard3", true);
    // Copied into a string while the old connection is still installed, so the later comparison
    // does not depend on that object.
    const std::string dir = desktop()->getDataDir();
    // The new connection is given no path. It has to arrive at the same folder by itself and find
    // both values there, not in anything the old object held in memory.
    CrossPlatform::setConnection(std::make_unique<DesktopConnection>());
    EXPECT_EQ(desktop()->getDataDir(), dir);
    EXPECT_EQ(CrossPlatform::getIntForKey("Level", 0), 7);
    EXPECT_TRUE(CrossPlatform::getBoolForKey("Hard3", false));
}

TEST_F(CrossPlatformFixture, KeysAndValuesAreDataNotSql)
{
    // The quote and parenthesis would end a text literal in an INSERT statement if the key were
    // pasted into the SQL, and the rest would then run as a command. Level is read last, after
    // this key has been both written and read, so a lost table would show as the default 0.
    const std::string key = "Score'); DROP TABLE settings; --";
    CrossPlatform::setKeychainData(key, "1'; DELETE FROM settings; --");
    CrossPlatform::setIntForKey("Level", 3);
    EXPECT_EQ(CrossPlatform::getKeychainData(key, ""), "1'; DELETE FROM settings; --");
    EXPECT_EQ(CrossPlatform::getIntForKey("Level", 0), 3);
}

TEST(CrossPlatformStore, CorruptStoreIsSetAsideAndDefaultsAreUsed)
{
    keel::test::HeadlessApp headless;
    const std::string path = headless.writableDir() + DesktopConnection::SETTINGS_FILE;
    {
        // The inner block closes the stream, which flushes the junk to disk before the first
        // settings call opens the store. An SQLite file starts with the text "SQLite format 3",
        // which this one lacks, so it is not accepted as a database.
        std::ofstream garbage(path, std::ios::binary);
        garbage << "this is not a database, only forty-odd bytes of junk, repeated. " << std::string(4096, 'x');
    }
    EXPECT_EQ(CrossPlatform::getIntForKey("Level", 0), 0);
    EXPECT_TRUE(CrossPlatform::getBoolForKey("CanShowMoneyHealthTutorial", true));
    EXPECT_TRUE(headless.log().contains(path));
    // The bad file was moved aside, not deleted, and the new store works.
    bool setAside = false;
    // The move is observed through the log: at least one line has to contain ".corrupt-", and
    // setAside stays true once such a line is found.
    for (const std::string& line : headless.logLines()) {
        setAside = setAside || line.find(".corrupt-") != std::string::npos;
    }
    EXPECT_TRUE(setAside);
    CrossPlatform::setIntForKey("Level", 4);
    EXPECT_EQ(CrossPlatform::getIntForKey("Level", 0), 4);
}

// --- platform services ---------------------------------------------------------------------

TEST_F(CrossPlatformFixture, DesktopShowsNoAdvertisements)
{
    EXPECT_FALSE(CrossPlatform::showFullScreenAd());
    // The answer must be false for an empty zone name too, so that no caller hands out a reward on
    // the desktop.
    for (const char* zone : {"rewardedVideoMoney", "rewardedVideoHealth", ""}) {
        EXPECT_FALSE(CrossPlatform::showUnityAdsVideo(zone)) << zone;
    }
    EXPECT_FALSE(CrossPlatform::isIOS());
    EXPECT_FALSE(CrossPlatform::isIpad());
    EXPECT_FALSE(CrossPlatform::isPackageInstalled("org.example.other"));
    EXPECT_EQ(CrossPlatform::getDeviceName(), "");
    EXPECT_FALSE(CrossPlatform::getAppVersion().empty());
    // The clock moves between runs, so only a lower bound can be checked.
    EXPECT_GT(CrossPlatform::getCurrentTime(), 1600000000);
}

TEST_F(CrossPlatformFixture, AnalyticsEventsAreAppendedOneLineEach)
{
    // Fields are separated by tabs and events by line ends, so both characters are replaced by
    // spaces inside a field: "Map\t4" becomes "Map 4" and "Lose\nnext" becomes "Lose next".
    // Otherwise the third event would gain a column and a line. An empty label still keeps its
    // tab, and comparing the whole file also checks the order of the events.
    CrossPlatform::logGoogleAnalytic("Map_3", "Win", "12.5");
    CrossPlatform::logGoogleAnalytic("Click Ads", "Money", "");
    CrossPlatform::logGoogleAnalytic("Map\t4", "Lose\nnext", "1");
    EXPECT_EQ(readFile(headless.writableDir() + DesktopConnection::ANALYTICS_FILE),
              "Map_3\tWin\t12.5\nClick Ads\tMoney\t\nMap 4\tLose next\t1\n");
}

TEST_F(CrossPlatformFixture, SharePassesThePicturePathFromTheWritableFolder)
{
    // An empty path must stay empty and not turn into the bare folder path, which would look like
    // a picture. A name gets the writable folder put before it.
    CrossPlatform::shareScore("I scored 9", "https://x.invalid/g", "");
    EXPECT_TRUE(headless.log().contains("picture \"\""));
    CrossPlatform::shareScore("I scored 9", "https://x.invalid/g", "shot.png");
    EXPECT_TRUE(headless.log().contains("picture \"" + headless.writableDir() + "shot.png\""));
}

// The opener stand-in records its arguments, one per line in brackets, then the count.
class CrossPlatformOpenerTest : public CrossPlatformFixture {
protected:
    void SetUp() override
    {
        // $0 is the script's own path, so the output lands beside it as "opener.sh.out". It is
        // written under a temporary name and then renamed, so waitForOpener, which polls for the
        // final name, cannot read a half-written file.
        script = folder.write("opener.sh",
                              "#!/bin/sh\n"
                              "out=\"$0.out\"\n"
                              "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$out.tmp\"\n"
                              "echo \"$#\" >> \"$out.tmp\"\n"
                              "mv \"$out.tmp\" \"$out\"\n");
        // The script needs the execute permission to be started as a program. A fatal failure in
        // SetUp makes GoogleTest skip the test body.
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);
        desktop()->setOpener(script);
    }

    // What the opener got, or empty when it did not run within a few seconds.
    std::string waitForOpener()
    {
        const std::string out = script + ".out";
        // The opener is a separate process and may finish after the facade call has returned,
        // hence the polling: up to 500 waits of 10 ms, about five seconds.
        for (int i = 0; i < 500 && access(out.c_str(), F_OK) != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string result = readFile(out);
        // Removed so that another wait in the same test cannot take this result for a new one.
        unlink(out.c_str());
        return result;
    }

    // Looks once without waiting, so the caller has to allow the opener some time first.
    bool openerRan() { return access((script + ".out").c_str(), F_OK) == 0; }

    keel::test::TempDir folder;
    std::string script;
};

struct LinkCase {
    const char* url;
    bool opened;
};

// Names the case in test listings.
void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << '"' << c.url << '"';
}

class CrossPlatformLinkTest : public CrossPlatformOpenerTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(CrossPlatformLinkTest, OpensOnlyHttpLinksAsOneArgument)
{
    const LinkCase& c = GetParam();
    CrossPlatform::openLink(c.url);
    // Expected for refused links as well: the facade logs the request whatever becomes of it.
    EXPECT_TRUE(headless.log().contains(std::string("openLink = ") + c.url + ", platform = 2"));
    if (c.opened) {
        // The count of 1 and the unchanged text show that spaces, "&", ";" and "$(...)" reach the
        // opener literally, neither split nor expanded by a shell.
        EXPECT_EQ(waitForOpener(), std::string("[") + c.url + "]\n1\n");
    } else {
        EXPECT_TRUE(headless.log().contains("openLink refused"));
        // Give a wrongly started opener time to show itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(openerRan());
    }
}

// The scheme is matched without regard to case, and the link is passed on as written. "--help" has
// to be refused because the opener could take it for an option. The last case shows that a good
// scheme is not enough: a line break inside the link also refuses it.
INSTANTIATE_TEST_SUITE_P(Urls, CrossPlatformLinkTest,
                         ::testing::Values(LinkCase{"https://halyard.invalid/community", true},
                                           LinkCase{"HTTP://EXAMPLE.ORG/A", true},
                                           LinkCase{"https://x.invalid/a b?c=1&d=$(rm -rf ~);e", true},
                                           LinkCase{"file:///etc/passwd", false}, LinkCase{"ftp://x.invalid/", false},
                                           LinkCase{"javascript:alert(1)", false}, LinkCase{"--help", false},
                                           LinkCase{"", false}, LinkCase{"http://x.invalid/\n--evil", false}));

TEST_F(CrossPlatformOpenerTest, MailIsOneEncodedMailtoLink)
{
    // Spaces become %20 and the line break %0A. "&" and "=" in the texts must be encoded, or they
    // would read as the start of another field. In the address "+" becomes %2B while "@" stays,
    // since it divides the name from the host.
    CrossPlatform::sendMail("feedback+game@halyard.invalid", "Hi there & more", "Line 1\nx=1;y");
    EXPECT_EQ(
        waitForOpener(),
        "[mailto:feedback%2Bgame@halyard.invalid?subject=Hi%20there%20%26%20more&body=Line%201%0Ax%3D1%3By]\n1\n");
}

TEST_F(CrossPlatformOpenerTest, FanpageOpensThePageLink)
{
    // The second argument must not reach the opener: the output holds the page link alone and a
    // count of 1.
    CrossPlatform::openFacebookFanpage("https://halyard.invalid/page", "app://ignored");
    EXPECT_EQ(waitForOpener(), "[https://halyard.invalid/page]\n1\n");
}

TEST_F(CrossPlatformFixture, MissingOpenerIsLoggedNotFatal)
{
    desktop()->setOpener("/nonexistent/opener-program");
    // The log is fetched once, straight after this call, so the failure to start has to be logged
    // before openLink returns.
    CrossPlatform::openLink("https://halyard.invalid/");
    // The facade's line comes first, also when opening then fails.
    const std::vector<std::string> lines = headless.logLines();
    // lines.size() stands for "not found", and each index keeps only its first match.
    size_t facade = lines.size();
    size_t failure = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (facade == lines.size() &&
            lines[i].find("openLink = https://halyard.invalid/, platform = 2") != std::string::npos) {
            facade = i;
        }
        if (failure == lines.size() && lines[i].find("cannot start /nonexistent/opener-program") != std::string::npos) {
            failure = i;
        }
    }
    ASSERT_LT(failure, lines.size());
    // This also proves that the facade's line exists: were it missing, facade would equal
    // lines.size(), which is not below failure.
    EXPECT_LT(facade, failure);
}

}  // namespace
