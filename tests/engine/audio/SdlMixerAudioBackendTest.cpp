// The SDL2_mixer backend on SDL's dummy audio driver (a real mixer with no speaker): it opens,
// loads and plays WAV and MP3 as music and as effects, stops by id without touching other
// effects and without a click (a short ramp to silence), and the engine falls back to silence with
// one log line when no driver exists or the driver refuses its device.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "TempDir.h"
#include "audio/AudioEngine.h"
#include "audio/SdlMixerAudioBackend.h"
#include "core/Log.h"
#include "io/Files.h"

namespace keel {
namespace {

// A 16-bit mono PCM WAV file whose samples `sample`(time in seconds) gives.
template <class Sample>
void writeWav(const std::string& path, int sampleRate, float seconds, Sample sample)
{
    const auto frames = static_cast<uint32_t>(static_cast<float>(sampleRate) * seconds);
    const uint32_t dataBytes = frames * 2U;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36U + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16U);
    u16(1U);  // PCM
    u16(1U);  // mono
    u32(static_cast<uint32_t>(sampleRate));
    u32(static_cast<uint32_t>(sampleRate) * 2U);
    u16(2U);
    u16(16U);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const auto value = static_cast<int16_t>(std::lround(sample(static_cast<double>(i) / sampleRate)));
        out.write(reinterpret_cast<const char*>(&value), 2);
    }
}

// A 440 Hz tone.
void writeToneWav(const std::string& path, int sampleRate, float seconds)
{
    writeWav(path, sampleRate, seconds, [](double t) { return 10000.0 * std::sin(2.0 * M_PI * 440.0 * t); });
}

// What the mixer hands to the device, taken after mixing (on the audio thread).
struct MixCapture {
    std::mutex lock;
    std::vector<int16_t> samples;  // interleaved stereo

    static void take(void* data, Uint8* stream, int bytes)
    {
        auto* capture = static_cast<MixCapture*>(data);
        const auto* begin = reinterpret_cast<const int16_t*>(stream);
        const std::lock_guard<std::mutex> hold(capture->lock);
        capture->samples.insert(capture->samples.end(), begin, begin + bytes / 2);
    }
    size_t size()
    {
        const std::lock_guard<std::mutex> hold(lock);
        return samples.size();
    }
};

// Waits (briefly sleeping) until the condition holds, for at most two seconds of real time.
template <class Condition>
bool waitFor(Condition done)
{
    for (int i = 0; i < 400 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

class SdlMixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        wav = temp.file("tone.wav");
        writeToneWav(wav, 22050, 0.5F);
        mp3 = std::string(HALYARD_TEST_FIXTURES) + "/audio/tone.mp3";
        std::string whyNot;
        backend = SdlMixerAudioBackend::open(whyNot);
        ASSERT_NE(backend, nullptr) << "dummy driver did not open: " << whyNot;
    }
    void TearDown() override
    {
        backend.reset();
        unsetenv("SDL_AUDIODRIVER");
    }

    std::vector<std::string> files() const { return {wav, mp3}; }

    test::TempDir temp;
    std::string wav, mp3;
    std::unique_ptr<SdlMixerAudioBackend> backend;
};

TEST_F(SdlMixerAudioBackendTest, PlaysWavAndMp3AsEffects)
{
    AudioBackend::EffectParams looped;
    looped.loop = true;
    unsigned id = 1;
    for (const auto& file : files()) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(backend->preloadEffect(file, file));
        ASSERT_TRUE(backend->playEffect(id, file, file, looped));
        EXPECT_TRUE(backend->isEffectPlaying(id));
        backend->stopEffect(id);
        EXPECT_FALSE(backend->isEffectPlaying(id));
        ++id;
    }
}

TEST_F(SdlMixerAudioBackendTest, PlaysWavAndMp3AsMusic)
{
    for (const auto& file : files()) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(backend->playMusic(file, file, true));
        EXPECT_TRUE(backend->isMusicPlaying());
        backend->pauseMusic();
        EXPECT_FALSE(backend->isMusicPlaying());
        backend->resumeMusic();
        EXPECT_TRUE(backend->isMusicPlaying());
        backend->stopMusic(false);
        EXPECT_FALSE(backend->isMusicPlaying());
        // The data was kept: playing again needs no reload.
        ASSERT_TRUE(backend->playMusic(file, file, true));
        backend->stopMusic(true);
    }
}

