// The silent backend, used when no audio device opens: every call succeeds and nothing is
// heard. It keeps the music channel's state so that is-playing answers as the game expects
// (started and not stopped or paused), which keeps game logic the same with and without sound.
#pragma once

#include "audio/AudioBackend.h"

namespace keel {

class NullAudioBackend : public AudioBackend {
public:
    const char* getName() const override { return "null"; }

    bool preloadMusic(const std::string& file, const std::string& path) override { return true; }
    bool playMusic(const std::string& file, const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override
    {
        musicStarted_ = false;
        musicPaused_ = false;
    }
    void pauseMusic() override { musicPaused_ = musicStarted_; }
    void resumeMusic() override { musicPaused_ = false; }
    bool isMusicPlaying() const override { return musicStarted_ && !musicPaused_; }

    bool preloadEffect(const std::string& file, const std::string& path) override { return true; }
    bool playEffect(unsigned id, const std::string& file, const std::string& path, const EffectParams& params) override
    {
        return true;
    }
    void stopEffect(unsigned id) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void unloadEffect(const std::string& file, const std::string& path) override {}

private:
    bool musicStarted_ = false;
    bool musicPaused_ = false;
};

}  // namespace keel
