/*
 * Covers the static helpers and the shared instance of HUtility: number and text formatting,
 * fitting and hit tests on nodes, random integers, the music and sound switches, and loading
 * textures in the background. The pure helpers are checked with tables of cases. The audio tests
 * swap in a backend that records calls instead of playing them, so they can count what got past
 * the switches. The preload tests step frames until the batch reports that it is done.
 */
#include <climits>
#include <ostream>

#include <gtest/gtest.h>

#include "Halyard/Utility/HUtility.h"
#include "HeadlessApp.h"
#include "TestPictures.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "io/KeyValueStore.h"
#include "render/ImageCodec.h"
#include "render/TextureCache.h"
#include "scene/Node.h"

namespace {

using keel::RecordingAudioBackend;

// --- texts ---------------------------------------------------------------------------------

struct FloatTextCase {
    float value;
    // Also serves as the name of the case in test listings.
    const char* text;
};

// Names the case in test listings.
void PrintTo(const FloatTextCase& c, std::ostream* os)
{
    *os << c.text;
}

class HUtilityFloatTextTest : public ::testing::TestWithParam<FloatTextCase> {};

TEST_P(HUtilityFloatTextTest, WritesTheDefaultStreamForm)
{
    EXPECT_EQ(HUtility::toString(GetParam().value), GetParam().text);
}

// A default stream keeps six significant digits, so 123456 is written in full while 1234567 is
// rounded to 1.23457e+06. Small values turn to exponent form below 0.0001.
INSTANTIATE_TEST_SUITE_P(Floats, HUtilityFloatTextTest,
                         ::testing::Values(FloatTextCase{2.5F, "2.5"}, FloatTextCase{3.0F, "3"},
                                           FloatTextCase{10.0F, "10"}, FloatTextCase{0.1F, "0.1"},
                                           FloatTextCase{1234567.0F, "1.23457e+06"}, FloatTextCase{-0.5F, "-0.5"},
                                           FloatTextCase{0.0F, "0"}, FloatTextCase{123456.0F, "123456"},
                                           FloatTextCase{0.0001F, "0.0001"}, FloatTextCase{0.00001F, "1e-05"}));

TEST(HUtilityText, IntegersArePlainDecimal)
{
    EXPECT_EQ(HUtility::toString(0), "0");
    EXPECT_EQ(HUtility::toString(-42), "-42");
    EXPECT_EQ(HUtility::toString(INT_MIN), "-2147483648");
    // The suffix selects the overload for long. The value fits into 32 bits, so the check also
    // holds where long is no wider than int.
    EXPECT_EQ(HUtility::toString(1700000000L), "1700000000");
    EXPECT_EQ(HUtility::toString(-7L), "-7");
}

struct GroupedCase {
    int value;
    const char* text;
};

// Names the case in test listings.
void PrintTo(const GroupedCase& c, std::ostream* os)
{
    *os << c.value;
}

class HUtilityStandardizeTest : public ::testing::TestWithParam<GroupedCase> {};

TEST_P(HUtilityStandardizeTest, GroupsThreeDigits)
{
    EXPECT_EQ(HUtility::standardizeNumber(GetParam().value), GetParam().text);
}

// Digits are grouped from the right with dots: 1234567 splits into 567, 234 and 1. The sign does
// not count as a digit, so -999 gets no separator while -1000 becomes -1.000.
INSTANTIATE_TEST_SUITE_P(Numbers, HUtilityStandardizeTest,
                         ::testing::Values(GroupedCase{0, "0"}, GroupedCase{1, "1"}, GroupedCase{-1, "-1"},
                                           GroupedCase{100, "100"}, GroupedCase{999, "999"}, GroupedCase{-999, "-999"},
                                           GroupedCase{1000, "1.000"}, GroupedCase{-1000, "-1.000"},
                                           GroupedCase{100000, "100.000"}, GroupedCase{1234567, "1.234.567"},
                                           GroupedCase{-45000, "-45.000"}, GroupedCase{INT_MAX, "2.147.483.647"},
                                           // The most negative int has no positive counterpart; its digits are kept.
                                           GroupedCase{INT_MIN, "-2.147.483.648"}));

TEST(HUtilityText, LowerCaseAndReplacement)
{
    EXPECT_EQ(HUtility::toLowerString("Map_12 WIN"), "map_12 win");
    // Bytes outside ASCII stay as they are.
    EXPECT_EQ(HUtility::toLowerString("\xC3\x89T\xC3\xA9"), "\xC3\x89t\xC3\xA9");
    // Only the first match is replaced; the second dash stays.
    EXPECT_EQ(HUtility::replaceString("a-b-c", "-", "+"), "a+b-c");
    EXPECT_EQ(HUtility::replaceString("abc", "x", "y"), "abc");
    EXPECT_EQ(HUtility::replaceString("I scored @score", "@score", "17"), "I scored 17");
    EXPECT_EQ(HUtility::replaceString("", "a", "b"), "");
}

struct Base64Case {
    // Held as a std::string because the data may contain zero bytes; such cases pass their length
    // explicitly.
    std::string bytes;
    const char* encoded;
};

class HUtilityBase64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(HUtilityBase64Test, EncodesWithPadding)
{
    EXPECT_EQ(HUtility::base64_encode(GetParam().bytes), GetParam().encoded);
}

// Three bytes give four characters. One byte left over ends in two padding signs, two bytes in
// one. The last two cases reach the end of the alphabet: the bytes 00 FF FE split into the six-bit
// values 0, 15, 63 and 62, written A, P, / and +.
INSTANTIATE_TEST_SUITE_P(Bytes, HUtilityBase64Test,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"a", "YQ=="}, Base64Case{"ab", "YWI="},
                                           Base64Case{"abc", "YWJj"}, Base64Case{"abcd", "YWJjZA=="},
                                           Base64Case{"foobar", "Zm9vYmFy"},
                                           Base64Case{std::string("\0\xff\xfe", 3), "AP/+"},
                                           Base64Case{std::string("\xfb\xff", 2), "+/8="}));

