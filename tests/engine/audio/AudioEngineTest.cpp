// The audio engine's contract, checked through the recording backend: calls reach the backend
// in order, ids are never 0 and never repeat, failures answer 0 with a log line, and stopping
// 0 or an unknown id is harmless.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "TempDir.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "core/Log.h"
#include "io/Files.h"

namespace keel {
namespace {

using Call = RecordingAudioBackend::Call;

// Gives each test a folder of placeholder sounds and a fresh recording backend. The engine and the
// file lookup are singletons shared by the whole test program, so whatever SetUp changes in them
// TearDown has to undo, or later tests would inherit it.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recording backend reads nothing, but the engine only plays files that exist.
        for (const char* name : {"Audio/Theme.mp3", "Audio/Win.mp3", "Audio/Shot.wav", "Audio/Hum.wav",
                                 "Audio/BtnTouch.wav", "Audio/Broken.wav"}) {
            content.write(name, "sound");
        }
        Files::getInstance()->setSearchPaths({content.path()});
        recorder = engine->useRecordingBackend();
    }
    void TearDown() override
    {
        engine->setBackend(nullptr);
        // Runs before the members are destroyed, so the search path to the temporary folder is
        // dropped while its owner still exists.
        Files::getInstance()->reset();
    }

    test::TempDir content;
    AudioEngine* engine = AudioEngine::getInstance();
    // Not deleted here and not used once TearDown has replaced the backend.
    RecordingAudioBackend* recorder = nullptr;
};

TEST_F(AudioEngineTest, CallsReachTheBackendInOrder)
{
    engine->preloadBackgroundMusic("Audio/Theme.mp3");
    engine->playBackgroundMusic("Audio/Theme.mp3", true);
    // The ids cannot be known beforehand, so they are kept and built into the expected lines
    // below.
    const unsigned shot = engine->playEffect("Audio/Shot.wav");
    const unsigned hum = engine->playEffect("Audio/Hum.wav", true);
    engine->pauseBackgroundMusic();
    engine->pauseAllEffects();
    engine->resumeAllEffects();
    engine->resumeBackgroundMusic();
    engine->stopEffect(shot);
    engine->stopAllEffects();
    engine->stopBackgroundMusic();
    engine->playBackgroundMusic("Audio/Win.mp3", false);
    engine->stopBackgroundMusic(true);

    // Also fixes the defaults: an effect plays once unless told to loop, and stopping music
    // releases it only on request.
    const std::vector<std::string> expected = {
        "preload_music Audio/Theme.mp3",
        "play_music Audio/Theme.mp3 loop",
        "play_effect " + std::to_string(shot) + " Audio/Shot.wav once",
        "play_effect " + std::to_string(hum) + " Audio/Hum.wav loop",
        "pause_music",
        "pause_all_effects",
        "resume_all_effects",
        "resume_music",
        "stop_effect " + std::to_string(shot),
        "stop_all_effects",
        "stop_music",
        "play_music Audio/Win.mp3 once",
        "stop_music release",
    };
    EXPECT_EQ(recorder->describe(), expected);
}

TEST_F(AudioEngineTest, PlayedEffectsGetDistinctIdsThatAreNeverZero)
{
    std::set<unsigned> seen;
    for (int i = 0; i < 50; ++i) {
        const unsigned id = engine->playEffect("Audio/BtnTouch.wav");
        EXPECT_NE(id, 0U);
        // insert() reports false in its second member when the id is already in the set.
        EXPECT_TRUE(seen.insert(id).second) << "id " << id << " handed out twice";
    }
    // Nothing was stopped, so all fifty effects must still be active, under exactly the ids handed
    // out.
    EXPECT_EQ(recorder->getActiveEffects(), seen);
}

TEST_F(AudioEngineTest, StoppingZeroOrAnUnknownIdIsHarmless)
{
    const unsigned kept = engine->playEffect("Audio/Hum.wav", true);
    ASSERT_NE(kept, 0U);
    // Empties the recorded events but not the set of active effects; the check for kept further
    // down depends on that.
    recorder->clear();

    engine->stopEffect(0);
    EXPECT_EQ(recorder->count(Call::STOP_EFFECT), 0U) << "id 0 must not reach the backend";

    // Unlike 0, an unknown id may or may not reach the backend. What counts is that the effect
    // still playing is left alone.
    engine->stopEffect(kept + 1000);  // never handed out
    engine->stopEffect(kept + 1000);
    EXPECT_EQ(recorder->getActiveEffects(), std::set<unsigned>{kept});

    engine->stopEffect(kept);
    engine->stopEffect(kept);  // already stopped
    EXPECT_TRUE(recorder->getActiveEffects().empty());
}

