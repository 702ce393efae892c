// Sound through SDL2_mixer: WAV, MP3 and OGG for music and effects, at 44.1 kHz, 16-bit stereo
// (the device is opened in exactly that format so that effects can be resampled in place).
// Music and effect data are cached by path until unloaded or the backend closes. An effect id
// belongs to the mixer channel it started on until that channel starts another effect, so a
// stale id never stops someone else's sound. Pitch is done by resampling the effect (a pitch
// of 2 plays twice as fast and an octave higher); resampled copies are cached per pitch step
// of 0.01. A stopped effect falls silent over a few milliseconds instead of being cut off mid-wave
// (which clicks); its id is free at once, its channel a few buffers later. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;  // NOLINT: SDL_mixer's own spelling

namespace keel {

class SdlMixerAudioBackend : public AudioBackend {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int MAX_CHANNELS = 64;
    // How many resampled effects are kept before the cache starts over.
    static constexpr size_t MAX_PITCHED_CHUNKS = 64;
    // Milliseconds a stopped effect takes to fall silent.
    static constexpr int STOP_FADE_MS = 40;

    // Opens the default audio device (SDL_AUDIODRIVER picks the driver). Null, with the reason
    // in `whyNot`, when there is no device or driver.
    static std::unique_ptr<SdlMixerAudioBackend> open(std::string& whyNot);
    ~SdlMixerAudioBackend() override;

    const char* getName() const override { return "sdl2_mixer"; }

    bool preloadMusic(const std::string& file, const std::string& path) override;
    bool playMusic(const std::string& file, const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;

    bool preloadEffect(const std::string& file, const std::string& path) override;
    bool playEffect(unsigned id, const std::string& file, const std::string& path, const EffectParams& params) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void unloadEffect(const std::string& file, const std::string& path) override;

    // The channel an effect id plays on, or −1 (for tests).
    int channelOf(unsigned id) const;
    // Whether the mixer is still sounding the effect.
    bool isEffectPlaying(unsigned id) const;

private:
    // A resampled copy of an effect; the mixer's chunk points into `samples`.
    struct PitchedChunk {
        Mix_Chunk* chunk = nullptr;
        std::vector<int16_t> samples;
    };

    SdlMixerAudioBackend() = default;
    Mix_Music* loadMusic(const std::string& file, const std::string& path);
    Mix_Chunk* loadEffect(const std::string& file, const std::string& path);
    Mix_Chunk* pitchedEffect(const std::string& path, Mix_Chunk* source, float pitch);
    void freePitched(const std::string& path);
    void freeAllPitched();
    // Ramps the channel down to silence and halts it afterwards; nothing if it is not playing.
    void fadeOut(int channel);

    std::unordered_map<std::string, Mix_Music*> music_;
    std::string currentMusic_;
    std::unordered_map<std::string, Mix_Chunk*> effects_;
    std::map<std::pair<std::string, int>, std::unique_ptr<PitchedChunk>> pitched_;
    std::vector<unsigned> channelIds_;  // effect id per mixer channel, 0 when none
    int outputChannels_ = 2;
};

}  // namespace keel
