/*
 * Turns a score into finished samples by mixing into buses. Synth::render gives each channel a dry
 * bus and all channels together one mono wet bus, and renderNote adds every note into them, split
 * by its voice's send. The wet bus runs through the echo and one Reverb per channel and is folded
 * back into the dry buses, which are then scaled to the score's level, limited, faded if the clip
 * does not loop, and interleaved. The order matters: the gain is worked out from the complete mix,
 * and the limiter has to see the peaks which that gain raises.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>

#include "../common/SourceText.h"

namespace halyard::tools {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RATE = Synth::SAMPLE_RATE;
// Below this an envelope counts as silent: a percussive note ends there.
constexpr double SILENT = 0.001;
// Shortest attack and the fade at the end of a clip: a jump from or to silence clicks.
constexpr double MIN_ATTACK = 0.002;
constexpr double END_FADE = 0.01;

// White noise in [-1, 1) from a note's own seed.
class Noise {
public:
    explicit Noise(uint32_t seed) : generator_(seed) {}
    double next() { return generator_.unit() * 2.0 - 1.0; }

private:
    Xorshift32 generator_;
};

// The correction that takes the corner off a jump of a naive waveform (polyBLEP).
double blep(double phase, double step)
{
    // Both arguments are in cycles: phase lies in [0, 1) and step is its advance per sample. Only
    // samples within one step of the wrap are corrected. The result is −1 right after the wrap and
    // nears 1 right before it, so a saw falling from 1 to −1 subtracts it and both sides meet at
    // 0. A jump upwards adds it instead.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A state-variable filter in its trapezoidal form: stable while its cutoff moves.
class Filter {
public:
    void set(double cutoff, double resonance)
    {
        // The range is 20 Hz to 19845 Hz, which stays short of the 22050 Hz where the tangent
        // below runs off to infinity.
        const double fc = std::clamp(cutoff, 20.0, RATE * 0.45);
        g_ = std::tan(PI * fc / RATE);
        // Damping: 2 at resonance 0, and 0.1 at 0.95. At resonance 1 it would be 0 and the filter
        // would ring on without end.
        k_ = 2.0 - 2.0 * resonance;
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
        a2_ = g_ * a1_;
        a3_ = g_ * a2_;
    }
    double process(double x, SoundVoice::Filter kind)
    {
        // ic1_ and ic2_ are the filter's memory. set() leaves them alone, so the cutoff can move
        // during a note without restarting the filter, but it has to run before the first sample
        // because the coefficients start at 0.
        const double v3 = x - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        switch (kind) {
        case SoundVoice::Filter::LOWPASS:
            return v2;
        case SoundVoice::Filter::HIGHPASS:
            return x - k_ * v1 - v2;
        case SoundVoice::Filter::BANDPASS:
            return k_ * v1;  // unity gain at the centre
        case SoundVoice::Filter::NONE:
            break;
        }
        return x;
    }

private:
    double g_ = 0, k_ = 2, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// The amplitude envelope at time t of a note held for `held` seconds.
double envelope(const SoundVoice& v, double attack, double t, double held)
{
    // The level while the note is held: a straight rise to 1, then an exponential fall towards
    // sustain. exp(−3) is about 0.05, so one decay time after the attack a voice with sustain 0.5
    // stands at about 0.525.
    const auto before = [&](double time) {
        if (time < attack) {
            return time / attack;
        }
        return v.sustain + (1.0 - v.sustain) * std::exp(-3.0 * (time - attack) / v.decay);
    };
    if (v.sustain <= 0.0 || t < held) {
        return before(t);
    }
    // The release starts from the level reached at `held`, not from sustain, so a note let go
    // during its attack or decay fades without a step.
    return before(held) * std::max(0.0, 1.0 - (t - held) / v.release);
}

// Renders one note and adds it into the buses, from sample `start` on; a circular bus wraps.
void renderNote(const SoundVoice& v, const SoundNote& note, std::vector<std::vector<float>>& dry,
                std::vector<float>& wet, bool circular)
{
    const size_t size = dry[0].size();
    const double attack = std::max(v.attack, MIN_ATTACK);
    const bool percussive = v.sustain <= 0.0;
    // A percussive note rings until its decay is silent; a held one until its release ends.
    const double duration =
        percussive ? attack + v.decay * std::log(1.0 / SILENT) / 3.0 : std::max(note.length, attack) + v.release;
    // For a percussive note ln(1000) / 3 is about 2.3, so a decay of 0.2 s rings for 0.46 s after
    // the attack.
    const auto frames = static_cast<size_t>(std::ceil(duration * RATE));
    Noise noise(note.seed);
    // A second generator, so that variation and noise do not draw from one sequence. Detune is
    // drawn first and level second, each even when its range is 0, so changing varyCents leaves a
    // note's level as it was.
    Noise chance(note.seed * 2654435761U + 1U);
    const double detune = std::pow(2.0, chance.next() * v.varyCents / 1200.0);
    const double level = v.gain * note.velocity * (1.0 + chance.next() * v.varyGain);
    // Equal-power panning, scaled so that the centre gives 1 on both sides; hard left gives about
    // 1.41 and 0.
    const double left = std::cos((v.pan + 1.0) * PI / 4.0) * std::sqrt(2.0);
    const double right = std::sin((v.pan + 1.0) * PI / 4.0) * std::sqrt(2.0);
    const bool stereo = dry.size() == 2;
    double phase = 0, phase2 = 0, phaseSub = 0, phaseMod = 0;
    Filter filter;
    const size_t startFrame = static_cast<size_t>(std::llround(note.start * RATE));
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / RATE;
        if (!circular && startFrame + i >= size) {
            break;
        }
        double f = note.frequency * detune;
        // At t = 0 the whole drop applies, and after dropTime about 5% of it is left: a drop of 12
        // starts an octave up and is then 0.6 semitones away.
        if (v.drop != 0.0) {
            f *= std::pow(2.0, v.drop / 12.0 * std::exp(-3.0 * t / v.dropTime));
        }
        if (v.vibratoCents > 0.0) {
            f *= std::pow(2.0, v.vibratoCents / 1200.0 * std::sin(2.0 * PI * v.vibratoRate * t));
        }
        // Cycles per sample, capped at half the sample rate, the highest frequency the samples can
        // hold.
        const double step = std::min(f / RATE, 0.5);
        const double env = envelope(v, attack, t, note.length);
        double osc = 0;
        switch (v.wave) {
        case SoundVoice::Wave::SINE:
            osc = std::sin(2.0 * PI * phase);
            break;
        case SoundVoice::Wave::TRIANGLE:
            // Rises from −1 at phase 0 to 1 at 0.5 and falls back. There is no jump, so no blep is
            // needed.
            osc = 1.0 - 4.0 * std::fabs(phase - 0.5);
            break;
        case SoundVoice::Wave::SAW:
            osc = 2.0 * phase - 1.0 - blep(phase, step);
            break;
        case SoundVoice::Wave::SQUARE:
        case SoundVoice::Wave::PULSE: {
            const double width = v.wave == SoundVoice::Wave::SQUARE ? 0.5 : v.pulseWidth;
            // The rise at phase 0 adds its correction and the fall at `width` subtracts one. The
            // fmod moves the fall to 0: with width 0.25, phase 0.25 becomes 0 and phase 0.2
            // becomes 0.95.
            osc = (phase < width ? 1.0 : -1.0) + blep(phase, step) - blep(std::fmod(phase + 1.0 - width, 1.0), step);
            break;
        }
        case SoundVoice::Wave::NOISE:
            osc = noise.next();
            break;
        case SoundVoice::Wave::FM:
            // The modulation depth follows the envelope, so the overtones fade faster than the
            // note itself.
            osc = std::sin(2.0 * PI * phase + v.fmIndex * env * std::sin(2.0 * PI * phaseMod));
            break;
        }
        if (v.detuneCents != 0.0) {
            const double step2 = step * std::pow(2.0, v.detuneCents / 1200.0);
            double second = 0;
            // Only a saw is doubled by its own shape; the other waves, noise included, get a sine.
            // Halving the sum keeps the pair at the level of one oscillator.
            if (v.wave == SoundVoice::Wave::SAW) {
                second = 2.0 * phase2 - 1.0 - blep(phase2, step2);
            } else {
                second = std::sin(2.0 * PI * phase2);
            }
            osc = 0.5 * (osc + second);
            phase2 += step2;
            phase2 -= std::floor(phase2);
        }
        if (v.sub > 0.0) {
            osc += v.sub * std::sin(2.0 * PI * phaseSub);
            // The sub needs its own phase: half of the wrapped main phase would only ever play the
            // first half of the sine.
            phaseSub += step / 2.0;
            phaseSub -= std::floor(phaseSub);
        }
        if (v.noise > 0.0) {
            osc += v.noise * noise.next();
        }
        if (v.filter != SoundVoice::Filter::NONE) {
            // Coefficients every 16 samples: a moving cutoff needs no more.
            if (i % 16 == 0) {
                // f already holds detune, drop and vibrato here, so a tracking cutoff moves with
                // the pitch as it sounds.
                double cutoff = v.cutoffTracks ? v.cutoff * f : v.cutoff;
                if (v.sweepFrom > 0.0) {
                    const double from = v.cutoffTracks ? v.sweepFrom * f : v.sweepFrom;
                    // Glides by ratio rather than by Hz, starting exactly at `from`. From 4000 Hz
                    // to 1000 Hz, the cutoff is at about 1071 Hz after sweepTime.
                    cutoff *= std::pow(from / cutoff, std::exp(-3.0 * t / v.sweepTime));
                }
                filter.set(cutoff, v.resonance);
            }
            osc = filter.process(osc, v.filter);
        }
        if (v.drive > 0.0) {
            // Dividing by tanh(drive) maps an input of ±1 back to ±1. This comes before the
            // envelope, so the amount of saturation does not change with the note's level.
            osc = std::tanh(v.drive * osc) / std::tanh(v.drive);
        }
        double amplitude = env * level;
        if (v.tremoloDepth > 0.0) {
            // Starts at full level and only ever dips: a depth of 0.4 swings between 1 and 0.6.
            amplitude *= 1.0 - v.tremoloDepth * (0.5 - 0.5 * std::cos(2.0 * PI * v.tremoloRate * t));
        }
        // The decay is still at SILENT when the note is cut off; this takes it the rest of the way
        // to 0. Held notes get there through their release.
        if (percussive && t > duration - END_FADE) {
            amplitude *= std::max(0.0, (duration - t) / END_FADE);
        }
        const double out = osc * amplitude;
        const size_t at = (startFrame + i) % size;
        // Pan applies to the dry share alone, as the wet bus is mono.
        if (stereo) {
            dry[0][at] += static_cast<float>(out * left * (1.0 - v.send));
            dry[1][at] += static_cast<float>(out * right * (1.0 - v.send));
        } else {
            dry[0][at] += static_cast<float>(out * (1.0 - v.send));
        }
        wet[at] += static_cast<float>(out * v.send);
        phase += step;
        phase -= std::floor(phase);
        // The modulator keeps its own phase, because multiplying the wrapped main phase by a ratio
        // such as 1.5 would jump at each wrap.
        phaseMod += step * v.fmRatio;
        phaseMod -= std::floor(phaseMod);
    }
}

// A small room: parallel damped combs into series all-passes, per channel with spread lengths.
class Reverb {
public:
    Reverb(double size, int spread)
    {
        // Lengths in samples, about 25 to 37 ms for the combs. They differ so that the repeats do
        // not fall together.
        static const int COMBS[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int PASSES[] = {556, 441, 341, 225};
        for (const int length : COMBS) {
            combs_.push_back({std::vector<float>(static_cast<size_t>(length + spread), 0.0F), 0, 0.0F});
        }
        for (const int length : PASSES) {
            passes_.push_back({std::vector<float>(static_cast<size_t>(length + spread), 0.0F), 0, 0.0F});
        }
        // Size 0 gives 0.7 and size 1 gives 0.98. The value has to stay below 1, or the combs
        // would never die away.
        feedback_ = static_cast<float>(0.7 + 0.28 * size);
    }
    float process(float x)
    {
        float out = 0;
        for (Line& c : combs_) {
            // The slot at `at` holds the oldest sample and is read before it is overwritten, so
            // the delay is the buffer's full length. `store` is a low-pass inside the feedback,
            // which makes highs die sooner than lows.
            const float y = c.buffer[c.at];
            c.store = y * (1.0F - DAMP) + c.store * DAMP;
            c.buffer[c.at] = x * 0.015F + c.store * feedback_;
            c.at = (c.at + 1) % c.buffer.size();
            out += y;
        }
        for (Line& p : passes_) {
            const float y = p.buffer[p.at];
            p.buffer[p.at] = out + y * 0.5F;
            p.at = (p.at + 1) % p.buffer.size();
            out = y - out;
        }
        return out;
    }

private:
    static constexpr float DAMP = 0.3F;
    struct Line {
        std::vector<float> buffer;
        size_t at;
        float store;
    };
    std::vector<Line> combs_;
    std::vector<Line> passes_;
    float feedback_ = 0.8F;
};

// Runs a processor over a bus: once from the start, or, for a loop, round the circle twice so
// that what the end leaves ringing is heard at the start.
template <typename Process>
void runOver(std::vector<float>& bus, bool circular, Process process)
{
    if (!circular) {
        for (float& s : bus) {
            s = process(s);
        }
        return;
    }
    // A separate buffer, because the second pass has to read the untouched input again. The
    // processor keeps its state between passes, and the second pass overwrites all that the first
    // one wrote.
    std::vector<float> out(bus.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < bus.size(); ++i) {
            out[i] = process(bus[i]);
        }
    }
    bus.swap(out);
}

// Keeps every peak at or below the ceiling: the gain a sample needs, its minimum over ±w
// samples, smoothed by a moving average of the same width (never above the need of any
// sample it covers). Wraps round for a loop.
void limit(std::vector<std::vector<float>>& channels, double ceiling, bool circular)
{
    const size_t n = channels[0].size();
    // 66 samples, so the minimum and the average each span 133.
    const size_t w = static_cast<size_t>(0.0015 * RATE);
    std::vector<double> need(n, 1.0);
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        double peak = 0;
        for (const auto& c : channels) {
            peak = std::max(peak, static_cast<double>(std::fabs(c[i])));
        }
        if (peak > ceiling) {
            // A peak of 1.7 under a ceiling of 0.85 needs 0.5. The loudest channel decides for all
            // of them, which keeps the stereo balance.
            need[i] = ceiling / peak;
            any = true;
        }
    }
    if (!any) {
        return;
    }
    const auto at = [&](long long i) -> double {
        if (circular) {
            return need[static_cast<size_t>((i % static_cast<long long>(n) + static_cast<long long>(n)) %
                                            static_cast<long long>(n))];
        }
        return i < 0 || i >= static_cast<long long>(n) ? 1.0 : need[static_cast<size_t>(i)];
    };
    // Sliding minimum over [i − w, i + w].
    std::vector<double> lowest(n);
    std::deque<std::pair<long long, double>> window;
    const auto width = static_cast<long long>(w);
    for (long long i = -width; i < static_cast<long long>(n) + width; ++i) {
        const double v = at(i + width);
        // An older value that is no smaller can never be the minimum again, since the new one
        // stays in the window longer. Values therefore rise from front to back, and the front is
        // the minimum.
        while (!window.empty() && window.back().second >= v) {
            window.pop_back();
        }
        window.emplace_back(i + width, v);
        while (window.front().first < i - width) {
            window.pop_front();
        }
        if (i >= 0 && i < static_cast<long long>(n)) {
            lowest[static_cast<size_t>(i)] = window.front().second;
        }
    }
    const auto lowestAt = [&](long long i) -> double {
        if (circular) {
            // The remainder of a negative index is negative, so n is added before the second one:
            // with n = 1000, −1 becomes 999.
            return lowest[static_cast<size_t>((i % static_cast<long long>(n) + static_cast<long long>(n)) %
                                              static_cast<long long>(n))];
        }
        return i < 0 || i >= static_cast<long long>(n) ? 1.0 : lowest[static_cast<size_t>(i)];
    };
    double sum = 0;
    for (long long i = -width; i <= width; ++i) {
        sum += lowestAt(i);
    }
    for (size_t i = 0; i < n; ++i) {
        // The running sum can drift by rounding, and the min stops that from turning into a boost.
        const double gain = std::min(1.0, sum / static_cast<double>(2 * w + 1));
        for (auto& c : channels) {
            c[i] = static_cast<float>(c[i] * gain);
        }
        const auto li = static_cast<long long>(i);
        // Moves the sum from the window around i to the one around i + 1.
        sum += lowestAt(li + width + 1) - lowestAt(li - width);
    }
}

}  // namespace

// Takes the largest magnitude in dBFS: 1.0 gives 0 and 0.5 about −6. Silence is answered apart
// because it has no logarithm.
double Synth::peak(const std::vector<float>& samples)
{
    double p = 0;
    for (const float s : samples) {
        p = std::max(p, static_cast<double>(std::fabs(s)));
    }
    return p > 0 ? 20.0 * std::log10(p) : -std::numeric_limits<double>::infinity();
}

// Slides a window over running sums of squares, so each position costs one subtraction whatever
// the window's length. `channels` must be above 0, and samples beyond the last whole frame are
// ignored.
double Synth::loudness(const std::vector<float>& samples, int channels)
{
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    if (frames == 0) {
        return -std::numeric_limits<double>::infinity();
    }
    const size_t window = std::min(frames, static_cast<size_t>(LOUDNESS_WINDOW * RATE));
    const size_t hop = std::max<size_t>(1, static_cast<size_t>(0.01 * RATE));
    // Running sums of the squares of each frame (mean over the channels).
    std::vector<double> sums(frames + 1, 0.0);
    for (size_t i = 0; i < frames; ++i) {
        double square = 0;
        for (int c = 0; c < channels; ++c) {
            const double s = samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            square += s * s;
        }
        sums[i + 1] = sums[i] + square / channels;
    }
    double loudest = 0;
    for (size_t start = 0; start + window <= frames; start += hop) {
        loudest = std::max(loudest, (sums[start + window] - sums[start]) / static_cast<double>(window));
    }
    // 10 · log10 of a mean square equals 20 · log10 of its root: a mean square of 0.01 is −20
    // dBFS.
    return loudest > 0 ? 10.0 * std::log10(loudest) : -std::numeric_limits<double>::infinity();
}

// Each note's voice must be a valid index into the score's voices, as it is used unchecked.
Synth::Output Synth::render(const SoundScore& score)
{
    const bool circular = score.loop == SoundScore::Loop::MUSIC;
    // A circular clip gets no tail, since its ring-out lands on its own start. With length 8 and
    // tail 0.3, a clip that plays once has 366030 frames and a MUSIC loop 352800.
    const double seconds = score.length + (circular ? 0.0 : score.tail);
    const auto frames = static_cast<size_t>(std::llround(seconds * RATE));
    const auto channels = static_cast<size_t>(score.channels);
    std::vector<std::vector<float>> dry(channels, std::vector<float>(frames, 0.0F));
    std::vector<float> wet(frames, 0.0F);
    for (const SoundNote& note : score.notes) {
        renderNote(score.voices[static_cast<size_t>(note.voice)], note, dry, wet, circular);
    }

    // What the voices send goes through the echo, then the reverb, and comes back on top.
    if (score.echoMix > 0.0 && score.echoTime > 0.0) {
        const auto delay = static_cast<size_t>(score.echoTime * RATE);
        // At least one slot, so that a delay shorter than a sample does not lead to a remainder by
        // 0.
        std::vector<float> line(std::max<size_t>(delay, 1), 0.0F);
        size_t at = 0;
        const auto feedback = static_cast<float>(score.echoFeedback);
        const auto mix = static_cast<float>(score.echoMix);
        // The line and its position are captured by reference and so last through both passes of a
        // loop. The first echo comes back at `mix`, the next at mix · feedback, and so on.
        runOver(wet, circular, [&](float x) {
            const float echoed = line[at];
            line[at] = x + echoed * feedback;
            at = (at + 1) % line.size();
            return x + echoed * mix;
        });
    }
    for (size_t c = 0; c < channels; ++c) {
        std::vector<float> room;
        if (score.reverbMix > 0.0) {
            // The channels' rooms differ a little, for width.
            room = wet;
            // Each room works on its own copy of the wet bus, which the sum below still needs as
            // it was.
            Reverb reverb(score.reverbSize, static_cast<int>(c) * 23);
            runOver(room, circular, [&reverb](float x) { return reverb.process(x); });
        }
        for (size_t i = 0; i < frames; ++i) {
            dry[c][i] += wet[i] + (room.empty() ? 0.0F : static_cast<float>(score.reverbMix) * 3.0F * room[i]);
        }
    }

    // To the score's loudness, then no peak above the ceiling.
    Output output;
    output.channels = score.channels;
    const auto interleave = [&]() {
        output.samples.resize(frames * channels);
        for (size_t i = 0; i < frames; ++i) {
            for (size_t c = 0; c < channels; ++c) {
                output.samples[i * channels + c] = dry[c][i];
            }
        }
    };
    interleave();
    const double measured = loudness(output.samples, score.channels);
    // A silent mix measures −inf, and the gain would become infinite and turn its zeros into NaN.
    // Otherwise a mix at −24 for a level of −18 is raised by 6 dB, about a factor of 2.
    if (std::isfinite(measured)) {
        const auto gain = static_cast<float>(std::pow(10.0, (score.level - measured) / 20.0));
        for (auto& c : dry) {
            for (float& s : c) {
                s *= gain;
            }
        }
    }
    limit(dry, PEAK_CEILING, circular);
    if (!circular) {
        // A clip that ends ends in silence, whatever still rang.
        const auto fade = std::min(frames, static_cast<size_t>(END_FADE * RATE));
        for (auto& c : dry) {
            for (size_t i = 0; i < fade; ++i) {
                // Counts back from the end, so the very last sample is multiplied by 0. Coming
                // after the limiter, it can only lower peaks.
                c[frames - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
            }
        }
    }
    // The samples are filled again because the first copy predates gain, limiter and fade. The
    // reported loudness can thus lie below the score's level.
    interleave();
    output.loudness = loudness(output.samples, score.channels);
    output.peak = peak(output.samples);
    return output;
}

}  // namespace halyard::tools
