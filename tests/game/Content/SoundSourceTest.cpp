// The sound tool: a score's notes land where its patterns and tracks put them; the synthesiser
// plays them at their pitch and brings every sound to its level with no peak over the ceiling;
// a music loop wraps round and a repeating clip holds its ring-out; the same score gives the
// same samples; mistakes are reported with file and line.
#include <cmath>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundSource.h"
#include "Synth.h"
#include "TempDir.h"
#include "WavFile.h"

using halyard::tools::SoundNote;
using halyard::tools::SoundScore;
using halyard::tools::SoundSource;
using halyard::tools::Synth;

namespace {

// A double, so that products such as 1.2 * RATE are worked out in floating point before they are
// cut to a sample index.
constexpr double RATE = Synth::SAMPLE_RATE;

// Writes the text to Test.txt in the given directory and reads it back through the real loader.
// Messages are added to what the string already holds, one per line. A caller that passes no
// string is not told of mistakes and has to notice them in the notes it gets.
SoundSource load(const std::string& text, keel::test::TempDir& dir, std::string* errors = nullptr)
{
    const std::string path = dir.write("Test.txt", text);
    SoundSource source;
    source.load(path);
    if (errors != nullptr) {
        for (const std::string& e : source.errors()) {
            *errors += e + "\n";
        }
    }
    return source;
}

TEST(SoundSourceTest, NotesNamesAndFrequencies)
{
    struct Case {
        const char* text;
        double hz;  // 0: not a pitch
    };
    // Sharps and flats of the same key must agree, as C#4 and Db4 do. C4 lies nine semitones below
    // A4: 440 × 2^(−9/12) = 261.6256. The rejected texts cover an unknown letter, a missing
    // octave, an octave with two digits, a swapped order, a zero frequency and a unit without a
    // number.
    const Case cases[] = {{"A4", 440.0},     {"A3", 220.0},     {"C4", 261.6256}, {"C#4", 277.1826}, {"Db4", 277.1826},
                          {"Bb2", 116.5409}, {"G#3", 207.6523}, {"110hz", 110.0}, {"H4", 0},         {"A", 0},
                          {"A44", 0},        {"4A", 0},         {"0hz", 0},       {"hz", 0}};
    for (const Case& c : cases) {
        double hz = 0;
        // The return value alone says whether the text is a pitch; the frequency is looked at only
        // when one is expected.
        EXPECT_EQ(SoundSource::parsePitch(c.text, hz), c.hz > 0) << c.text;
        if (c.hz > 0) {
            EXPECT_NEAR(hz, c.hz, 0.001) << c.text;
        }
    }
}

TEST(SoundSourceTest, PatternsAndTracksPlaceTheirNotes)
{
    keel::test::TempDir dir;
    std::string errors;
    // 120 beats a minute, 2 steps a beat, 2 beats a bar: a step is 0.25 s, a bar 1 s.
    const SoundSource source = load(
        "out: Audio/Test.wav\n"
        "tempo: 120\ngrid: 2\nbar: 2   # comment\n"
        "length: 4 bars\n"
        "voice bass: saw, pitch C3\n"
        "voice kit: noise\n"
        "pattern riff bass: A2 - C3+E3 .\n"  // A2 held two steps, then a chord
        "pattern hit kit: x . X o\n"
        "track: riff . riff+12 %\n"  // bar 1, rest, an octave up twice
        "track: hit hit hit hit\n"
        "note: bass 3.5 G#2 0.1 0.3\n",
        dir, &errors);
    // Stops here on any message, since the notes of a score that was read only in part would fail
    // below in misleading ways.
    ASSERT_EQ(errors, "");
    const SoundScore& score = source.score();
    EXPECT_DOUBLE_EQ(score.length, 4.0);
    struct Want {
        int voice;
        double start;
        double length;
        double hz;
        double velocity;
    };
    // The riff gives A2 for two steps (0 to 0.5 s), then C3 and E3 together for one step at 0.5 s,
    // then a rest. The track leaves bar 2 empty, plays the riff an octave up at 2 s (110 Hz
    // becomes 220) and, through "%", once more with the same shift at 3 s.
    const Want bass[] = {{0, 0.0, 0.5, 110.0, 0.8}, {0, 0.5, 0.25, 130.81, 0.8}, {0, 0.5, 0.25, 164.81, 0.8},
                         {0, 2.0, 0.5, 220.0, 0.8}, {0, 2.5, 0.25, 261.63, 0.8}, {0, 2.5, 0.25, 329.63, 0.8},
                         {0, 3.0, 0.5, 220.0, 0.8}, {0, 3.5, 0.25, 261.63, 0.8}, {0, 3.5, 0.25, 329.63, 0.8}};
    // Voices are numbered in the order they are defined, so the bass is 0 and the kit 1. The
    // checks below go by position and therefore depend on the order of the notes in the score.
    std::vector<SoundNote> played;
    for (const SoundNote& n : score.notes) {
        if (n.voice == 0) {
            played.push_back(n);
        }
    }
    // The one extra is the note from the "note:" line, expected after those of the track.
    ASSERT_EQ(played.size(), std::size(bass) + 1);
    for (size_t i = 0; i < std::size(bass); ++i) {
        EXPECT_DOUBLE_EQ(played[i].start, bass[i].start) << i;
        EXPECT_DOUBLE_EQ(played[i].length, bass[i].length) << i;
        EXPECT_NEAR(played[i].frequency, bass[i].hz, 0.01) << i;
    }
    // The 3.5 in the "note:" line is in seconds even though the score has a tempo; as beats it
    // would be 1.75 s.
    EXPECT_DOUBLE_EQ(played.back().start, 3.5);
    EXPECT_NEAR(played.back().frequency, 103.83, 0.01);
    EXPECT_DOUBLE_EQ(played.back().velocity, 0.3);
    // The kit: x, X and o at steps 1, 3, 4 of every bar, at the voice's pitch, with their weights.
    std::vector<double> velocities;
    // Looks at the first bar only. The "." step gives no note at all, so three are left, and as
    // the kit sets no pitch its hits get C4.
    for (const SoundNote& n : score.notes) {
        if (n.voice == 1 && n.start < 1.0) {
            velocities.push_back(n.velocity);
            EXPECT_NEAR(n.frequency, 261.63, 0.01);
        }
    }
    EXPECT_EQ(velocities, (std::vector<double>{0.8, 1.0, 0.45}));
}

TEST(SoundSourceTest, ScatteredHitsAreTheSameOnEveryReading)
{
    keel::test::TempDir dir;
    const std::string text = "out: Audio/Test.wav\nlength: 2 s\nvoice zap: noise\nscatter: zap 20 0.5 1.5 x 0.01 0.9\n";
    // The text asks for 20 hits between 0.5 and 1.5 s. Both readings must place them alike, or the
    // generated sound would change from one build to the next.
    const SoundSource first = load(text, dir);
    const SoundSource second = load(text, dir);
    ASSERT_EQ(first.score().notes.size(), 20U);
    for (size_t i = 0; i < 20; ++i) {
        const SoundNote& n = first.score().notes[i];
        EXPECT_GE(n.start, 0.5);
        EXPECT_LT(n.start, 1.5);
        // The 0.9 in the score is an upper limit: a hit may be softer.
        EXPECT_LE(n.velocity, 0.9);
        EXPECT_DOUBLE_EQ(n.start, second.score().notes[i].start);
    }
}

// A sine at A4 for half a second in the middle of a second.
SoundScore sine(SoundScore::Loop loop, double level)
{
    // Builds the score directly, without the parser, so the synthesiser's tests do not depend on
    // the text format.
    SoundScore score;
    score.out = "Audio/Test.wav";
    score.length = 1.0;
    score.tail = 0.2;
    score.loop = loop;
    score.level = level;
    halyard::tools::SoundVoice voice;
    voice.release = 0.05;
    score.voices.push_back(voice);
    // The note sounds from 0.25 to 0.75 s and its release ends at 0.8 s, which leaves silence at
    // both ends of the one-second sound. Tests that need other times replace this note.
    score.notes.push_back({0, 0.25, 0.5, 440.0, 0.8, 7});
    return score;
}

TEST(SynthTest, PlaysAtPitchAndAtItsLevelWithinTheCeiling)
{
    // The first two levels are meant to be reached exactly; the last is too high for a sine and
    // brings in the limiter.
    for (const double level : {-30.0, -18.0, -1.0}) {
        const Synth::Output out = Synth::render(sine(SoundScore::Loop::NONE, level));
        // A sound that does not loop lasts its length and its tail: 1.0 + 0.2 s.
        ASSERT_EQ(out.frames(), static_cast<size_t>(1.2 * RATE));
        // 440 cycles a second cross zero upwards 242 times in the note's half second and its
        // 0.05 s release.
        int crossings = 0;
        // Only a step from below zero to zero or above counts, so the silent stretches, where both
        // samples are zero, add nothing.
        for (size_t i = 1; i < out.frames(); ++i) {
            crossings += out.samples[i - 1] < 0 && out.samples[i] >= 0 ? 1 : 0;
        }
        EXPECT_NEAR(crossings, 242, 2) << level;
        // A sine's RMS is 3 dB below its peak: at −1 dB the peak would be +2, so the limiter holds
        // it at the ceiling and the loudness falls short by what it took.
        EXPECT_LE(out.peak, 20 * std::log10(Synth::PEAK_CEILING) + 1e-6) << level;
        // A sine's peak is worked out as its level plus 3 dB: −27 for −30 and −15 for −18.
        // Comparing with the ceiling itself, instead of listing the levels, keeps each case in the
        // right branch if the ceiling is changed.
        if (level + 3.0 < 20 * std::log10(Synth::PEAK_CEILING)) {
            EXPECT_NEAR(out.loudness, level, 0.05) << level;
        } else {
            EXPECT_LT(out.loudness, level);
        }
        // Exactly zero, not nearly: before the first note nothing may be added, not even a small
        // offset.
        EXPECT_EQ(out.samples.front(), 0.0F);
        EXPECT_EQ(out.samples.back(), 0.0F) << "a clip ends in silence";
    }
}

TEST(SynthTest, AMusicLoopWrapsWhatRunsPastItsEnd)
{
    SoundScore score = sine(SoundScore::Loop::MUSIC, -18);
    score.notes[0].start = 0.8;  // plays to 1.3 s and releases: the last 0.35 s wrap to the start
    const Synth::Output looped = Synth::render(score);
    // A music loop has no tail: the 0.2 s set in the score is not added, as it would be a gap on
    // each pass.
    ASSERT_EQ(looped.frames(), static_cast<size_t>(RATE));
    // Two samples are added because one alone might fall where the wave crosses zero. At 44.1 kHz
    // a cycle of 440 Hz is about 100 samples, so 25 further on is a quarter of a cycle, where the
    // wave is near its peak.
    EXPECT_GT(std::fabs(looped.samples[static_cast<size_t>(0.1 * RATE)]) +
                  std::fabs(looped.samples[static_cast<size_t>(0.1 * RATE) + 25]),
              0.05F)
        << "the note goes on at the start";
    // The wrapped part ends at 0.35 s and the note starts again at 0.8 s, so nothing sounds
    // between them.
    EXPECT_EQ(looped.samples[static_cast<size_t>(0.5 * RATE)], 0.0F) << "and is over before the middle";
    // The wave runs through the join as anywhere else: its step there is a sine's step.
    const double step = std::fabs(looped.samples.front() - looped.samples.back());
    // A sine of amplitude A moves by at most 2π × 440 / RATE × A from one sample to the next. The
    // ceiling stands in for A as the largest it can be, and 1.01 leaves room for rounding.
    EXPECT_LT(step, 2 * M_PI * 440 / RATE * Synth::PEAK_CEILING * 1.01);
}

TEST(SynthTest, EchoAndReverbOfALoopComeRoundToItsStart)
{
    SoundScore score = sine(SoundScore::Loop::MUSIC, -18);
    // The voice reaches the echo and the reverb through its send.
    score.voices[0].send = 0.5;
    score.echoTime = 0.3;
    score.echoFeedback = 0.5;
    score.echoMix = 0.5;
    score.reverbMix = 0.3;
    // With its release the dry note lasts from 0.4 to 0.65 s, so whatever sounds between 0.2 and
    // 0.3 s has to come from the effects of the pass before.
    score.notes[0] = {0, 0.4, 0.2, 440.0, 0.8, 7};
    const Synth::Output out = Synth::render(score);
    // Echoes at 0.9, 1.2 (= 0.2), ... and the room keep the start sounding though no note starts there.
    double early = 0;
    // Takes the largest value in the window, because a single sample could be near zero while the
    // echo still sounds.
    for (size_t i = static_cast<size_t>(0.2 * RATE); i < static_cast<size_t>(0.3 * RATE); ++i) {
        early = std::max(early, static_cast<double>(std::fabs(out.samples[i])));
    }
    EXPECT_GT(early, 0.01);
}

TEST(SynthTest, ARepeatingClipIsOnePeriodAndItsRingOut)
{
    SoundScore score = sine(SoundScore::Loop::REPEAT, -18);
    score.notes[0] = {0, 0.6, 0.35, 440.0, 0.8, 7};  // ends at 0.95 s, releases for 0.05 s
    const Synth::Output out = Synth::render(score);
    // Unlike a music loop, a repeating clip keeps its 0.2 s tail after the period, so the ring-out
    // can overlap the next start.
    ASSERT_EQ(out.frames(), static_cast<size_t>(1.2 * RATE));
    // 0.97 s lies inside the release, which runs from 0.95 to 1.0 s.
    EXPECT_NE(out.samples[static_cast<size_t>(0.97 * RATE)], 0.0F) << "the release runs past the period";
    EXPECT_EQ(out.samples[static_cast<size_t>(0.1 * RATE)], 0.0F) << "and does not wrap to the start";
}

TEST(SynthTest, TheSameScoreGivesTheSameBytesWhereverItLies)
{
    keel::test::TempDir here;
    keel::test::TempDir there;
    // Every part that could vary by chance is used: noise, the voice's "vary" and scattered hits.
    // The two directories differ, so the path must not influence the result either.
    const std::string text =
        "out: Audio/Test.wav\nlength: 1 s\nreverb: 0.3\n"
        "voice hiss: noise, bandpass 2000 0.5, sweep 400 0.3, vary 50 0.2, send 0.5\n"
        "scatter: hiss 12 0 0.9 x 0.05\n";
    const Synth::Output first = Synth::render(load(text, here).score());
    const Synth::Output second = Synth::render(load(text, there).score());
    // The text asks for 1 s and names no tail; the other 0.3 s is the tail it gets without one.
    ASSERT_EQ(first.frames(), static_cast<size_t>(1.3 * RATE));
    // Compares the encoded files byte for byte, with no tolerance, as the smallest rounding
    // difference would change the generated file.
    EXPECT_EQ(halyard::tools::WavFile::encode(first.samples, 1, Synth::SAMPLE_RATE),
              halyard::tools::WavFile::encode(second.samples, 1, Synth::SAMPLE_RATE));
}

struct Mistake {
    // Also becomes the test's name, so it may hold only letters, digits and underscores, and no
    // two cases may share one.
    const char* name;
    const char* text;
    // Begins with the line number, since the test puts the path and a colon in front of it.
    const char* expected;
};

void PrintTo(const Mistake& m, std::ostream* os)
{
    *os << m.name;
}

class SoundSourceMistakeTest : public ::testing::TestWithParam<Mistake> {};

TEST_P(SoundSourceMistakeTest, IsReportedWithFileAndLine)
{
    keel::test::TempDir dir;
    std::string errors;
    const SoundSource source = load(GetParam().text, dir, &errors);
    EXPECT_FALSE(source.errors().empty());
    // The path is joined without a separator, so the directory's path has to end in one. Other
    // messages may stand beside the expected one: a single mistake can lead to more.
    EXPECT_NE(errors.find(dir.path() + "Test.txt:" + GetParam().expected), std::string::npos) << errors;
}

#define HEAD "out: Audio/Test.wav\nlength: 1 bar\nvoice v: sine\n"  // lines 1-3

INSTANTIATE_TEST_SUITE_P(
    Scores, SoundSourceMistakeTest,
    ::testing::Values(
        Mistake{"no_colon", HEAD "note v 0 A4 0.1\n", "4: expected \"key: value\""},
        Mistake{"unknown_key", HEAD "volume: 3\n", "4: unknown key \"volume\""},
        Mistake{"out_elsewhere", "out: Music/Test.ogg\nlength: 1 s\n", "1: out is \"Audio/<name>.wav\""},
        Mistake{"out_climbs", "out: Audio/../x.wav\nlength: 1 s\n", "1: out is \"Audio/<name>.wav\""},
        Mistake{"no_out", "length: 1 s\nvoice v: sine\nnote: v 0 A4 0.1\n", "1: \"out\" is missing"},
        Mistake{"no_length", "out: Audio/Test.wav\nvoice v: sine\nnote: v 0 A4 0.1\n", "1: \"length\" is missing"},
        Mistake{"length_unit", "out: Audio/Test.wav\nlength: 3 minutes\n", "2: length is \"<n> s\""},
        Mistake{"too_long", "out: Audio/Test.wav\nlength: 500 s\n", "2: a sound is at most 120 s long"},
        Mistake{"no_notes", HEAD, "1: the sound has no notes"},
        Mistake{"unknown_setting", HEAD "voice w: sine, shimmer 3\n", "4: unknown voice setting \"shimmer\""},
        Mistake{"setting_count", HEAD "voice w: env 0.1 0.2\n", "4: \"env\" takes 4 number(s)"},
        Mistake{"setting_range", HEAD "voice w: pan 3\n", "4: \"pan\" needs numbers from -1 to 1, not \"3\""},
        Mistake{"sweep_alone", HEAD "voice w: sweep 400 0.2\n", "4: \"sweep\" follows its filter"},
        Mistake{"voice_twice", HEAD "voice v: saw\n", "4: voice \"v\" is defined twice"},
        Mistake{"unknown_voice", HEAD "note: w 0 A4 0.1\n", "4: no voice \"w\""},
        Mistake{"bad_pitch", HEAD "note: v 0 H4 0.1\n", "4: \"H4\" is not a note"},
        Mistake{"note_past_end", HEAD "note: v 2.5 A4 0.1\n", "2: a note starts at 2.5"},
        Mistake{"short_bar", HEAD "pattern p v: A4 . . | . . . . . . . . . . . . . . . .\n",
                "4: bar 1 has 3 steps; a bar has 16"},
        Mistake{"part_bar", HEAD "pattern p v: A4 . .\n", "4: a pattern is whole bars of 16 steps, not 3"},
        Mistake{"hold_nothing", HEAD "pattern p v: - . . . . . . . . . . . . . . .\n",
                "4: \"-\" holds a note, but step 1 has none"},
        Mistake{"bad_step", HEAD "pattern p v: A4 Q . . . . . . . . . . . . . .\n", "4: step 2: \"Q\" is not a note"},
        Mistake{"unknown_pattern", HEAD "track: chorus\n", "4: no pattern \"chorus\""},
        Mistake{"bad_shift", HEAD "pattern p v: A4 . . . . . . . . . . . . . . .\ntrack: p+1.5\n",
                "5: \"p+1.5\": a pattern moves by whole semitones"},
        Mistake{"track_length", HEAD "pattern p v: A4 . . . . . . . . . . . . . . .\ntrack: p p\n",
                "5: the track lasts 2 bars; the length is 1 bars"},
        Mistake{"repeat_nothing", HEAD "track: %\n", "4: \"%\" repeats the pattern before it"},
        Mistake{"tempo_late", HEAD "pattern p v: A4 . . . . . . . . . . . . . . .\ntempo: 90\n",
                "5: tempo must come before the patterns and notes"},
        Mistake{"scatter_span", HEAD "scatter: v 3 0.5 0.2 A4 0.1\n", "4: scatter needs a whole count"},
        Mistake{"echo_words", HEAD "echo: long 0.3 0.2\n", "4: echo is"}),
    [](const ::testing::TestParamInfo<Mistake>& p) { return std::string(p.param.name); });

}  // namespace
