// The game's sounds as generated, decoded through SDL2_mixer as the game decodes them (44.1 kHz
// stereo): each loads, lasts as long as its use allows, is not silent and never clips; one-shot
// clips start and end in silence; the two music loops meet end to start with no jump and no
// encoder padding; a tower's firing clip started again at its kind's shared cooldown joins
// into one sound with no gap and no pile-up; levels sit close together.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace {

constexpr int RATE = 44100;

enum class Use {
    ONCE,    // played once
    MUSIC,   // looped by the music player
    REPEAT,  // started again by the towers every `period` seconds while they fire
};

struct Expected {
    const char* file;
    Use use;
    double shortest;  // seconds
    double longest;
    double period;  // REPEAT: the tower kind's shared sound cooldown
};

void PrintTo(const Expected& e, std::ostream* os)
{
    *os << e.file;
}

// Lengths from where each sound plays: a loop long enough not to tire; a firing clip one
// cooldown and a short ring-out; a rocket within its 1.7 s cooldown; a tank within its reload;
// a touch click over before the next touch; a beep within the second between two beeps.
const Expected EXPECTED[] = {
    {"Audio/BackgroundMusic.mp3", Use::MUSIC, 20, 90, 0}, {"Audio/Home.mp3", Use::MUSIC, 20, 90, 0},
    {"Audio/MachineGun.mp3", Use::REPEAT, 3.9, 4.3, 3.9}, {"Audio/Electricity.mp3", Use::REPEAT, 2.82, 3.2, 2.82},
    {"Audio/Fire.mp3", Use::REPEAT, 2.9, 3.3, 2.9},       {"Audio/Rocket.mp3", Use::ONCE, 0.3, 1.7, 0},
    {"Audio/Tank.mp3", Use::ONCE, 0.3, 1.66, 0},          {"Audio/MissionComplete.mp3", Use::ONCE, 1.5, 6, 0},
    {"Audio/Beep.wav", Use::ONCE, 0.05, 0.5, 0},          {"Audio/BtnPlay.wav", Use::ONCE, 0.05, 1, 0},
    {"Audio/BtnTouch.wav", Use::ONCE, 0.02, 0.3, 0},      {"Audio/Defeat.wav", Use::ONCE, 1, 6, 0},
    {"Audio/OpenDoor.wav", Use::ONCE, 0.3, 3, 0},         {"Audio/PutTower.wav", Use::ONCE, 0.1, 1, 0},
    {"Audio/Upgrade.wav", Use::ONCE, 0.2, 1.5, 0},
};

struct Decoded {
    std::vector<double> left;
    std::vector<double> right;
    size_t frames() const { return left.size(); }
    double at(size_t channel, size_t i) const { return channel == 0 ? left[i] : right[i]; }
};

// SDL2_mixer on the dummy driver: a real decoder with no speaker.
class MixerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && (Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) != 0 &&
                 Mix_OpenAudioDevice(RATE, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
    }
    static void TearDownTestSuite()
    {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void SetUp() override { ASSERT_TRUE(opened) << Mix_GetError(); }

    static bool opened;
};

bool MixerTest::opened = false;

bool decode(const std::string& file, Decoded& out)
{
    Mix_Chunk* chunk = Mix_LoadWAV((std::string(HALYARD_RESOURCES) + "/" + file).c_str());
    if (chunk == nullptr) {
        return false;
    }
    const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    for (size_t i = 0; i + 1 < chunk->alen / 2U; i += 2) {
        out.left.push_back(samples[i] / 32768.0);
        out.right.push_back(samples[i + 1] / 32768.0);
    }
    Mix_FreeChunk(chunk);
    return true;
}

