// The game's sound: one background-music channel and any number of sound effects, each
// played effect named by an unsigned id that is never 0 (0 means "nothing was played", and
// stopping 0 or an id that is unknown or already finished is harmless). File names are
// resolved through the engine's search paths; a name they do not have is refused with a log
// line, whatever the backend. The sound goes to a backend: SDL2_mixer when
// an audio device opens, else a silent one (with one log line saying why); tests install a
// recording backend. One per process, never destroyed; main thread only.
#pragma once

#include <memory>
#include <string>

#include "audio/AudioBackend.h"

namespace keel {

class RecordingAudioBackend;

class AudioEngine {
public:
    static constexpr float MIN_PITCH = 0.25F;
    static constexpr float MAX_PITCH = 4.0F;

    static AudioEngine* getInstance();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // --- background music ----------------------------------------------------------------
    void preloadBackgroundMusic(const char* file);
    // Replaces any music playing. `loop` false plays it once.
    void playBackgroundMusic(const char* file, bool loop = true);
    // Stops the music; its data stays loaded unless `releaseData`.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();

    // --- sound effects -------------------------------------------------------------------
    void preloadEffect(const char* file);
    // Plays an effect; pitch 1 is the recorded speed (clamped to MIN_PITCH … MAX_PITCH), pan
    // −1 left … 1 right, gain 0 … 1 (both clamped). The id of the played effect, or 0 when it
    // could not be played (a log line names the file).
    unsigned playEffect(const char* file, bool loop = false, float pitch = 1.0F, float pan = 0.0F, float gain = 1.0F);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void unloadEffect(const char* file);

    // --- backend -------------------------------------------------------------------------
    // The backend in use; the first call opens the default one.
    AudioBackend* getBackend();
    // Replaces the backend (the old one is closed); the engine owns it from now on.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // Installs a fresh recording backend and returns it (owned by the engine).
    RecordingAudioBackend* useRecordingBackend();

private:
    AudioEngine() = default;
    ~AudioEngine() = default;

    // The full path of a file name through the search paths; empty, with a log line naming
    // the operation and the file, when there is none.
    std::string resolve(const char* operation, const char* file) const;
    unsigned takeId();

    std::unique_ptr<AudioBackend> backend_;
    unsigned lastId_ = 0;
};

}  // namespace keel