// --- geometry ------------------------------------------------------------------------------

struct FitCase {
    const char* name;
    keel::Size content;
    float width;
    float height;
    // When false, the scale is capped at 1, so a node smaller than the box keeps its natural size.
    bool allowEnlarge;
    float expected;
};

// Names the case in test listings.
void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class HUtilityFitRecTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(HUtilityFitRecTest, ScalesIntoTheBox)
{
    keel::test::HeadlessApp headless;
    const FitCase& c = GetParam();
    auto node = keel::Node::create();
    node->setContentSize(c.content);
    // A leftover scale that the fit must replace and not multiply: 200 × 100 into 100 × 100 has to
    // give 0.5, not 0.15.
    node->setScale(0.3F);
    EXPECT_FLOAT_EQ(HUtility::fitRec(node, c.width, c.height, c.allowEnlarge), c.expected) << c.name;
    EXPECT_FLOAT_EQ(node->getScaleX(), c.expected) << c.name;
    EXPECT_FLOAT_EQ(node->getScaleY(), c.expected) << c.name;
}

// The smaller of the two ratios wins, so the whole content fits. For 200 × 100 in 400 × 400 they
// are 2 and 4, which gives 2, or 1 when enlarging is not allowed.
INSTANTIATE_TEST_SUITE_P(Boxes, HUtilityFitRecTest,
                         ::testing::Values(FitCase{"wide into square", {200, 100}, 100, 100, false, 0.5F},
                                           FitCase{"small, not enlarged", {200, 100}, 400, 400, false, 1.0F},
                                           FitCase{"small, enlarged", {200, 100}, 400, 400, true, 2.0F},
                                           FitCase{"height limits", {100, 200}, 100, 100, true, 0.5F},
                                           FitCase{"exact fit", {100, 50}, 100, 50, false, 1.0F},
                                           // A node without content keeps the scale it had.
                                           FitCase{"empty node", {0, 0}, 100, 100, true, 0.3F}));

struct HitCase {
    const char* name;
    keel::Vec2 point;
    // Added to the size of the node's box before the point is tested.
    keel::Size extra;
    bool hit;
};

