/*
 * Reads a text description of a sound, one "key: value" per line, and builds score_ from it:
 * voices, notes timed in seconds, and the output and mix settings. load() resets the state, strips
 * comments, splits each line at its first colon and hands voices, patterns, tracks and notes to
 * the parse methods. Patterns are kept in steps until parseTrack turns them into notes, while
 * parseNote adds notes directly. Names must be defined before use, so voices precede patterns and
 * notes, and patterns precede tracks. Faults collect in errors_ while reading goes on, and load()
 * succeeds only if none were found.
 */
#include "SoundSource.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../common/SourceText.h"

namespace halyard::tools {

namespace {

// Cuts s at each separator and trims the parts. An empty part in the middle is kept ("a,,b" gives
// three), but a trailing separator adds none ("a," gives one) and an empty s gives an empty list.
std::vector<std::string> split(const std::string& s, char by)
{
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, by)) {
        out.push_back(trim(part));
    }
    return out;
}

// Accepts text only if the whole of it is one number, so "3s" fails. On failure out keeps its
// value, which lets callers pass a field that already holds a default.
bool number(const std::string& text, double& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The finite test matters because strtod also reads "nan" and "inf", and a NaN would slip
    // through the range comparisons in numberIn. The 1e6 limit keeps later casts to int in range.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || std::fabs(v) > 1e6) {
        return false;
    }
    out = v;
    return true;
}

// A number inside [low, high].
bool numberIn(const std::string& text, double low, double high, double& out)
{
    double v = 0;
    if (!number(text, v) || v < low || v > high) {
        return false;
    }
    out = v;
    return true;
}

// 32-bit FNV-1a with the seed mixed into the starting value. The result depends only on the bytes
// of s and the seed, so the same file name and line give the same random numbers on each run.
uint32_t hashOf(const std::string& s, uint32_t seed)
{
    uint32_t h = 2166136261U ^ seed;
    for (const char c : s) {
        // The cast to uint8_t keeps a char above 127 from being sign-extended on platforms where
        // char is signed, which would change the hash.
        h = (h ^ static_cast<uint8_t>(c)) * 16777619U;
    }
    // A xorshift generator that starts at zero stays at zero, so a zero hash becomes 1.
    return h != 0 ? h : 1U;
}

}  // namespace

