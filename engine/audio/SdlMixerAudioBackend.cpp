#include "audio/SdlMixerAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "core/Log.h"

namespace keel {

namespace {

// Frames of the mixer's buffer (asked for at open()).
constexpr int BUFFER_FRAMES = 1024;

// A stopped effect's fall to silence, sample by sample, run by the mixer on the channel's data
// before it is mixed (on the audio thread; only the mixer touches it once registered).
struct StopRamp {
    int framesLeft;
    int framesTotal;
    int channels;
};

void rampDown(int /*channel*/, void* stream, int bytes, void* data)
{
    auto* ramp = static_cast<StopRamp*>(data);
    auto* samples = static_cast<int16_t*>(stream);
    const int frames = bytes / (static_cast<int>(sizeof(int16_t)) * ramp->channels);
    for (int frame = 0; frame < frames; ++frame) {
        const float gain = static_cast<float>(ramp->framesLeft) / static_cast<float>(ramp->framesTotal);
        ramp->framesLeft = std::max(ramp->framesLeft - 1, 0);
        for (int c = 0; c < ramp->channels; ++c) {
            int16_t& sample = samples[frame * ramp->channels + c];
            sample = static_cast<int16_t>(std::lround(static_cast<float>(sample) * gain));
        }
    }
}

// The mixer is done with the channel (halted, finished or closed): the ramp goes.
void rampDone(int /*channel*/, void* data)
{
    delete static_cast<StopRamp*>(data);  // NOLINT(cppcoreguidelines-owning-memory): handed over in fadeOut
}

// Whether the audio subsystem is still up from an open whose device was refused (see open()).
bool keptAfterRefusal = false;

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(std::string& whyNot)
{
    if (keptAfterRefusal) {
        // A new attempt picks its driver afresh (SDL_AUDIODRIVER may have changed).
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        keptAfterRefusal = false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    // Decoders load on demand as well; initialising here makes a missing one show early.
    if ((Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG) & MIX_INIT_MP3) == 0) {
        log("audio: no MP3 decoder (%s); MP3 files will not play", Mix_GetError());
    }
    // No format changes allowed: SDL converts for the device, and our resampler can rely on
    // 16-bit samples.
    if (Mix_OpenAudioDevice(SAMPLE_RATE, AUDIO_S16SYS, 2, BUFFER_FRAMES, nullptr, 0) != 0) {
        whyNot = Mix_GetError();
        Mix_Quit();
        // The subsystem stays up, as it does after a device that opened: stopping it here made
        // a machine without a sound device wait at every start (SDL's ALSA driver stops its
        // device watcher by waiting out the watcher's 0.1 s sleep).
        keptAfterRefusal = true;
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    backend->outputChannels_ = channels > 0 ? channels : 2;
    backend->channelIds_.assign(static_cast<size_t>(Mix_AllocateChannels(16)), 0U);
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend()
{
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    freeAllPitched();
    for (auto& entry : effects_) {
        Mix_FreeChunk(entry.second);
    }
    for (auto& entry : music_) {
        Mix_FreeMusic(entry.second);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- music ---------------------------------------------------------------------------------

Mix_Music* SdlMixerAudioBackend::loadMusic(const std::string& file, const std::string& path)
{
    auto found = music_.find(path);
    if (found != music_.end()) {
        return found->second;
    }
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) {
        log("audio: cannot load music %s: %s", file.c_str(), Mix_GetError());
        return nullptr;
    }
    music_.emplace(path, music);
    return music;
}

bool SdlMixerAudioBackend::preloadMusic(const std::string& file, const std::string& path)
{
    return loadMusic(file, path) != nullptr;
}

bool SdlMixerAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop)
{
    Mix_Music* music = loadMusic(file, path);
    if (music == nullptr) {
        return false;
    }
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        log("audio: cannot play music %s: %s", file.c_str(), Mix_GetError());
        return false;
    }
    currentMusic_ = path;
    return true;
}

void SdlMixerAudioBackend::stopMusic(bool releaseData)
{
    Mix_HaltMusic();
    if (releaseData && !currentMusic_.empty()) {
        auto found = music_.find(currentMusic_);
        if (found != music_.end()) {
            Mix_FreeMusic(found->second);
            music_.erase(found);
        }
        currentMusic_.clear();
    }
}

void SdlMixerAudioBackend::pauseMusic()
{
    Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic()
{
    Mix_ResumeMusic();
}

bool SdlMixerAudioBackend::isMusicPlaying() const
{
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

// --- effects -------------------------------------------------------------------------------

Mix_Chunk* SdlMixerAudioBackend::loadEffect(const std::string& file, const std::string& path)
{
    auto found = effects_.find(path);
    if (found != effects_.end()) {
        return found->second;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        log("audio: cannot load effect %s: %s", file.c_str(), Mix_GetError());
        return nullptr;
    }
    effects_.emplace(path, chunk);
    return chunk;
}

bool SdlMixerAudioBackend::preloadEffect(const std::string& file, const std::string& path)
{
    return loadEffect(file, path) != nullptr;
}

Mix_Chunk* SdlMixerAudioBackend::pitchedEffect(const std::string& path, Mix_Chunk* source, float pitch)
{
    const int step = static_cast<int>(std::lround(pitch * 100.0F));
    if (step == 100) {
        return source;
    }
    const auto key = std::make_pair(path, step);
    auto found = pitched_.find(key);
    if (found != pitched_.end()) {
        return found->second->chunk;
    }
    if (pitched_.size() >= MAX_PITCHED_CHUNKS) {
        freeAllPitched();
    }

    // Linear interpolation over whole frames; the device format is 16-bit (see open()).
    const auto channels = static_cast<size_t>(outputChannels_);
    const auto* in = reinterpret_cast<const int16_t*>(source->abuf);
    const size_t inFrames = source->alen / (sizeof(int16_t) * channels);
    const double ratio = static_cast<double>(step) / 100.0;
    const auto outFrames = static_cast<size_t>(static_cast<double>(inFrames) / ratio);
    if (inFrames < 2 || outFrames == 0) {
        return source;
    }
    auto pitchedChunk = std::make_unique<PitchedChunk>();
    pitchedChunk->samples.resize(outFrames * channels);
    for (size_t frame = 0; frame < outFrames; ++frame) {
        const double at = static_cast<double>(frame) * ratio;
        const auto left = std::min(static_cast<size_t>(at), inFrames - 2);
        const double t = std::min(at - static_cast<double>(left), 1.0);
        for (size_t c = 0; c < channels; ++c) {
            const double a = in[left * channels + c];
            const double b = in[(left + 1) * channels + c];
            pitchedChunk->samples[frame * channels + c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
        }
    }
    pitchedChunk->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pitchedChunk->samples.data()),
                                            static_cast<Uint32>(pitchedChunk->samples.size() * sizeof(int16_t)));
    if (pitchedChunk->chunk == nullptr) {
        return source;
    }
    Mix_Chunk* chunk = pitchedChunk->chunk;
    pitched_.emplace(key, std::move(pitchedChunk));
    return chunk;
}

bool SdlMixerAudioBackend::playEffect(unsigned id, const std::string& file, const std::string& path,
                                      const EffectParams& params)
{
    Mix_Chunk* chunk = loadEffect(file, path);
    if (chunk == nullptr) {
        return false;
    }
    chunk = pitchedEffect(path, chunk, params.pitch);
    int channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(channelIds_.size()) < MAX_CHANNELS) {
        // Every channel busy: grow the mixer and try once more.
        const int grown = std::min(MAX_CHANNELS, static_cast<int>(channelIds_.size()) * 2);
        channelIds_.resize(static_cast<size_t>(Mix_AllocateChannels(grown)), 0U);
        channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
    }
    if (channel < 0) {
        log("audio: cannot play effect %s: %s", file.c_str(), Mix_GetError());
        return false;
    }
    Mix_Volume(channel, static_cast<int>(std::lround(params.gain * MIX_MAX_VOLUME)));
    const float leftGain = params.pan > 0.0F ? 1.0F - params.pan : 1.0F;
    const float rightGain = params.pan < 0.0F ? 1.0F + params.pan : 1.0F;
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(leftGain * 255.0F)),
                   static_cast<Uint8>(std::lround(rightGain * 255.0F)));
    channelIds_[static_cast<size_t>(channel)] = id;
    return true;
}

int SdlMixerAudioBackend::channelOf(unsigned id) const
{
    if (id == 0) {
        return -1;
    }
    auto found = std::find(channelIds_.begin(), channelIds_.end(), id);
    return found == channelIds_.end() ? -1 : static_cast<int>(found - channelIds_.begin());
}

bool SdlMixerAudioBackend::isEffectPlaying(unsigned id) const
{
    const int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerAudioBackend::stopEffect(unsigned id)
{
    const int channel = channelOf(id);
    if (channel < 0) {
        return;
    }
    channelIds_[static_cast<size_t>(channel)] = 0;
    fadeOut(channel);
}

void SdlMixerAudioBackend::stopAllEffects()
{
    for (size_t channel = 0; channel < channelIds_.size(); ++channel) {
        if (channelIds_[channel] != 0) {
            channelIds_[channel] = 0;
            fadeOut(static_cast<int>(channel));
        }
    }
}

void SdlMixerAudioBackend::fadeOut(int channel)
{
    if (Mix_Playing(channel) == 0) {
        return;
    }
    const int frames = SAMPLE_RATE * STOP_FADE_MS / 1000;
    auto ramp = std::make_unique<StopRamp>(StopRamp{frames, frames, outputChannels_});
    if (Mix_RegisterEffect(channel, rampDown, rampDone, ramp.get()) == 0) {
        Mix_HaltChannel(channel);  // no ramp to be had: a plain stop
        return;
    }
    static_cast<void>(ramp.release());  // the mixer's now; rampDone frees it
    // Halted once the ramp has surely been mixed: the mixer works up to a buffer ahead, and the
    // channel's expiry is looked at once a buffer. Until then the channel plays silence (and
    // takes no new effect).
    const int bufferMs = BUFFER_FRAMES * 1000 / SAMPLE_RATE + 1;
    Mix_ExpireChannel(channel, STOP_FADE_MS + 2 * bufferMs);
}

void SdlMixerAudioBackend::pauseAllEffects()
{
    Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects()
{
    Mix_Resume(-1);
}

void SdlMixerAudioBackend::freePitched(const std::string& path)
{
    for (auto it = pitched_.begin(); it != pitched_.end();) {
        if (it->first.first == path) {
            Mix_FreeChunk(it->second->chunk);  // halts the channels still playing it
            it = pitched_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlMixerAudioBackend::freeAllPitched()
{
    for (auto& entry : pitched_) {
        Mix_FreeChunk(entry.second->chunk);
    }
    pitched_.clear();
}

void SdlMixerAudioBackend::unloadEffect(const std::string& file, const std::string& path)
{
    freePitched(path);
    auto found = effects_.find(path);
    if (found != effects_.end()) {
        Mix_FreeChunk(found->second);
        effects_.erase(found);
    }
}

}  // namespace keel
