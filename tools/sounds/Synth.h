// The synthesiser: renders a score into samples at 44.1 kHz, then brings it to its loudness.
// Each note is rendered on its own (oscillators, noise, filter, envelopes) from its own seed,
// so the same score gives the same samples. A MUSIC loop is rendered round a circle: notes,
// echoes and reverb that run past the end continue at the start, so the last sample leads into
// the first. A REPEAT clip holds one period of notes and their ring-out, so copies started
// every period add up to the endless sound; it and a NONE clip end in silence.
//
// Levels: the loudness is the RMS of the loudest 0.4 s (of the whole clip when shorter); the
// mix is scaled to the score's level and a look-ahead limiter keeps every peak at or below
// PEAK_CEILING, so no sample clips (the MP3 coder's own overshoot stays below full scale).
#pragma once

#include <vector>

#include "SoundSource.h"

namespace halyard::tools {

class Synth {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr double PEAK_CEILING = 0.85;    // about −1.4 dBFS
    static constexpr double LOUDNESS_WINDOW = 0.4;  // seconds

    struct Output {
        int channels = 1;
        std::vector<float> samples;  // interleaved, −1 … 1
        double loudness = 0.0;       // dBFS, as defined above
        double peak = 0.0;           // dBFS
        size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    };

    static Output render(const SoundScore& score);

    // Loudness in dBFS of interleaved samples (−inf for silence).
    static double loudness(const std::vector<float>& samples, int channels);
    static double peak(const std::vector<float>& samples);
};

}  // namespace halyard::tools
