// A sound as the sound designer writes it (content/sounds/<Name>.txt): the file it becomes,
// its voices (how each instrument makes its tone) and every note in time, read from a small
// line-based score whose grammar is in content/sounds/README.md. Reading checks everything
// the synthesiser relies on; a mistake is reported as "file:line: reason" and the source is
// not used. Random choices of the score (scattered hits) come from a generator seeded by the
// line, so the same text gives the same notes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halyard::tools {

struct SoundVoice {
    enum class Wave { SINE, TRIANGLE, SAW, SQUARE, PULSE, NOISE, FM };
    enum class Filter { NONE, LOWPASS, HIGHPASS, BANDPASS };

    std::string name;
    Wave wave = Wave::SINE;
    double pulseWidth = 0.5;
    double fmRatio = 1.0;  // modulator frequency / note frequency
    double fmIndex = 0.0;  // modulation depth at full envelope
    // Envelope: attack, decay (time to fall most of the way to sustain), sustain level,
    // release after the note ends. A voice with sustain 0 is percussive: it rings its decay out
    // whatever the note's length.
    double attack = 0.005;
    double decay = 0.2;
    double sustain = 1.0;
    double release = 0.05;
    Filter filter = Filter::NONE;
    double cutoff = 0.0;  // Hz, or a multiple of the note's frequency when cutoffTracks
    bool cutoffTracks = false;
    double resonance = 0.0;    // 0 … 0.95
    double sweepFrom = 0.0;    // the cutoff at the note's start (same unit), 0: no sweep
    double sweepTime = 0.0;    // seconds to glide to the cutoff
    double drop = 0.0;         // semitones above the note at its start (negative: below)
    double dropTime = 0.0;     // seconds to reach the note
    double vibratoRate = 0.0;  // Hz
    double vibratoCents = 0.0;
    double detuneCents = 0.0;   // a second oscillator this far above the first
    double sub = 0.0;           // level of a sine an octave below
    double noise = 0.0;         // level of white noise mixed in
    double drive = 0.0;         // soft saturation amount
    double tremoloRate = 0.0;   // Hz
    double tremoloDepth = 0.0;  // 0 … 1
    double gain = 1.0;
    double pan = 0.0;            // −1 left … +1 right
    double varyCents = 0.0;      // each note's own random detune, up to ± this
    double varyGain = 0.0;       // each note's own random level change, up to ± this fraction
    double send = 0.0;           // share sent through the echo and the reverb
    double pitch = 261.6255653;  // Hz, for hits that name no pitch (x, X, o)
};

struct SoundNote {
    int voice = 0;
    double start = 0.0;      // seconds
    double length = 0.0;     // seconds until release
    double frequency = 0.0;  // Hz
    double velocity = 0.8;   // 0 … 1
    uint32_t seed = 1;       // the note's own noise and variation
};

struct SoundScore {
    enum class Loop {
        NONE,    // plays once: the length, then the tail for the last notes to ring out
        MUSIC,   // loops end to start: notes and echoes that run past the end wrap to the start
        REPEAT,  // played again every `length` seconds: the clip is one period and its ring-out
    };

    std::string out;  // "Audio/BackgroundMusic.mp3"
    int channels = 1;
    double level = -18.0;  // dBFS: RMS of the loudest 0.4 s after normalising
    double length = 0.0;   // seconds
    double tail = 0.3;     // seconds kept after the length (NONE and REPEAT)
    Loop loop = Loop::NONE;
    double reverbMix = 0.0;
    double reverbSize = 0.7;
    double echoTime = 0.0;
    double echoFeedback = 0.0;
    double echoMix = 0.0;
    std::vector<SoundVoice> voices;
    std::vector<SoundNote> notes;
};

class SoundSource {
public:
    static constexpr double MAX_LENGTH = 120.0;  // seconds

    // Reads one source. False when it has a mistake (see errors()).
    bool load(const std::string& path);
    const SoundScore& score() const { return score_; }
    const std::vector<std::string>& errors() const { return errors_; }

    // Frequency of a note name ("A4" = 440, "C#3", "Bb2") or of "<number>hz"; false when the
    // text is neither.
    static bool parsePitch(const std::string& text, double& hz);

private:
    struct Line {
        int number = 0;
        std::string text;
    };
    struct Pattern {
        int voice = 0;
        int steps = 0;
        // Per step: notes starting there (frequency, velocity, length in steps).
        struct Hit {
            int step = 0;
            double frequency = 0.0;
            double velocity = 0.0;
            int steps = 1;
        };
        std::vector<Hit> hits;
    };

    void error(const Line& line, const std::string& message);
    bool parseVoice(const Line& line, const std::string& name, const std::string& params);
    bool parsePattern(const Line& line, const std::string& head, const std::string& body);
    bool parseTrack(const Line& line, const std::string& body);
    bool parseNote(const Line& line, const std::vector<std::string>& words, bool scatter);
    int findVoice(const std::string& name) const;
    double stepSeconds() const { return 60.0 / tempo_ / grid_; }

    std::string path_;
    std::string name_;  // the file's name, which seeds its random choices
    SoundScore score_;
    std::vector<std::string> errors_;
    double tempo_ = 120.0;
    int grid_ = 4;  // steps a beat
    int bar_ = 4;   // beats a bar
    std::vector<std::pair<std::string, Pattern>> patterns_;
    std::vector<std::pair<int, int>> trackBars_;  // (line, bars) of each track line
};

}  // namespace halyard::tools
