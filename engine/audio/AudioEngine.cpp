/*
 * Turns the game's sound calls into backend calls. A file name is first resolved to a full path,
 * and both go to the backend, which is opened by the first call that needs it. A name that does
 * not resolve therefore ends the call before any device is opened. Effects also get their
 * parameters clamped and an id drawn before the backend sees them.
 */
#include "audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "audio/NullAudioBackend.h"
#include "audio/RecordingAudioBackend.h"
#include "audio/SdlMixerAudioBackend.h"
#include "core/Log.h"
#include "io/Files.h"

namespace keel {

namespace {

float clampOr(float value, float low, float high, float fallback)
{
    // NaN compares false with both limits, so std::clamp would pass it on unchanged.
    if (std::isnan(value)) {
        return fallback;
    }
    return std::clamp(value, low, high);
}

}  // namespace

AudioEngine* AudioEngine::getInstance()
{
    static auto* instance = new AudioEngine();  // never destroyed, like every engine singleton
    return instance;
}

AudioBackend* AudioEngine::getBackend()
{
    // Empty before first use and again after setBackend(nullptr), so either way the next call
    // opens the default. Once the silent backend is in place it stays, and no device is tried
    // again until the backend is replaced.
    if (!backend_) {
        std::string whyNot;
        backend_ = SdlMixerAudioBackend::open(whyNot);
        if (!backend_) {
            log("audio: no audio device (%s), sound is off", whyNot.c_str());
            backend_ = std::make_unique<NullAudioBackend>();
        }
    }
    return backend_.get();
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    backend_.reset();  // close the old device before a new one may open
    backend_ = std::move(backend);
}

RecordingAudioBackend* AudioEngine::useRecordingBackend()
{
    auto backend = std::make_unique<RecordingAudioBackend>();
    // Taken before the move empties the unique_ptr; valid until the backend is next replaced.
    RecordingAudioBackend* raw = backend.get();
    setBackend(std::move(backend));
    return raw;
}

std::string AudioEngine::resolve(const char* operation, const char* file) const
{
    // Callers later hand the same pointer to std::string parameters, so null has to end here, as
    // an empty path.
    if (file == nullptr || file[0] == '\0') {
        log("audio: %s without a file name", operation);
        return std::string();
    }
    std::string path = Files::getInstance()->fullPath(file);
    if (path.empty()) {
        log("audio: %s: file not found: %s", operation, file);
    }
    return path;
}

unsigned AudioEngine::takeId()
{
    // With 32-bit unsigned, 4294967295 steps to 0 and then on to 1.
    ++lastId_;
    if (lastId_ == 0) {  // wrapped: 0 stays "nothing played"
        ++lastId_;
    }
    return lastId_;
}

void AudioEngine::preloadBackgroundMusic(const char* file)
{
    const std::string path = resolve("preloadBackgroundMusic", file);
    if (path.empty()) {
        return;
    }
    getBackend()->preloadMusic(file, path);
}

void AudioEngine::playBackgroundMusic(const char* file, bool loop)
{
    const std::string path = resolve("playBackgroundMusic", file);
    if (path.empty()) {
        return;
    }
    getBackend()->playMusic(file, path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData)
{
    getBackend()->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic()
{
    getBackend()->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic()
{
    getBackend()->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying()
{
    return getBackend()->isMusicPlaying();
}

void AudioEngine::preloadEffect(const char* file)
{
    const std::string path = resolve("preloadEffect", file);
    if (path.empty()) {
        return;
    }
    getBackend()->preloadEffect(file, path);
}

unsigned AudioEngine::playEffect(const char* file, bool loop, float pitch, float pan, float gain)
{
    const std::string path = resolve("playEffect", file);
    if (path.empty()) {
        return 0;
    }
    AudioBackend::EffectParams params;
    params.loop = loop;
    // A pitch of 8 becomes 4 and NaN becomes 1; a NaN pan falls back to the centre and a NaN gain
    // to full volume.
    params.pitch = clampOr(pitch, MIN_PITCH, MAX_PITCH, 1.0F);
    params.pan = clampOr(pan, -1.0F, 1.0F, 0.0F);
    params.gain = clampOr(gain, 0.0F, 1.0F, 1.0F);
    // Drawn before the backend answers, so a refused effect uses up its number: if 5 is refused,
    // the next effect gets 6.
    const unsigned id = takeId();
    if (!getBackend()->playEffect(id, file, path, params)) {
        return 0;
    }
    return id;
}

void AudioEngine::stopEffect(unsigned id)
{
    // A failed playEffect gives 0, so its result can be passed here unchecked; the backend is
    // neither opened nor called.
    if (id == 0) {
        return;
    }
    getBackend()->stopEffect(id);
}

void AudioEngine::stopAllEffects()
{
    getBackend()->stopAllEffects();
}

void AudioEngine::pauseAllEffects()
{
    getBackend()->pauseAllEffects();
}

void AudioEngine::resumeAllEffects()
{
    getBackend()->resumeAllEffects();
}

void AudioEngine::unloadEffect(const char* file)
{
    const std::string path = resolve("unloadEffect", file);
    if (path.empty()) {
        return;
    }
    getBackend()->unloadEffect(file, path);
}

}  // namespace keel
