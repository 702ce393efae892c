// halyard_sound_sheet <resources dir> <sheet.png> [<file name> <from s> <to s>]: draws every
// sound of "Audio/" (or a stretch of one) as the game hears it (decoded by SDL2_mixer at the game's 44.1 kHz stereo)
// into one PNG for review: per sound its name, length, peak and loudness, its waveform and a spectrogram (time across,
// 40 Hz to 16 kHz up a logarithmic scale), so rhythm, pitch, level and clicks can be seen.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "core/Log.h"
#include "io/Files.h"
#include "render/DrawList.h"
#include "render/ImageCodec.h"
#include "render/sdl/OffscreenCapture.h"
#include "scene/Label.h"

namespace fs = std::filesystem;

namespace {

// Decodes sounds through SDL_mixer and paints one row per sound into a single image. Decoding
// comes first: samples become float vectors in `sounds`, with peak and loudness, and the audio
// library is closed before drawing starts. The rows then go down the sheet, with text() for the
// label, a minimum and maximum per column for the wave, and fft() with heat() for the spectrum,
// drawn through put(). These sizes fix the layout, and FFT_SIZE must stay a power of two for
// fft().
constexpr int RATE = 44100;
constexpr int LABEL_WIDTH = 300;
constexpr int PLOT_WIDTH = 1200;
constexpr int WAVE_HEIGHT = 70;
constexpr int SPECTRUM_HEIGHT = 110;
constexpr int GAP = 8;
constexpr int FFT_SIZE = 2048;
constexpr double LOW_HZ = 40.0;
constexpr double HIGH_HZ = 16000.0;

struct Pixel {
    uint8_t r, g, b;
};

// Drops points outside the image, so a caller may draw past an edge. The cast to size_t precedes
// the multiplication, which keeps a tall sheet from overflowing int.
void put(keel::Image& image, int x, int y, Pixel p)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return;
    }
    uint8_t* at = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4U];
    at[0] = p.r;
    at[1] = p.g;
    at[2] = p.b;
    at[3] = 255;
}

// Forward transform in place, radix 2, unscaled; the size must be a power of two. The first loop
// puts the elements in bit-reversed order, then passes of length 2, 4, 8 … n combine pairs of
// half-length transforms.
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // `j` is `i` with its bits reversed: for n = 8 it runs 4, 2, 6, 1 as i runs 1, 2, 3, 4.
    // Without the test i < j a pair would be swapped twice and end where it began.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1U;
        for (; (j & bit) != 0; bit >>= 1U) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (size_t length = 2; length <= n; length <<= 1U) {
        const double angle = -2.0 * M_PI / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w(1.0);
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Dark blue through red to yellow-white for 0 … 1.
Pixel heat(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    const auto c = [](double x) { return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255.0)); };
    // 0 gives (0, 0, 64) and 1 gives (255, 255, 94). Red rises first, green joins above 0.5, and
    // blue falls back past 0.6.
    return {c(v * 2.2 - 0.2), c(v * 2.0 - 1.0), c(0.25 + v * 0.6 - std::max(0.0, v - 0.6) * 1.2)};
}

keel::Image text(const std::vector<std::string>& lines, int width, int height)
{
    keel::DrawList list;
    // y runs upwards here: the first line hangs by its top edge 8 below the top, and later ones
    // step down by the scaled height plus 4.
    float y = static_cast<float>(height) - 8.0F;
    for (const std::string& line : lines) {
        keel::Ref<keel::Label> label = keel::Label::createWithBMFont("fonts/font.fnt", line);
        if (!label) {
            break;
        }
        label->setAnchorPoint(keel::Vec2(0, 1));
        label->setScale(line == lines.front() ? 0.8F : 0.6F);
        label->setPosition(keel::Vec2(10, y));
        y -= label->getContentSize().height * label->getScaleY() + 4.0F;
        label->visit(list, keel::AffineTransform::identity(), 255, keel::Rgb::white());
    }
    return keel::OffscreenCapture::render(list, width, height, 1.0F, keel::Rgba(24, 26, 30, 255));
}

struct Sound {
    std::string name;
    std::vector<float> mono;  // the channels' mean
    // Linear, 1 being full scale, and taken from the channels separately, so it can exceed what
    // `mono` shows.
    double peak = 0;
    double loudness = -200;
};