// Converts "220hz" or a note name such as "C#4" to hertz. The hz form is limited to 1 to 20000; a
// name goes through its MIDI number. On failure hz is left as it was.
bool SoundSource::parsePitch(const std::string& text, double& hz)
{
    if (text.size() > 2 &&
        (text.compare(text.size() - 2, 2, "hz") == 0 || text.compare(text.size() - 2, 2, "Hz") == 0)) {
        return numberIn(text.substr(0, text.size() - 2), 1.0, 20000.0, hz);
    }
    static const int SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') {
        return false;
    }
    // An accidental may carry the value outside 0 to 11, which the MIDI sum below absorbs: "Cb4"
    // is -1 and lands on B3, "B#4" is 12 and lands on C5.
    int semitone = SEMITONES[text[0] - 'A'];
    size_t at = 1;
    if (text[at] == '#') {
        ++semitone;
        ++at;
    } else if (text[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one digit must be left, so octaves run from 0 to 9; "A#", "A10" and "A-1" are
    // refused. The length is tested first, so the digit test looks at a real character.
    if (at + 1 != text.size() || std::isdigit(static_cast<unsigned char>(text[at])) == 0) {
        return false;
    }
    const int octave = text[at] - '0';
    // For "A4" this is (4 + 1) * 12 + 9 = 69, which gives 440 Hz. "C4" gives 60, about 261.6 Hz.
    const int midi = (octave + 1) * 12 + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

void SoundSource::error(const Line& line, const std::string& message)
{
    errors_.push_back(path_ + ":" + std::to_string(line.number) + ": " + message);
}

// Returns the voice's index in score_.voices, or -1. Patterns and notes store this index, so
// voices may only be appended while a file is being read; removing or sorting them would make
// notes play the wrong voice.
int SoundSource::findVoice(const std::string& name) const
{
    for (size_t i = 0; i < score_.voices.size(); ++i) {
        if (score_.voices[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Reads the whole file even after a fault, so one run can report many. When it returns false,
// score_ may be only partly filled and should not be used.
bool SoundSource::load(const std::string& path)
{
    path_ = path;
    // Seeds come from the file's name, not its path: a checkout elsewhere gives the same bytes.
    name_ = path.substr(path.find_last_of('/') + 1);
    // Clears what an earlier load() left behind, so one object can read several files. The grid
    // and bar defaults below make a bar 4 * 4 = 16 steps.
    score_ = SoundScore();
    errors_.clear();
    patterns_.clear();
    trackBars_.clear();
    tempo_ = 120.0;
    grid_ = 4;
    bar_ = 4;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors_.push_back(path + ": cannot be read");
        return false;
    }
    std::string text;
    int lineNumber = 0;
    bool haveOut = false;
    double lengthValue = 0;
    std::string lengthUnit;  // empty until a length is read
    // Kept because the length is checked after the loop, and those errors should still point at
    // the line that set it.
    Line lengthLine;
    while (std::getline(in, text)) {
        ++lineNumber;
        // "#" starts a comment at the start of a line or after a space; in "G#4" it is a sharp.
        for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) {
            if (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t') {
                text.erase(at);
                break;
            }
        }
        const Line line{lineNumber, trim(text)};
        if (line.text.empty()) {
            continue;
        }
        // Only the first colon separates, so a later one stays in the body.
        const size_t colon = line.text.find(':');
        if (colon == std::string::npos) {
            error(line, "expected \"key: value\"");
            continue;
        }
        const std::string head = trim(line.text.substr(0, colon));
        const std::string body = trim(line.text.substr(colon + 1));
        const std::vector<std::string> headWords = words(head);
        if (headWords.empty()) {
            error(line, "nothing before \":\"");
            continue;
        }
        const std::string& key = headWords[0];
        // Checks that the key stands alone before the colon and that a value follows. It reports
        // the fault itself, so branches written as single() && !valid do not add a second message.
        const auto single = [&]() {
            if (headWords.size() != 1 || body.empty()) {
                error(line, "expected \"" + key + ": <value>\"");
                return false;
            }
            return true;
        };
        // The results of the parse methods can be ignored here: a failure is already in errors_,
        // and reading goes on with the next line.
        if (key == "voice") {
            if (headWords.size() != 2) {
                error(line, "expected \"voice <name>: <settings>\"");
            } else {
                parseVoice(line, headWords[1], body);
            }
        } else if (key == "pattern") {
            parsePattern(line, head, body);
        } else if (key == "track") {
            if (headWords.size() != 1) {
                error(line, "expected \"track: <pattern> ...\"");
            } else {
                parseTrack(line, body);
            }
        } else if (key == "note" || key == "scatter") {
            // The words from both sides of the colon are joined, key first, so in parseNote w[0]
            // is the key and w[1] the voice.
            std::vector<std::string> w = headWords;
            for (const std::string& b : words(body)) {
                w.push_back(b);
            }
            // "note <voice>: ..." or "note: <voice> ..." read the same.
            parseNote(line, w, key == "scatter");
        } else if (key == "out") {
            if (single()) {
                const bool wav = body.size() > 4 && body.compare(body.size() - 4, 4, ".wav") == 0;
                const bool mp3 = body.size() > 4 && body.compare(body.size() - 4, 4, ".mp3") == 0;
                // The search from index 6 begins after "Audio/", so that slash is allowed but a
                // second one is not: "Audio/click.wav" passes and "Audio/ui/click.wav" is refused.
                if (body.compare(0, 6, "Audio/") != 0 || (!wav && !mp3) ||
                    body.find_first_of(" /\\", 6) != std::string::npos || body.find("..") != std::string::npos) {
                    error(line, "out is \"Audio/<name>.wav\" or \"Audio/<name>.mp3\"");
                } else {
                    score_.out = body;
                    haveOut = true;
                }
            }
        } else if (key == "channels") {
            double v = 0;
            if (single() && (!number(body, v) || (v != 1 && v != 2))) {
                error(line, "channels is 1 (mono) or 2 (stereo)");
            } else {
                score_.channels = static_cast<int>(v);
            }
        } else if (key == "level") {
            if (single() && !numberIn(body, -40.0, -6.0, score_.level)) {
                error(line, "level is a loudness in dBFS from -40 to -6");
            }
        } else if (key == "tempo") {
            // Tracks turn steps into seconds when they are read, so a later tempo change would
            // leave earlier notes at the old speed.
            if (!score_.notes.empty() || !patterns_.empty()) {
                error(line, "tempo must come before the patterns and notes");
            } else if (single() && !numberIn(body, 20.0, 2000.0, tempo_)) {
                error(line, "tempo is beats a minute from 20 to 2000");
            }
        } else if (key == "grid" || key == "bar") {
            double v = 0;
            // Patterns are checked against bar_ * grid_ steps when they are read, and parseTrack
            // divides by the same product. Changing either value afterwards would break both.
            if (!score_.notes.empty() || !patterns_.empty()) {
                error(line, key + " must come before the patterns and notes");
            } else if (single() && (!numberIn(body, 1.0, 32.0, v) || v != std::floor(v))) {
                error(line, key + " is a whole number from 1 to 32");
            } else {
                (key == "grid" ? grid_ : bar_) = static_cast<int>(v);
            }
        } else if (key == "length") {
            if (!single()) {
                continue;
            }
            const std::vector<std::string> w = words(body);
            if (w.size() != 2 || !number(w[0], lengthValue) || lengthValue <= 0 ||
                (w[1] != "s" && w[1] != "bars" && w[1] != "bar" && w[1] != "steps")) {
                error(line, "length is \"<n> s\", \"<n> bars\" or \"<n> steps\"");
                continue;
            }
            // Value and unit are stored as read and converted after the loop, since tempo, grid
            // and bar may still follow this line.
            lengthUnit = w[1];
            lengthLine = line;
        } else if (key == "loop") {
            if (single()) {
                if (body == "music") {
                    score_.loop = SoundScore::Loop::MUSIC;
                } else if (body == "repeat") {
                    score_.loop = SoundScore::Loop::REPEAT;
                } else if (body == "none") {
                    score_.loop = SoundScore::Loop::NONE;
                } else {
                    error(line, "loop is \"music\", \"repeat\" or \"none\"");
                }
            }
        } else if (key == "tail") {
            const std::vector<std::string> w = words(body);
            if (!single() || w.size() != 2 || w[1] != "s" || !numberIn(w[0], 0.0, 10.0, score_.tail)) {
                error(line, "tail is \"<seconds> s\", up to 10");
            }
        } else if (key == "reverb") {
            const std::vector<std::string> w = words(body);
            if (!single() || w.empty() || w.size() > 2 || !numberIn(w[0], 0.0, 1.0, score_.reverbMix) ||
                (w.size() == 2 && !numberIn(w[1], 0.0, 0.98, score_.reverbSize))) {
                error(line, "reverb is \"<mix 0-1> [<size 0-0.98>]\"");
            }
        } else if (key == "echo") {
            const std::vector<std::string> w = words(body);
            double steps = 0;
            // A delay is tried first as "<n>steps" and then as plain seconds. "3steps" sets steps
            // to 3 and leaves echoTime alone; "0.25" sets echoTime directly.
            if (!single() || w.size() != 3 ||
                !((w[0].size() > 5 && w[0].compare(w[0].size() - 5, 5, "steps") == 0 &&
                   numberIn(w[0].substr(0, w[0].size() - 5), 0.25, 64.0, steps)) ||
                  numberIn(w[0], 0.01, 2.0, score_.echoTime)) ||
                !numberIn(w[1], 0.0, 0.9, score_.echoFeedback) || !numberIn(w[2], 0.0, 1.0, score_.echoMix)) {
                error(line, "echo is \"<seconds, or <n>steps> <feedback 0-0.9> <mix 0-1>\"");
            } else if (steps > 0) {
                score_.echoTime = steps * stepSeconds();
            }
        } else {
            error(line, "unknown key \"" + key + "\"");
        }
    }
    const Line top{1, std::string()};
    if (!haveOut) {
        error(top, "\"out\" is missing");
    }
    const double barSeconds = bar_ * grid_ * stepSeconds();
    // "bar" and "bars" share the last case. With the default grid and bar, "2 bars" is 32 steps
    // long.
    score_.length = lengthUnit == "s"
                        ? lengthValue
                        : (lengthUnit == "steps" ? lengthValue * stepSeconds() : lengthValue * barSeconds);
    // A missing or too long length skips the checks below, which would otherwise blame tracks and
    // notes for the same fault.
    if (lengthUnit.empty()) {
        error(top, "\"length\" is missing");
    } else if (score_.length > MAX_LENGTH) {
        error(lengthLine, "a sound is at most " + std::to_string(static_cast<int>(MAX_LENGTH)) + " s long");
    } else {
        for (const auto& [at, bars] : trackBars_) {
            // Each track must fill the length exactly, counting its silent bars. The tolerance
            // only absorbs floating-point rounding, as the length may have been given in seconds.
            if (std::fabs(bars * barSeconds - score_.length) > 1e-6) {
                std::ostringstream m;
                m << "the track lasts " << bars << " bars; the length is " << score_.length / barSeconds << " bars";
                error(Line{at, std::string()}, m.str());
            }
        }
        for (const SoundNote& note : score_.notes) {
            // A note must start before the end, though it may ring past it. The small margin makes
            // a note placed exactly at the end count as past it even if rounding puts it a hair
            // earlier. One report is enough, so the loop stops there.
            if (note.start >= score_.length - 1e-9) {
                error(lengthLine, "a note starts at " + std::to_string(note.start) + " s, past the length");
                break;
            }
        }
    }
    // Reported only when nothing else went wrong, because a rejected note or track line would also
    // leave the score empty.
    if (score_.notes.empty() && errors_.empty()) {
        error(top, "the sound has no notes");
    }
    return errors_.empty();
}

// Builds the voice in a local object from comma-separated settings, read left to right, and adds
// it to the score only if all of them were valid. An empty list gives a voice with default
// settings. After a bad setting the rest are still checked, but later lines that name the voice
// then fail too.
bool SoundSource::parseVoice(const Line& line, const std::string& name, const std::string& params)
{
    if (findVoice(name) >= 0) {
        error(line, "voice \"" + name + "\" is defined twice");
        return false;
    }
    SoundVoice v;
    v.name = name;
    bool good = true;
    for (const std::string& part : split(params, ',')) {
        const std::vector<std::string> w = words(part);
        if (w.empty()) {
            error(line, "an empty setting between commas");
            good = false;
            continue;
        }
        const std::string& what = w[0];
        const size_t args = w.size() - 1;
        // Checks how many words follow the setting's name. It must come before arg() or any use of
        // w[1] and w[2], which would otherwise read past the end of w.
        const auto want = [&](size_t low, size_t high) {
            if (args < low || args > high) {
                error(line,
                      "\"" + what + "\" takes " +
                          (low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high)) +
                          " number(s)");
                good = false;
                return false;
            }
            return true;
        };
        // Reads word i of the setting into a field of v, where w[0] is the setting's name. Calls
        // joined with && stop at the first bad number, so a setting reports one bad value at a
        // time.
        const auto arg = [&](size_t i, double low, double high, double& out) {
            if (!numberIn(w[i], low, high, out)) {
                std::ostringstream m;
                m << "\"" << what << "\" needs numbers from " << low << " to " << high << ", not \"" << w[i] << "\"";
                error(line, m.str());
                good = false;
                return false;
            }
            return true;
        };
        using Wave = SoundVoice::Wave;
        static const std::pair<const char*, Wave> WAVES[] = {{"sine", Wave::SINE},
                                                             {"triangle", Wave::TRIANGLE},
                                                             {"saw", Wave::SAW},
                                                             {"square", Wave::SQUARE},
                                                             {"noise", Wave::NOISE}};
        const auto wave =
            std::find_if(std::begin(WAVES), std::end(WAVES), [&](const auto& p) { return what == p.first; });
        // Must come before the waveform test, because "noise" is in that table too: "noise" alone
        // selects the waveform, while "noise 0.3" keeps the current wave and sets the amount mixed
        // in.
        if (what == "noise" && args == 1) {
            arg(1, 0.0, 1.0, v.noise);  // noise mixed into another wave
        } else if (wave != std::end(WAVES)) {
            if (want(0, 0)) {
                v.wave = wave->second;
            }
        } else if (what == "pulse") {
            if (want(1, 1) && arg(1, 0.05, 0.95, v.pulseWidth)) {
                v.wave = Wave::PULSE;
            }
        } else if (what == "fm") {
            if (want(2, 2) && arg(1, 0.01, 32.0, v.fmRatio) && arg(2, 0.0, 50.0, v.fmIndex)) {
                v.wave = Wave::FM;
            }
        } else if (what == "env") {
            if (want(4, 4)) {
                arg(1, 0.0, 10.0, v.attack) && arg(2, 0.001, 30.0, v.decay) && arg(3, 0.0, 1.0, v.sustain) &&
                    arg(4, 0.001, 10.0, v.release);
            }
        } else if (what == "lowpass" || what == "highpass" || what == "bandpass") {
            if (want(1, 2)) {
                v.filter = what == "lowpass"    ? SoundVoice::Filter::LOWPASS
                           : what == "highpass" ? SoundVoice::Filter::HIGHPASS
                                                : SoundVoice::Filter::BANDPASS;
                bool tracks = false;
                // A trailing "x" makes the cutoff a multiple of the note's frequency, with its own
                // range: "3x" stores 3 and sets cutoffTracks, while "800" stores 800 Hz.
                if (w[1].back() == 'x') {
                    tracks = true;
                    if (!numberIn(w[1].substr(0, w[1].size() - 1), 0.1, 64.0, v.cutoff)) {
                        error(line, "\"" + what + "\" needs a frequency in Hz or a multiple of the note (\"3x\")");
                        good = false;
                    }
                } else if (!numberIn(w[1], 10.0, 20000.0, v.cutoff)) {
                    error(line, "\"" + what + "\" needs a frequency in Hz or a multiple of the note (\"3x\")");
                    good = false;
                }
                v.cutoffTracks = tracks;
                if (args == 2) {
                    arg(2, 0.0, 0.95, v.resonance);
                }
            }
        } else if (what == "sweep") {
            if (want(2, 2)) {
                const bool tracks = w[1].back() == 'x';
                const std::string value = tracks ? w[1].substr(0, w[1].size() - 1) : w[1];
                if (!(tracks ? numberIn(value, 0.1, 64.0, v.sweepFrom) : numberIn(value, 10.0, 20000.0, v.sweepFrom))) {
                    error(line, "\"sweep\" needs a start frequency in Hz or a multiple of the note, and seconds");
                    good = false;
                } else if (v.filter == SoundVoice::Filter::NONE || tracks != v.cutoffTracks) {
                    error(line, "\"sweep\" follows its filter and uses the filter's unit (Hz or a multiple)");
                    good = false;
                } else {
                    arg(2, 0.001, 30.0, v.sweepTime);
                }
            }
        } else if (what == "drop") {
            if (want(2, 2)) {
                arg(1, -48.0, 48.0, v.drop) && arg(2, 0.001, 10.0, v.dropTime);
            }
        } else if (what == "vibrato") {
            if (want(2, 2)) {
                arg(1, 0.0, 40.0, v.vibratoRate) && arg(2, 0.0, 1200.0, v.vibratoCents);
            }
        } else if (what == "detune") {
            if (want(1, 1)) {
                arg(1, -1200.0, 1200.0, v.detuneCents);
            }
        } else if (what == "sub" || what == "send") {
            if (want(1, 1)) {
                arg(1, 0.0, 1.0, what == "sub" ? v.sub : v.send);
            }
        } else if (what == "drive") {
            if (want(1, 1)) {
                arg(1, 0.0, 20.0, v.drive);
            }
        } else if (what == "tremolo") {
            if (want(2, 2)) {
                arg(1, 0.0, 60.0, v.tremoloRate) && arg(2, 0.0, 1.0, v.tremoloDepth);
            }
        } else if (what == "gain") {
            if (want(1, 1)) {
                arg(1, 0.0, 4.0, v.gain);
            }
        } else if (what == "pan") {
            if (want(1, 1)) {
                arg(1, -1.0, 1.0, v.pan);
            }
        } else if (what == "vary") {
            if (want(2, 2)) {
                arg(1, 0.0, 1200.0, v.varyCents) && arg(2, 0.0, 0.9, v.varyGain);
            }
        } else if (what == "pitch") {
            // This pitch is what "x" stands for in notes, and what the hits x, X and o play in
            // patterns.
            if (want(1, 1) && !parsePitch(w[1], v.pitch)) {
                error(line, "\"pitch\" needs a note (\"A4\") or a frequency (\"220hz\")");
                good = false;
            }
        } else {
            error(line, "unknown voice setting \"" + what + "\"");
            good = false;
        }
    }
    if (good) {
        score_.voices.push_back(v);
    }
    return good;
}

// Turns the tokens into hits counted in steps, with no times yet. In a bar of four steps, "C4+E4 -
// . x" gives two hits at step 0, each 2 steps long, and one at step 3 with the voice's own pitch.
// A fault returns before the pattern is stored, so tracks cannot find it.
bool SoundSource::parsePattern(const Line& line, const std::string& head, const std::string& body)
{
    const std::vector<std::string> h = words(head);
    if (h.size() != 3) {
        error(line, "expected \"pattern <name> <voice>: <steps>\"");
        return false;
    }
    const int voice = findVoice(h[2]);
    if (voice < 0) {
        error(line, "no voice \"" + h[2] + "\" (voices come before the patterns that play them)");
        return false;
    }
    for (const auto& p : patterns_) {
        if (p.first == h[1]) {
            error(line, "pattern \"" + h[1] + "\" is defined twice");
            return false;
        }
    }
    Pattern pattern;
    pattern.voice = voice;
    const int stepsPerBar = bar_ * grid_;
    int barStart = 0;
    int barNumber = 1;
    std::vector<size_t> open;  // hits that the next "-" lengthens
    const double basePitch = score_.voices[static_cast<size_t>(voice)].pitch;
    for (const std::string& token : words(body)) {
        // A bar line takes up no step; it only checks that a full bar came before it. It leaves
        // the open hits alone, so a "-" after it holds a note across the bar.
        if (token == "|") {
            if (pattern.steps - barStart != stepsPerBar) {
                error(line, "bar " + std::to_string(barNumber) + " has " + std::to_string(pattern.steps - barStart) +
                                " steps; a bar has " + std::to_string(stepsPerBar));
                return false;
            }
            barStart = pattern.steps;
            ++barNumber;
            continue;
        }
        if (token == ".") {
            open.clear();
        } else if (token == "-") {
            if (open.empty()) {
                error(line, "\"-\" holds a note, but step " + std::to_string(pattern.steps + 1) + " has none to hold");
                return false;
            }
            // All notes of a chord are lengthened together, since each one was put in the open
            // list.
            for (const size_t i : open) {
                ++pattern.hits[i].steps;
            }
        } else {
            open.clear();
            for (const std::string& part : split(token, '+')) {
                std::string name = part;
                double velocity = 0.8;
                if (name == "x" || name == "X" || name == "o") {
                    // Plain hits have fixed velocities: X is 1.0, x is 0.8 and o is 0.45.
                    velocity = name == "X" ? 1.0 : (name == "o" ? 0.45 : 0.8);
                    open.push_back(pattern.hits.size());
                    pattern.hits.push_back({pattern.steps, basePitch, velocity, 1});
                    continue;
                }
                // The accent marks work on pitches only: "C4!" has velocity 1.0, "C4?" 0.5 and
                // plain "C4" 0.8. "x!" becomes "x" here and then fails as a pitch. The empty test
                // guards back() against an empty part, as in "C4++E4".
                if (!name.empty() && (name.back() == '!' || name.back() == '?')) {
                    velocity = name.back() == '!' ? 1.0 : 0.5;
                    name.pop_back();
                }
                double hz = 0;
                if (!parsePitch(name, hz)) {
                    error(line, "step " + std::to_string(pattern.steps + 1) + ": \"" + part +
                                    "\" is not a note (\"C#4\", \"220hz\"), a hit (x X o), \".\" or \"-\"");
                    return false;
                }
                open.push_back(pattern.hits.size());
                pattern.hits.push_back({pattern.steps, hz, velocity, 1});
            }
        }
        ++pattern.steps;
    }
    // This catches an empty pattern and a last bar that no "|" closed. parseTrack relies on whole
    // bars when it divides the steps by the bar size.
    if (pattern.steps == 0 || pattern.steps % stepsPerBar != 0) {
        error(line, "a pattern is whole bars of " + std::to_string(stepsPerBar) + " steps, not " +
                        std::to_string(pattern.steps));
        return false;
    }
    patterns_.emplace_back(h[1], pattern);
    return true;
}

// Lays patterns end to end from bar 0 and adds their hits to the score as notes. Since each track
// line starts at bar 0 again, several tracks sound together.
bool SoundSource::parseTrack(const Line& line, const std::string& body)
{
    const int stepsPerBar = bar_ * grid_;
    int bar = 0;
    std::string previous;
    for (std::string token : words(body)) {
        if (token == ".") {
            ++bar;
            // A silent bar also forgets the last pattern, so "%" directly after "." is an error.
            previous.clear();
            continue;
        }
        if (token == "%") {
            if (previous.empty()) {
                error(line, "\"%\" repeats the pattern before it, and there is none");
                return false;
            }
            token = previous;
        }
        // Stored with its shift and before the name is cut off, so in "bass+5 %" the second
        // pattern is moved by 5 semitones as well.
        previous = token;
        // "name", "name+5" or "name-3": the pattern moved by semitones.
        int shift = 0;
        // The first "+" or "-" ends the pattern's name, and the sign stays with the number:
        // "bass-3" gives "bass" and -3.
        const size_t sign = token.find_first_of("+-");
        std::string name = token;
        if (sign != std::string::npos) {
            double semitones = 0;
            if (!numberIn(token.substr(sign), -48.0, 48.0, semitones) || semitones != std::floor(semitones)) {
                error(line, "\"" + token + "\": a pattern moves by whole semitones, as in \"bass+5\"");
                return false;
            }
            shift = static_cast<int>(semitones);
            name = token.substr(0, sign);
        }
        const auto found =
            std::find_if(patterns_.begin(), patterns_.end(), [&](const auto& p) { return p.first == name; });
        if (found == patterns_.end()) {
            error(line, "no pattern \"" + name + "\" (patterns come before the tracks that play them)");
            return false;
        }
        const Pattern& pattern = found->second;
        // Twelve semitones double the frequency: +12 gives 2, -12 gives 0.5 and +5 about 1.335.
        const double factor = std::pow(2.0, shift / 12.0);
        // Computed from the bar number each time rather than by adding up durations, so rounding
        // errors do not build up along a track.
        const double barStart = bar * stepsPerBar * stepSeconds();
        for (const Pattern::Hit& hit : pattern.hits) {
            SoundNote note;
            note.voice = pattern.voice;
            note.start = barStart + hit.step * stepSeconds();
            note.length = hit.steps * stepSeconds();
            note.frequency = hit.frequency * factor;
            note.velocity = hit.velocity;
            // The count of notes so far gives each hit its own input to the hash. Moving the line,
            // or adding notes before it, therefore changes the seeds.
            note.seed = hashOf(name_, static_cast<uint32_t>(line.number * 7919 + score_.notes.size()));
            score_.notes.push_back(note);
        }
        bar += pattern.steps / stepsPerBar;
    }
    // Remembered for load(), which compares it with the length once that is known. A track that
    // failed earlier is not recorded, so it draws no second error about its length.
    trackBars_.emplace_back(line.number, bar);
    return true;
}

// Handles both forms: a note adds one entry to the score, a scatter adds count entries spread at
// random over a time span. Everything is checked before the loop, so a bad line adds no notes.
bool SoundSource::parseNote(const Line& line, const std::vector<std::string>& w, bool scatter)
{
    // note <voice> <start s> <pitch> <length s> [<velocity>]
    // scatter <voice> <count> <from s> <to s> <pitch> <length s> [<velocity>]
    const size_t fixed = scatter ? 7 : 5;
    if (w.size() != fixed && w.size() != fixed + 1) {
        error(line, scatter ? "expected \"scatter: <voice> <count> <from s> <to s> <pitch> <length s> [<velocity>]\""
                            : "expected \"note: <voice> <start s> <pitch> <length s> [<velocity>]\"");
        return false;
    }
    const int voice = findVoice(w[1]);
    if (voice < 0) {
        error(line, "no voice \"" + w[1] + "\" (voices come before the notes that play them)");
        return false;
    }
    double count = 1;
    double from = 0;
    double to = 0;
    // The two forms differ only before the pitch. From there on the length is at + 1 and the
    // velocity at + 2, with at being 3 for a note and 5 for a scatter.
    size_t at = 3;  // the pitch
    if (scatter) {
        if (!numberIn(w[2], 1, 10000, count) || count != std::floor(count) || !numberIn(w[3], 0, MAX_LENGTH, from) ||
            !numberIn(w[4], 0, MAX_LENGTH, to) || to <= from) {
            error(line, "scatter needs a whole count from 1 and a time span (from < to, in seconds)");
            return false;
        }
        at = 5;
    } else if (!numberIn(w[2], 0, MAX_LENGTH, from)) {
        error(line, "a note's start is seconds from 0");
        return false;
    }
    double hz = 0;
    if (w[at] == "x") {
        hz = score_.voices[static_cast<size_t>(voice)].pitch;
    } else if (!parsePitch(w[at], hz)) {
        error(line, "\"" + w[at] + "\" is not a note (\"C#4\"), a frequency (\"220hz\") or \"x\"");
        return false;
    }
    double length = 0;
    double velocity = 0.8;
    if (!numberIn(w[at + 1], 0.001, MAX_LENGTH, length)) {
        error(line, "a note's length is seconds above 0");
        return false;
    }
    if (w.size() == fixed + 1 && !numberIn(w[at + 2], 0.0, 1.0, velocity)) {
        error(line, "a velocity is from 0 to 1");
        return false;
    }
    // Seeded by file name and line number, so a scatter falls the same way each time the file is
    // read.
    Xorshift32 random(hashOf(name_, static_cast<uint32_t>(line.number)));
    for (int i = 0; i < static_cast<int>(count); ++i) {
        SoundNote note;
        note.voice = voice;
        note.frequency = hz;
        note.length = length;
        if (scatter) {
            // Two draws are taken per note, first the start and then the velocity; swapping them
            // would change existing scatters. From 2 to 6 s, a draw of 0.25 starts the note at 3
            // s. A draw of 0 gives 60% of the written velocity and a draw of 1 all of it.
            note.start = from + (to - from) * random.unit();
            note.velocity = velocity * (0.6 + 0.4 * random.unit());
        } else {
            note.start = from;
            note.velocity = velocity;
        }
        // The index is part of the seed, so that notes from one scatter line do not share it.
        note.seed = hashOf(name_, static_cast<uint32_t>(line.number * 7919 + i + 1));
        score_.notes.push_back(note);
    }
    return true;
}

}  // namespace halyard::tools