// Names the case in test listings.
void PrintTo(const HitCase& c, std::ostream* os)
{
    *os << c.name;
}

class HUtilityDetectTouchTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HUtilityDetectTouchTest, BoundingBoxWithEdges)
{
    keel::test::HeadlessApp headless;
    const HitCase& c = GetParam();
    // A 100 × 50 node centred at (200, 100): its box spans x 150 … 250 and y 75 … 125.
    auto node = keel::Node::create();
    node->setContentSize(keel::Size(100, 50));
    node->setAnchorPoint(keel::Vec2(0.5F, 0.5F));
    node->setPosition(200, 100);
    EXPECT_EQ(HUtility::detectTouchOnNode(node, c.point, c.extra), c.hit) << c.name;
}

// Points on the edge count as hits: x 250 is inside and 250.01 is not. An extra size of 10 moves
// the right edge to 260 and the top to 135, while the left edge stays at 150, so 145 misses.
INSTANTIATE_TEST_SUITE_P(
    Points, HUtilityDetectTouchTest,
    ::testing::Values(HitCase{"centre", {200, 100}, {}, true}, HitCase{"left edge", {150, 100}, {}, true},
                      HitCase{"right edge", {250, 100}, {}, true}, HitCase{"bottom edge", {200, 75}, {}, true},
                      HitCase{"top right corner", {250, 125}, {}, true},
                      HitCase{"just right", {250.01F, 100}, {}, false}, HitCase{"just below", {200, 74.99F}, {}, false},
                      // The extra size grows the box to the right and upwards only.
                      HitCase{"right, inside extra", {260, 100}, {10, 10}, true},
                      HitCase{"above, inside extra", {200, 135}, {10, 10}, true},
                      HitCase{"left, extra does not grow left", {145, 100}, {10, 10}, false}));

TEST(HUtilityGeometry, NullNodeIsNeverTouched)
{
    // The point and the large extra size would suit a node at the origin, so the null node alone
    // decides the answer.
    EXPECT_FALSE(HUtility::detectTouchOnNode(nullptr, keel::Vec2(0, 0), keel::Size(1000, 1000)));
}

TEST(HUtilityGeometry, VisibleSizeFollowsTheWindow)
{
    keel::test::HeadlessApp headless(1024, 768);
    // The visible width is 1280 although the window is 1024 wide, and the height follows the
    // window's shape: 1280 × 768 / 1024 = 960.
    EXPECT_FLOAT_EQ(HUtility::getVisibleSize().width, 1280.0F);
    EXPECT_FLOAT_EQ(HUtility::getVisibleSize().height, 960.0F);
}

TEST(HUtilityRandom, StaysWithinBothBounds)
{
    struct Range {
        int low;
        int high;
    };
    // Includes the awkward ends: a range of one value, the full range of int, whose width does not
    // fit into an int, and one at INT_MAX, where adding 1 to the upper bound would overflow.
    for (const Range r : {Range{0, 0}, Range{-3, 3}, Range{5, 6}, Range{INT_MIN, INT_MAX}, Range{INT_MAX, INT_MAX}}) {
        // Computed in long long, as INT_MAX - INT_MIN overflows an int. Wide ranges count as
        // having reached both ends from the start, because 2000 draws cannot be expected to hit
        // one given value. In the narrow ranges, at most seven values, that many draws practically
        // cannot miss one.
        bool sawLow = r.high - static_cast<long long>(r.low) > 10;
        bool sawHigh = sawLow;
        for (int i = 0; i < 2000; ++i) {
            const int v = HUtility::randomInt(r.low, r.high);
            ASSERT_GE(v, r.low);
            ASSERT_LE(v, r.high);
            sawLow = sawLow || v == r.low;
            sawHigh = sawHigh || v == r.high;
        }
        // Narrow ranges reach both ends: the bounds are included.
        EXPECT_TRUE(sawLow && sawHigh) << r.low << " … " << r.high;
    }
}

// --- audio ---------------------------------------------------------------------------------

class HUtilityAudioTest : public ::testing::Test {
protected:
    // The recording backend has to be in place before a test plays anything, or its calls would
    // not be counted.
    void SetUp() override { recorder = keel::AudioEngine::getInstance()->useRecordingBackend(); }