double rms(const Decoded& d, size_t from, size_t count)
{
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) {
        sum += (d.left[i] * d.left[i] + d.right[i] * d.right[i]) / 2;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

double db(double amplitude)
{
    return 20 * std::log10(std::max(amplitude, 1e-9));
}

// The RMS of the loudest 0.4 s (of the whole clip when shorter), in dBFS.
double loudness(const Decoded& d)
{
    const size_t window = std::min<size_t>(d.frames(), RATE * 2 / 5);
    double loudest = 0;
    for (size_t from = 0; from + window <= d.frames(); from += RATE / 100) {
        loudest = std::max(loudest, rms(d, from, window));
    }
    return db(loudest);
}

// How sharply the wave bends at sample i of a circle of samples: its second difference.
double bend(const std::vector<double>& s, size_t i)
{
    const size_t n = s.size();
    return std::fabs(s[(i + n - 1) % n] - 2 * s[i] + s[(i + 1) % n]);
}

// True when the join between s[n − 1] and s[0] bends no more sharply than the wave does
// anywhere within 20 ms either side of it: a click is a bend far sharper than its neighbours.
::testing::AssertionResult joinsWithoutAJump(const std::vector<double>& s)
{
    const size_t n = s.size();
    const size_t near = RATE / 50;
    double sharpest = 0;
    for (size_t k = 2; k < near; ++k) {
        sharpest = std::max({sharpest, bend(s, k), bend(s, n - k)});
    }
    const double join = std::max(bend(s, n - 1), bend(s, 0));
    if (join <= sharpest * 1.05 + 1e-4) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the join bends by " << join << ", its neighbours at most by " << sharpest;
}

// True when the level across the join of a circle of samples (its quietest 5 ms there) keeps
// at least a quarter of the level around it (the median 5 ms within 100 ms): a loop whose
// notes and echoes do not run on over its end, or an encoder's padding, drops out there.
::testing::AssertionResult joinsWithoutADropOut(const std::vector<double>& s)
{
    const long n = static_cast<long>(s.size());
    const long window = RATE / 200;
    const auto level = [&](long from) {
        double sum = 0;
        for (long i = from; i < from + window; ++i) {
            const double v = s[static_cast<size_t>((i % n + n) % n)];
            sum += v * v;
        }
        return std::sqrt(sum / static_cast<double>(window));
    };
    double across = 1e9;
    for (long start = -window; start <= 0; start += window / 4) {
        across = std::min(across, level(start));
    }
    std::vector<double> around;
    for (long offset = RATE / 100; offset < RATE / 10; offset += window / 4) {
        around.push_back(level(offset));
        around.push_back(level(-offset - window));
    }
    std::sort(around.begin(), around.end());
    const double typical = around[around.size() / 2];
    if (across >= typical / 4) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the level falls to " << across << " at the join, against " << typical
                                         << " around it";
}

class SoundContentTest : public MixerTest, public ::testing::WithParamInterface<Expected> {};

TEST_P(SoundContentTest, DecodesLastsItsUseIsHeardAndNeverClips)
{
    const Expected& e = GetParam();
    Decoded d;
    ASSERT_TRUE(decode(e.file, d)) << Mix_GetError();
    const double seconds = static_cast<double>(d.frames()) / RATE;
    EXPECT_GE(seconds, e.shortest);
    EXPECT_LE(seconds, e.longest);
    EXPECT_GT(loudness(d), -30.0) << "too quiet to hear";
    double peak = 0;
    for (size_t i = 0; i < d.frames(); ++i) {
        peak = std::max({peak, std::fabs(d.left[i]), std::fabs(d.right[i])});
    }
    EXPECT_LT(db(peak), -0.5) << "reaches full scale: it clips";

    if (e.use == Use::MUSIC) {
        // The player also streams it as music, at the same length.
        Mix_Music* music = Mix_LoadMUS((std::string(HALYARD_RESOURCES) + "/" + e.file).c_str());
        ASSERT_NE(music, nullptr) << Mix_GetError();
        EXPECT_NEAR(Mix_MusicDuration(music), seconds, 0.01);
        Mix_FreeMusic(music);
        // Where the ends meet: no click, and no drop-out (encoder padding would be one).
        std::vector<double> mono(d.frames());
        for (size_t i = 0; i < d.frames(); ++i) {
            mono[i] = (d.left[i] + d.right[i]) / 2;
        }
        EXPECT_TRUE(joinsWithoutAJump(d.left));
        EXPECT_TRUE(joinsWithoutAJump(d.right));
        EXPECT_TRUE(joinsWithoutADropOut(mono));
        return;
    }
    // A clip that plays through starts and ends at rest, so it neither clicks in nor out.
    const double threshold = std::pow(10.0, -40.0 / 20.0);
    EXPECT_LT(std::max(std::fabs(d.left.front()), std::fabs(d.right.front())), threshold) << "starts with a jump";
    EXPECT_LT(db(rms(d, d.frames() - RATE / 200, RATE / 200)), -45.0) << "is cut off while still sounding";
}

class FiringSoundTest : public SoundContentTest {};

TEST_P(FiringSoundTest, StartedAgainEveryCooldownItSoundsAsOne)
{
    const Expected& e = GetParam();
    Decoded d;
    ASSERT_TRUE(decode(e.file, d));
    const auto period = static_cast<size_t>(std::lround(e.period * RATE));
    ASSERT_GT(d.frames(), period);
    // Two copies, the second started one period after the first, as the towers start them.
    Decoded both;
    both.left.assign(period + d.frames(), 0.0);
    both.right.assign(period + d.frames(), 0.0);
    for (size_t i = 0; i < d.frames(); ++i) {
        both.left[i] += d.left[i];
        both.right[i] += d.right[i];
        both.left[period + i] += d.left[i];
        both.right[period + i] += d.right[i];
    }
    // Levels over 0.3 s windows: across the join they stay within the range of the clip's own.
    const size_t window = RATE * 3 / 10;
    const size_t hop = RATE / 100;
    double quietest = 1e9;
    double loudest = 0;
    for (size_t from = window; from + 2 * window <= period; from += hop) {
        quietest = std::min(quietest, rms(both, from, window));
        loudest = std::max(loudest, rms(both, from, window));
    }
    for (size_t from = period - window; from + window <= period + window; from += hop) {
        const double level = rms(both, from, window);
        EXPECT_GT(db(level), db(quietest) - 2.0) << "a gap at " << static_cast<double>(from) / RATE << " s";
        EXPECT_LT(db(level), db(loudest) + 2.0) << "a pile-up at " << static_cast<double>(from) / RATE << " s";
    }
    // And the wave runs on through the join without a jump.
    for (size_t c = 0; c < 2; ++c) {
        const std::vector<double>& s = c == 0 ? both.left : both.right;
        std::vector<double> around(s.begin() + static_cast<long>(period - RATE / 20),
                                   s.begin() + static_cast<long>(period + RATE / 20));
        // Rotate so that the join sits at the circle's seam.
        std::rotate(around.begin(), around.begin() + RATE / 20, around.end());
        EXPECT_TRUE(joinsWithoutAJump(around));
    }
}

using SoundLevelsTest = MixerTest;

TEST_F(SoundLevelsTest, EffectsSitCloseTogetherAndTheMusicBeneathThem)
{
    std::vector<double> effects;
    std::map<std::string, double> music;
    std::map<std::string, double> all;
    for (const Expected& e : EXPECTED) {
        Decoded d;
        ASSERT_TRUE(decode(e.file, d)) << e.file;
        all[e.file] = loudness(d);
        if (e.use == Use::MUSIC) {
            music[e.file] = all[e.file];
        } else {
            effects.push_back(all[e.file]);
        }
    }
    std::sort(effects.begin(), effects.end());
    const double median = effects[effects.size() / 2];
    for (const Expected& e : EXPECTED) {
        if (e.use != Use::MUSIC) {
            EXPECT_NEAR(all[e.file], median, 3.0) << e.file << " stands out from the other effects";
        }
    }
    for (const auto& [file, level] : music) {
        EXPECT_LE(level, median) << file << " is louder than the effects it plays under";
        EXPECT_GE(level, median - 6.0) << file << " is lost under the effects";
    }
}

std::string caseName(const ::testing::TestParamInfo<Expected>& p)
{
    std::string name = p.param.file;
    name = name.substr(name.find('/') + 1);
    for (char& c : name) {
        c = c == '.' ? '_' : c;
    }
    return name;
}

std::vector<Expected> firingSounds()
{
    std::vector<Expected> repeated;
    std::copy_if(std::begin(EXPECTED), std::end(EXPECTED), std::back_inserter(repeated),
                 [](const Expected& e) { return e.use == Use::REPEAT; });
    return repeated;
}

INSTANTIATE_TEST_SUITE_P(EverySound, SoundContentTest, ::testing::ValuesIn(EXPECTED), caseName);
INSTANTIATE_TEST_SUITE_P(TowerFire, FiringSoundTest, ::testing::ValuesIn(firingSounds()), caseName);

}  // namespace