// Stopping keeps the music's data unless asked to release it: with its file gone, kept music
// still plays again, released music cannot be loaded any more.
TEST_F(SdlMixerAudioBackendTest, StoppedMusicKeepsItsDataUntilReleased)
{
    for (const auto& source : files()) {
        SCOPED_TRACE(source);
        const std::string file = temp.file("music" + source.substr(source.rfind('.')));
        {
            std::ifstream in(source, std::ios::binary);
            std::ofstream out(file, std::ios::binary);
            out << in.rdbuf();
        }
        ASSERT_TRUE(backend->playMusic(file, file, true));
        backend->stopMusic(false);
        ASSERT_EQ(::unlink(file.c_str()), 0);
        EXPECT_TRUE(backend->playMusic(file, file, true)) << "the kept data was thrown away";
        backend->stopMusic(true);
        LogCapture log;
        EXPECT_FALSE(backend->playMusic(file, file, true)) << "the released data was kept";
        EXPECT_EQ(log.count("cannot load music " + file), 1U);
    }
}

TEST_F(SdlMixerAudioBackendTest, PitchedAndPannedEffectsPlay)
{
    struct Case {
        float pitch, pan, gain;
    };
    const Case cases[] = {{0.5F, -1.0F, 0.5F}, {2.0F, 1.0F, 1.0F}, {1.25F, 0.3F, 0.0F}, {4.0F, 0.0F, 1.0F}};
    AudioBackend::EffectParams plain;
    plain.loop = true;
    ASSERT_TRUE(backend->playEffect(100, wav, wav, plain));
    const Uint32 plainBytes = Mix_GetChunk(backend->channelOf(100))->alen;
    unsigned id = 1;
    for (const auto& c : cases) {
        AudioBackend::EffectParams params{true, c.pitch, c.pan, c.gain};
        ASSERT_TRUE(backend->playEffect(id, wav, wav, params)) << "pitch " << c.pitch;
        EXPECT_TRUE(backend->isEffectPlaying(id));
        // Resampled: the sound lasts 1/pitch as long (to within one stereo frame).
        const double bytes = Mix_GetChunk(backend->channelOf(id))->alen;
        EXPECT_NEAR(bytes, plainBytes / c.pitch, 4.0) << "pitch " << c.pitch;
        ++id;
    }
    backend->stopAllEffects();
    for (unsigned stopped = 1; stopped < id; ++stopped) {
        EXPECT_FALSE(backend->isEffectPlaying(stopped));
    }
}

// A stopped effect is not cut off mid-wave, which clicks: its channel falls to silence over a few
// milliseconds, sample by sample. A steady level shows it: a cut would drop it to 0 at once.
TEST_F(SdlMixerAudioBackendTest, AStoppedEffectFallsSilentInAShortRampInsteadOfACut)
{
    const std::string level = temp.file("level.wav");
    constexpr int LEVEL = 8000;
    constexpr int NEAR_FULL = LEVEL - 100;
    writeWav(level, SdlMixerAudioBackend::SAMPLE_RATE, 1.0F, [](double) { return LEVEL; });
    MixCapture capture;
    Mix_SetPostMix(&MixCapture::take, &capture);
    AudioBackend::EffectParams looped;
    looped.loop = true;
    ASSERT_TRUE(backend->playEffect(1, level, level, looped));
    const int channel = backend->channelOf(1);
    ASSERT_TRUE(waitFor([&capture]() { return capture.size() > 8192; })) << "the mixer does not run";
    backend->stopEffect(1);
    EXPECT_FALSE(backend->isEffectPlaying(1));  // the id is free at once
    EXPECT_EQ(backend->channelOf(1), -1);
    ASSERT_TRUE(waitFor([channel]() { return Mix_Playing(channel) == 0; })) << "the channel never stopped";
    const size_t ended = capture.size();
    ASSERT_TRUE(waitFor([&capture, ended]() { return capture.size() > ended + 4096; }));
    Mix_SetPostMix(nullptr, nullptr);

    const std::lock_guard<std::mutex> hold(capture.lock);
    const std::vector<int16_t>& out = capture.samples;
    // From the first sample at the full level on, no step between neighbouring frames is larger
    // than the ramp's (the level over the fade's frames), and the channel ends silent.
    auto full = std::find_if(out.begin(), out.end(), [](int16_t v) { return v > NEAR_FULL; });
    ASSERT_NE(full, out.end());
    const size_t start = static_cast<size_t>(full - out.begin()) & ~size_t{1};
    int largestStep = 0;
    size_t ramp = 0;  // frames strictly between near full level and silence
    for (size_t i = start + 2; i < out.size(); i += 2) {
        largestStep = std::max(largestStep, std::abs(out[i] - out[i - 2]));
        ramp += out[i] > 0 && out[i] < NEAR_FULL ? 1 : 0;
    }
    EXPECT_LT(largestStep, 100) << "the stop cut the sound off";
    const int rampFrames = SdlMixerAudioBackend::SAMPLE_RATE * SdlMixerAudioBackend::STOP_FADE_MS / 1000;
    EXPECT_NEAR(static_cast<double>(ramp), rampFrames * NEAR_FULL / LEVEL, 10.0);
    EXPECT_EQ(out.back(), 0);
}