    keel::test::HeadlessApp headless{1280, 720, HALYARD_RESOURCES};
    RecordingAudioBackend* recorder = nullptr;
};

TEST_F(HUtilityAudioTest, SwitchesDefaultOnAndPersistInTheEngineStore)
{
    // Both switches are on while the store has no value for them.
    EXPECT_TRUE(HUtility::isCanPlayBackgroundMusic());
    EXPECT_TRUE(HUtility::getInstance()->isCanPlaySound());
    HUtility::setCanPlayBackgroundMusic(false);
    HUtility::getInstance()->setCanPlaySound(false);
    keel::KeyValueStore* store = keel::KeyValueStore::getInstance();
    // The fallback passed in is true, so a false answer can only come from a stored value.
    EXPECT_FALSE(store->getBool("CanPlayBackgroundMusic", true));
    EXPECT_FALSE(store->getBool("CanPlaySound", true));
    // The music switch has no cache: a change in the store is seen at once.
    store->setBool("CanPlayBackgroundMusic", true);
    EXPECT_TRUE(HUtility::isCanPlayBackgroundMusic());
    // The sound switch is cached: a change from outside is not.
    store->setBool("CanPlaySound", true);
    EXPECT_FALSE(HUtility::getInstance()->isCanPlaySound());
}

TEST_F(HUtilityAudioTest, SoundSwitchIsReadWhenTheUtilityIsMade)
{
    // Has to be written before the first getInstance() of the test, because the switch is read
    // once, when the instance is made.
    keel::KeyValueStore::getInstance()->setBool("CanPlaySound", false);
    EXPECT_FALSE(HUtility::getInstance()->isCanPlaySound());
    // An id of 0 means that nothing was played; the backend is not even asked.
    EXPECT_EQ(HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F), 0U);
    EXPECT_EQ(recorder->count(RecordingAudioBackend::Call::PLAY_EFFECT), 0U);
}

TEST_F(HUtilityAudioTest, MusicSwitchGatesPlayingButNotStopping)
{
    HUtility::playBackgroundMusic("Audio/Home.mp3", true);
    // Ends the test here if nothing was recorded, since back() on an empty list is undefined.
    ASSERT_EQ(recorder->count(RecordingAudioBackend::Call::PLAY_MUSIC), 1U);
    EXPECT_EQ(recorder->getEvents().back().file, "Audio/Home.mp3");
    EXPECT_TRUE(recorder->getEvents().back().params.loop);
    HUtility::setCanPlayBackgroundMusic(false);
    // Turning the switch off does not stop the music by itself …
    EXPECT_EQ(recorder->count(RecordingAudioBackend::Call::STOP_MUSIC), 0U);
    HUtility::playBackgroundMusic("Audio/BackgroundMusic.mp3", true);
    // The count is still 1, so the second request was dropped because of the switch.
    EXPECT_EQ(recorder->count(RecordingAudioBackend::Call::PLAY_MUSIC), 1U);
    // … but stopping works whatever the switch, and keeps the data loaded.
    HUtility::stopPlayBackgroundMusic();
    ASSERT_EQ(recorder->count(RecordingAudioBackend::Call::STOP_MUSIC), 1U);
    EXPECT_FALSE(recorder->getEvents().back().releaseData);
    // Preloading is not gated either: the music switch is still off here and the call gets
    // through.
    HUtility::preloadBackgroundMusic("Audio/Home.mp3");
    EXPECT_EQ(recorder->count(RecordingAudioBackend::Call::PRELOAD_MUSIC), 1U);
}