TEST_F(AudioEngineTest, EffectThatCannotPlayAnswersZero)
{
    // The file exists, so the engine's own check passes and the refusal comes from the backend.
    recorder->failOn("Audio/Broken.wav");
    EXPECT_EQ(engine->playEffect("Audio/Broken.wav"), 0U);
    EXPECT_TRUE(recorder->getActiveEffects().empty());
    // A later good effect still gets a real id.
    EXPECT_NE(engine->playEffect("Audio/Shot.wav"), 0U);
}

TEST_F(AudioEngineTest, MissingFilesAreRefusedWithALogLine)
{
    LogCapture log;
    EXPECT_EQ(engine->playEffect(nullptr), 0U);
    EXPECT_EQ(engine->playEffect(""), 0U);
    engine->playBackgroundMusic(nullptr);
    engine->preloadEffect("");
    // One line for each of the four calls above: a null and an empty name for effects, a null one
    // for music and an empty one for preloading.
    EXPECT_EQ(log.count("without a file name"), 4U);

    // Names the search paths do not have, and names that climb out of them.
    for (const char* name : {"Audio/Nothing.wav", "../Audio/Shot.wav", "Audio/../../Audio/Shot.wav"}) {
        log.clear();
        EXPECT_EQ(engine->playEffect(name), 0U) << name;
        engine->playBackgroundMusic(name);
        // One line from the effect and one from the music, each containing the name as it was
        // passed in.
        EXPECT_EQ(log.count(name), 2U) << name;
    }
    // Covers the whole test: every refusal above happened before the backend was called.
    EXPECT_TRUE(recorder->getEvents().empty());
}

TEST_F(AudioEngineTest, EffectParametersAreClampedToTheirRanges)
{
    // NaN compares false with everything, so a plain range comparison can let it through. The last
    // row expects the neutral values 1, 0 and 1 instead.
    const float nan = std::nanf("");
    struct Case {
        float pitch, pan, gain;
        float wantPitch, wantPan, wantGain;
    };
    const Case cases[] = {
        {1.0F, 0.0F, 1.0F, 1.0F, 0.0F, 1.0F},
        {1.5F, -0.5F, 0.25F, 1.5F, -0.5F, 0.25F},
        {0.0F, -3.0F, -1.0F, AudioEngine::MIN_PITCH, -1.0F, 0.0F},
        {100.0F, 3.0F, 7.0F, AudioEngine::MAX_PITCH, 1.0F, 1.0F},
        {nan, nan, nan, 1.0F, 0.0F, 1.0F},
    };
    for (const auto& c : cases) {
        recorder->clear();
        // Values out of range are corrected and the effect still plays, so the id must be a real
        // one.
        ASSERT_NE(engine->playEffect("Audio/Shot.wav", false, c.pitch, c.pan, c.gain), 0U);
        ASSERT_EQ(recorder->getEvents().size(), 1U);
        const auto& params = recorder->getEvents().front().params;
        EXPECT_FLOAT_EQ(params.pitch, c.wantPitch);
        EXPECT_FLOAT_EQ(params.pan, c.wantPan);
        EXPECT_FLOAT_EQ(params.gain, c.wantGain);
    }
}

TEST_F(AudioEngineTest, MusicIsPlayingOnlyBetweenPlayAndPauseOrStop)
{
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    // Pausing with no music must not leave a paused state behind that the resume could turn into
    // "playing".
    engine->pauseBackgroundMusic();  // nothing to pause
    engine->resumeBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());

    engine->playBackgroundMusic("Audio/Theme.mp3");
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->pauseBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->resumeBackgroundMusic();
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->stopBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
}

TEST(HeadlessAudioTest, TheFixtureRecordsSoundAndLeavesSilenceBehind)
{
    // Declared outside the inner block so that the folder outlives the application that reads from
    // it.
    test::TempDir content;
    content.write("Audio/BtnTouch.wav", "sound");
    {
        test::HeadlessApp app(1280, 720, content.path());
        const unsigned id = AudioEngine::getInstance()->playEffect("Audio/BtnTouch.wav");
        EXPECT_EQ(app.audio().describe(),
                  std::vector<std::string>{"play_effect " + std::to_string(id) + " Audio/BtnTouch.wav once"});
    }
    // The application is gone by now. The engine still has a backend object to ask for its name,
    // so sound calls made between tests have somewhere to go.
    EXPECT_STREQ(AudioEngine::getInstance()->getBackend()->getName(), "null");
}

}  // namespace
}  // namespace keel
