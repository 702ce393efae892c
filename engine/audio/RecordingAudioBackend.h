// A backend for tests: plays nothing and keeps every call it was given, in order, so a test
// can check what was played, stopped, paused and resumed. It also tracks which effect ids are
// active (played and not yet stopped) and the music channel's state. Files named with
// failOn() refuse to load, so tests can reach the engine's failure paths.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

namespace keel {

class RecordingAudioBackend : public AudioBackend {
public:
    enum class Call {
        PRELOAD_MUSIC,
        PLAY_MUSIC,
        STOP_MUSIC,
        PAUSE_MUSIC,
        RESUME_MUSIC,
        PRELOAD_EFFECT,
        PLAY_EFFECT,
        STOP_EFFECT,
        STOP_ALL_EFFECTS,
        PAUSE_ALL_EFFECTS,
        RESUME_ALL_EFFECTS,
        UNLOAD_EFFECT,
    };

    struct Event {
        Call call = Call::PLAY_EFFECT;
        std::string file;          // the name the caller gave (empty for calls without a file)
        unsigned id = 0;           // effect id (play/stop of one effect), else 0
        EffectParams params;       // for music only `loop` is meaningful
        bool releaseData = false;  // STOP_MUSIC only
    };

    const char* getName() const override { return "recording"; }

    bool preloadMusic(const std::string& file, const std::string& path) override;
    bool playMusic(const std::string& file, const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return musicStarted_ && !musicPaused_; }

    bool preloadEffect(const std::string& file, const std::string& path) override;
    bool playEffect(unsigned id, const std::string& file, const std::string& path, const EffectParams& params) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void unloadEffect(const std::string& file, const std::string& path) override;

    // Every call so far, oldest first.
    const std::vector<Event>& getEvents() const { return events_; }
    // The calls as short lines ("play_effect 3 Audio/BtnTouch.wav"), handy in assertions.
    std::vector<std::string> describe() const;
    void clear() { events_.clear(); }
    size_t count(Call call) const;

    const std::set<unsigned>& getActiveEffects() const { return activeEffects_; }
    bool areEffectsPaused() const { return effectsPaused_; }
    // Files with this name (as the caller gave it) fail to load from now on.
    void failOn(const std::string& file) { failing_.insert(file); }

private:
    void record(Call call, const std::string& file = std::string(), unsigned id = 0,
                const EffectParams& params = EffectParams(), bool releaseData = false);

    std::vector<Event> events_;
    std::set<unsigned> activeEffects_;
    std::set<std::string> failing_;
    bool musicStarted_ = false;
    bool musicPaused_ = false;
    bool effectsPaused_ = false;
};

}  // namespace keel