TEST_F(HUtilityAudioTest, SoundSwitchGatesEffectsButNotStopping)
{
    const unsigned id = HUtility::playSound("Audio/MachineGun.mp3", true, 1.5F);
    ASSERT_NE(id, 0U);
    // Refers to an entry inside the recorder's list, so its values are read before the next call
    // that may add an event.
    const RecordingAudioBackend::Event& played = recorder->getEvents().back();
    EXPECT_TRUE(played.params.loop);
    EXPECT_FLOAT_EQ(played.params.pitch, 1.5F);
    // The caller chooses only looping and pitch; pan and gain are expected at their neutral
    // values, 0 and 1.
    EXPECT_FLOAT_EQ(played.params.pan, 0.0F);
    EXPECT_FLOAT_EQ(played.params.gain, 1.0F);

    HUtility::getInstance()->setCanPlaySound(false);
    EXPECT_EQ(HUtility::playSound("Audio/Beep.wav", false, 1.0F), 0U);
    EXPECT_EQ(recorder->count(RecordingAudioBackend::Call::PLAY_EFFECT), 1U);
    HUtility::stopSound(0);  // the id of a sound that did not play: harmless
    HUtility::stopPlayAllSound();
    EXPECT_EQ(recorder->count(RecordingAudioBackend::Call::STOP_ALL_EFFECTS), 1U);
    // The looping effect was started before the switch went off, and it takes stopPlayAllSound()
    // to end it.
    EXPECT_TRUE(recorder->getActiveEffects().empty());
    HUtility::preloadSound("Audio/Beep.wav");
    EXPECT_EQ(recorder->count(RecordingAudioBackend::Call::PRELOAD_EFFECT), 1U);
}

}  // namespace

// --- texture preloading --------------------------------------------------------------------

namespace {

class HUtilityPreloadTest : public ::testing::Test {
protected:
    // Frames until `done`: each frame first waits for the texture cache's worker, so a
    // handful of frames is enough for any batch.
    template <class Condition>
    bool stepUntil(Condition done)
    {
        // The limit of 60 frames makes a callback that never comes fail the test instead of
        // hanging it. The condition is tested before each step, so no frame runs if it already
        // holds.
        for (int frame = 0; frame < 60 && !done(); ++frame) {
            headless.step();
        }
        // Asked once more, so that a condition met by the very last frame still counts.
        return done();
    }

    // Declared before the app, so the folder is built first and is removed only after the app has
    // been destroyed.
    keel::test::TempDir pictures;
    keel::test::HeadlessApp headless;
};

TEST_F(HUtilityPreloadTest, AnEmptyBatchRunsItsCallbackAtOnce)
{
    int runs = 0;
    // With no picture there is no arrival to trigger the callback, so it runs inside the call
    // itself, unlike for a batch with pictures.
    HUtility::getInstance()->loadImageAsync({}, [&]() { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(HUtility::getInstance()->getNumImageAsync(), 0);
    // The batch is idle again: another one may start.
    HUtility::getInstance()->loadImageAsync({}, [&]() { ++runs; });
    EXPECT_EQ(runs, 2);
}

TEST_F(HUtilityPreloadTest, TheCallbackRunsOnceWhenEveryPictureHasArrivedMissingOnesIncluded)
{
    for (const char* name : {"a.png", "b.png"}) {
        // Creates the file empty; savePng then writes the real 8 × 8 picture to the same path.
        pictures.write(name, "");
        ASSERT_TRUE(
            keel::ImageCodec::savePng(keel::test::solidImage(8, 8, keel::Rgba(0, 255, 0, 255)), pictures.file(name)));
    }
    headless.useResources(pictures.path());
    int runs = 0;
    HUtility* utility = HUtility::getInstance();
    utility->loadImageAsync({"a.png", "missing.png", "b.png"}, [&]() { ++runs; });
    EXPECT_EQ(runs, 0);  // never from inside the call
    // The absent picture counts too. It must also be counted down when its load fails, or the
    // number would never get back to 0 and the callback would not run.
    EXPECT_EQ(utility->getNumImageAsync(), 3);
    ASSERT_TRUE(stepUntil([&]() { return runs > 0; }));
    // Further frames after the first run would expose a callback that fires a second time.
    headless.step(3);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(utility->getNumImageAsync(), 0);
    // The pictures stay in the texture cache: that is the point of the preload.
    EXPECT_NE(keel::TextureCache::getInstance()->findTexture("a.png"), nullptr);
    EXPECT_NE(keel::TextureCache::getInstance()->findTexture("b.png"), nullptr);
}

}  // namespace
