// What the audio engine asks of a sound output: one music channel and any number of effects.
// The engine allocates effect ids (never 0) and resolves file names before calling in; a
// backend maps ids to whatever it plays them on. Stopping an id it does not know, or one that
// already ended, does nothing. All calls come from the main thread.
#pragma once

#include <string>

namespace keel {

class AudioBackend {
public:
    // One effect to start; pitch 1 is the recorded speed, pan −1 left … 1 right, gain 0 … 1.
    struct EffectParams {
        bool loop = false;
        float pitch = 1.0F;
        float pan = 0.0F;
        float gain = 1.0F;
    };

    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;
    virtual ~AudioBackend() = default;

    // A short name for the log ("sdl2_mixer", "null", "recording").
    virtual const char* getName() const = 0;

    // `path` is the resolved path, `file` the name the caller gave (for log lines and records).
    // False when the file cannot be loaded.
    virtual bool preloadMusic(const std::string& file, const std::string& path) = 0;
    // Replaces whatever music is playing.
    virtual bool playMusic(const std::string& file, const std::string& path, bool loop) = 0;
    // Stops the music; with `releaseData` the loaded music is freed too.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while music is started and neither paused, stopped nor finished.
    virtual bool isMusicPlaying() const = 0;

    virtual bool preloadEffect(const std::string& file, const std::string& path) = 0;
    // Starts the effect under `id`; false when it cannot be played (the id is then unused).
    virtual bool playEffect(unsigned id, const std::string& file, const std::string& path,
                            const EffectParams& params) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Frees a preloaded effect (stopping its instances).
    virtual void unloadEffect(const std::string& file, const std::string& path) = 0;
};

}  // namespace keel