TEST_F(SdlMixerAudioBackendTest, StaleIdNeverStopsTheEffectThatTookItsChannel)
{
    AudioBackend::EffectParams looped;
    looped.loop = true;
    ASSERT_TRUE(backend->playEffect(1, wav, wav, looped));
    const int channel = backend->channelOf(1);
    backend->stopEffect(1);
    // The stopped effect gives its channel up once it has fallen silent.
    ASSERT_TRUE(waitFor([channel]() { return Mix_Playing(channel) == 0; }));
    ASSERT_TRUE(backend->playEffect(2, wav, wav, looped));
    ASSERT_EQ(backend->channelOf(2), channel) << "the freed channel should be reused";

    backend->stopEffect(1);    // stale
    backend->stopEffect(999);  // never played
    EXPECT_TRUE(backend->isEffectPlaying(2));
}

TEST_F(SdlMixerAudioBackendTest, MissingOrBrokenFilesFailWithTheirNameLogged)
{
    const std::string garbage = temp.write("garbage.wav", "not a sound at all");
    const std::string missing = temp.file("missing.wav");
    for (const auto& file : {garbage, missing}) {
        LogCapture log;
        EXPECT_FALSE(backend->playEffect(7, file, file, AudioBackend::EffectParams()));
        EXPECT_FALSE(backend->playMusic(file, file, false));
        EXPECT_EQ(log.count(file), 2U) << file;
        EXPECT_EQ(backend->channelOf(7), -1);
    }
}

TEST(AudioEngineFallbackTest, NoDriverMeansSilenceWithOneLogLine)
{
    setenv("SDL_AUDIODRIVER", "halyard_no_such_driver", 1);
    AudioEngine* engine = AudioEngine::getInstance();
    engine->setBackend(nullptr);
    test::TempDir content;
    content.write("Audio/BtnTouch.wav", "sound");
    content.write("Audio/Theme.mp3", "music");
    Files::getInstance()->setSearchPaths({content.path()});
    LogCapture log;
    EXPECT_STREQ(engine->getBackend()->getName(), "null");
    // The game goes on as with sound: effects get ids, music keeps its state.
    const unsigned id = engine->playEffect("Audio/BtnTouch.wav");
    EXPECT_NE(id, 0U);
    engine->stopEffect(id);
    engine->playBackgroundMusic("Audio/Theme.mp3");
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->stopBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    EXPECT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.count("audio: no audio device"), 1U);
    engine->setBackend(nullptr);
    Files::getInstance()->reset();
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioEngineFallbackTest, DummyDriverGivesTheMixerBackend)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioEngine* engine = AudioEngine::getInstance();
    engine->setBackend(nullptr);
    EXPECT_STREQ(engine->getBackend()->getName(), "sdl2_mixer");
    // Names resolve through the search paths down to the mixer.
    test::TempDir content;
    writeToneWav(content.file("tone.wav"), 22050, 0.2F);
    Files::getInstance()->setSearchPaths({content.path()});
    const unsigned id = engine->playEffect("tone.wav", true);
    EXPECT_NE(id, 0U);
    auto* mixer = static_cast<SdlMixerAudioBackend*>(engine->getBackend());
    EXPECT_TRUE(mixer->isEffectPlaying(id));
    engine->stopEffect(id);
    EXPECT_FALSE(mixer->isEffectPlaying(id));
    engine->setBackend(nullptr);
    Files::getInstance()->reset();
    unsetenv("SDL_AUDIODRIVER");
}

// A driver that starts but refuses its device leaves silence too, and the next open is free to
// pick another driver (the refused one is not kept for it).
TEST(AudioEngineFallbackTest, ARefusedDeviceGivesSilenceAndTheNextOpenPicksItsDriverAfresh)
{
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "halyard_no_such_device", 1);
    AudioEngine* engine = AudioEngine::getInstance();
    engine->setBackend(nullptr);
    {
        LogCapture log;
        EXPECT_STREQ(engine->getBackend()->getName(), "null");
        EXPECT_EQ(log.count("audio: no audio device"), 1U);
    }
    unsetenv("AUDIODEV");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine->setBackend(nullptr);
    EXPECT_STREQ(engine->getBackend()->getName(), "sdl2_mixer");
    engine->setBackend(nullptr);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace keel