// The loudest 0.4 s (or the whole clip), as RMS in dBFS.
double loudnessOf(const std::vector<float>& left, const std::vector<float>& right)
{
    const size_t n = left.size();
    const size_t window = std::min<size_t>(n, RATE * 4 / 10);
    // sums[i] is the power of the first i frames, so a window costs one subtraction whatever its
    // length. A full-scale sine in both channels averages 0.5, which reads as −3.0 dBFS.
    std::vector<double> sums(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) {
        sums[i + 1] = sums[i] + (left[i] * left[i] + right[i] * right[i]) / 2.0;
    }
    double loudest = 0;
    for (size_t s = 0; s + window <= n; s += RATE / 100) {
        // An empty clip divides 0 by 0 here; std::max keeps its first argument against NaN, so
        // `loudest` stays 0 and the result is −200.
        loudest = std::max(loudest, (sums[s + window] - sums[s]) / static_cast<double>(window));
    }
    return loudest > 0 ? 10 * std::log10(loudest) : -200;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 6) {
        std::fprintf(stderr, "usage: %s <resources dir> <sheet.png> [<file name> <from s> <to s>]\n", argv[0]);
        return 2;
    }
    const std::string only = argc == 6 ? argv[3] : "";
    const double from = argc == 6 ? std::atof(argv[4]) : 0.0;
    const double to = argc == 6 ? std::atof(argv[5]) : 0.0;
    keel::setLogEcho(true);
    keel::Files::getInstance()->setSearchPaths({argv[1]});
    // Must precede SDL_Init. The 0 keeps a driver already set in the environment; otherwise the
    // dummy one needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The last argument, 0, allows no change of format, so loaded clips are converted to 16-bit
    // stereo at RATE; reading `abuf` as int16_t pairs below relies on it.
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || (Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0 ||
        Mix_OpenAudioDevice(RATE, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        std::fprintf(stderr, "no audio decoder: %s\n", Mix_GetError());
        return 1;
    }
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(argv[1]) / "Audio", ec)) {
        if (only.empty() || entry.path().filename() == only) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<Sound> sounds;
    for (const fs::path& file : files) {
        Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
        if (chunk == nullptr) {
            std::fprintf(stderr, "%s: %s\n", file.string().c_str(), Mix_GetError());
            continue;
        }
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        const size_t frames = chunk->alen / 4U;
        Sound sound;
        sound.name = "Audio/" + file.filename().string();
        std::vector<float> left(frames);
        std::vector<float> right(frames);
        for (size_t i = 0; i < frames; ++i) {
            left[i] = static_cast<float>(samples[2 * i]) / 32768.0F;
            right[i] = static_cast<float>(samples[2 * i + 1]) / 32768.0F;
            sound.mono.push_back((left[i] + right[i]) / 2.0F);
            sound.peak = std::max(
                {sound.peak, std::fabs(static_cast<double>(left[i])), std::fabs(static_cast<double>(right[i]))});
        }
        sound.loudness = loudnessOf(left, right);
        Mix_FreeChunk(chunk);
        if (!only.empty()) {
            // Both ends are clamped to the clip: of a 1 s clip, 0.5 to 2 keeps samples 22050 to
            // 44099. Peak and loudness were measured before the cut and still describe the whole
            // clip.
            const auto first = std::min(sound.mono.size(), static_cast<size_t>(from * RATE));
            const auto last = std::clamp(static_cast<size_t>(to * RATE), first, sound.mono.size());
            sound.mono = std::vector<float>(sound.mono.begin() + static_cast<long>(first),
                                            sound.mono.begin() + static_cast<long>(last));
        }
        sounds.push_back(std::move(sound));
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();

    const int rowHeight = WAVE_HEIGHT + SPECTRUM_HEIGHT + GAP;
    keel::Image sheet;
    sheet.width = LABEL_WIDTH + PLOT_WIDTH + GAP;
    sheet.height = static_cast<int>(sounds.size()) * rowHeight + GAP;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4U, 0);
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i] = 24;
        sheet.rgba[i + 1] = 26;
        sheet.rgba[i + 2] = 30;
        sheet.rgba[i + 3] = 255;
    }
    int top = GAP;
    for (const Sound& sound : sounds) {
        const size_t n = sound.mono.size();
        char line[128];
        // The floor of 1e-9 keeps log10 from 0: silence prints −180.0 dBFS.
        std::snprintf(line, sizeof(line), "%.3f s, peak %.1f dBFS", static_cast<double>(n) / RATE,
                      20 * std::log10(std::max(sound.peak, 1e-9)));
        char second[128];
        std::snprintf(second, sizeof(second), "loudness %.1f dBFS", sound.loudness);
        const keel::Image label = text({sound.name, line, second}, LABEL_WIDTH, rowHeight - GAP);
        for (int y = 0; y < label.height; ++y) {
            for (int x = 0; x < label.width; ++x) {
                const keel::Rgba p = label.getPixel(x, y);
                put(sheet, x, top + y, {p.r, p.g, p.b});
            }
        }
        // Waveform: the largest sample of each column, both ways from the centre line.
        const int mid = top + WAVE_HEIGHT / 2;
        for (int x = 0; x < PLOT_WIDTH; ++x) {
            const size_t first = n * static_cast<size_t>(x) / PLOT_WIDTH;
            // Takes at least one sample: in a clip of 600, columns 0 and 1 both show sample 0
            // instead of an empty range. `i < n` below covers a clip with none.
            const size_t end = std::max(first + 1, n * static_cast<size_t>(x + 1) / PLOT_WIDTH);
            float low = 0;
            float high = 0;
            for (size_t i = first; i < end && i < n; ++i) {
                low = std::min(low, sound.mono[i]);
                high = std::max(high, sound.mono[i]);
            }
            // A sample of 1 reaches `top`. Since low and high start from 0, silence still draws
            // the centre line.
            const int y0 = mid - static_cast<int>(std::lround(high * WAVE_HEIGHT / 2));
            const int y1 = mid - static_cast<int>(std::lround(low * WAVE_HEIGHT / 2));
            for (int y = top; y < top + WAVE_HEIGHT; ++y) {
                const bool on = y >= y0 && y <= y1;
                put(sheet, LABEL_WIDTH + x, y, on ? Pixel{120, 200, 255} : Pixel{34, 38, 44});
            }
        }
        // Spectrogram: one FFT per column, magnitudes in dB from −90 to −10.
        const int spectrumTop = top + WAVE_HEIGHT;
        std::vector<std::complex<double>> bins(FFT_SIZE);
        for (int x = 0; x < PLOT_WIDTH; ++x) {
            const auto centre = static_cast<long long>(n * (static_cast<size_t>(x) * 2 + 1) / (2 * PLOT_WIDTH));
            for (int k = 0; k < FFT_SIZE; ++k) {
                // The window is centred on the column's middle, so the first and last columns
                // reach beyond the clip, where zeros stand in. The Hann weights fade both ends to
                // 0, which limits the smearing of a tone over other bins.
                const long long i = centre - FFT_SIZE / 2 + k;
                const double window = 0.5 - 0.5 * std::cos(2 * M_PI * k / (FFT_SIZE - 1));
                bins[static_cast<size_t>(k)] =
                    i >= 0 && i < static_cast<long long>(n) ? sound.mono[static_cast<size_t>(i)] * window : 0.0;
            }
            fft(bins);
            for (int y = 0; y < SPECTRUM_HEIGHT; ++y) {
                // Taken at row centres, from about 41 Hz at the bottom to 15.6 kHz at the top.
                // Bins lie 44100 / 2048 ≈ 21.5 Hz apart, so neighbouring low rows share one.
                const double hz = LOW_HZ * std::pow(HIGH_HZ / LOW_HZ, 1.0 - (y + 0.5) / SPECTRUM_HEIGHT);
                const auto bin = static_cast<size_t>(std::lround(hz * FFT_SIZE / RATE));
                // A full-scale sine gives about FFT_SIZE / 2 in its bin and the window halves
                // that, so dividing by FFT_SIZE / 4 brings it to about 1, or 0 dB. Bins above
                // FFT_SIZE / 2 mirror the lower ones for real input, hence the limit.
                const double magnitude =
                    std::abs(bins[std::min(bin, static_cast<size_t>(FFT_SIZE / 2))]) / (FFT_SIZE / 4);
                const double db = 20 * std::log10(std::max(magnitude, 1e-9));
                put(sheet, LABEL_WIDTH + x, spectrumTop + y, heat((db + 90.0) / 80.0));
            }
        }
        top += rowHeight;
    }
    return keel::ImageCodec::savePng(sheet, argv[2]) ? 0 : 1;
}
