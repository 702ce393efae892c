/*
 * Logs each call as an event before acting on it, so a call that is then refused still shows up.
 * The music flags, active ids and effect pause flag are kept beside the log and change only when a
 * call succeeds. describe() and count() read the log alone; clearing it leaves that state and the
 * failing names as they were.
 */
#include "audio/RecordingAudioBackend.h"

#include <algorithm>
#include <sstream>

namespace keel {

namespace {

// These strings begin the lines of describe(), so changing one changes what tests compare against.
// The switch covers every enumerator; the final return is for values outside the enum.
const char* callName(RecordingAudioBackend::Call call)
{
    using Call = RecordingAudioBackend::Call;
    switch (call) {
    case Call::PRELOAD_MUSIC:
        return "preload_music";
    case Call::PLAY_MUSIC:
        return "play_music";
    case Call::STOP_MUSIC:
        return "stop_music";
    case Call::PAUSE_MUSIC:
        return "pause_music";
    case Call::RESUME_MUSIC:
        return "resume_music";
    case Call::PRELOAD_EFFECT:
        return "preload_effect";
    case Call::PLAY_EFFECT:
        return "play_effect";
    case Call::STOP_EFFECT:
        return "stop_effect";
    case Call::STOP_ALL_EFFECTS:
        return "stop_all_effects";
    case Call::PAUSE_ALL_EFFECTS:
        return "pause_all_effects";
    case Call::RESUME_ALL_EFFECTS:
        return "resume_all_effects";
    case Call::UNLOAD_EFFECT:
        return "unload_effect";
    }
    return "?";
}

}  // namespace

void RecordingAudioBackend::record(Call call, const std::string& file, unsigned id, const EffectParams& params,
                                   bool releaseData)
{
    // The braces follow the member order of Event, so the two must change together.
    events_.push_back(Event{call, file, id, params, releaseData});
}

bool RecordingAudioBackend::preloadMusic(const std::string& file, const std::string& path)
{
    record(Call::PRELOAD_MUSIC, file);
    // Failing names are matched against the name the caller gave, not the resolved path.
    return failing_.count(file) == 0;
}

bool RecordingAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop)
{
    // Music has no id or pitch of its own, so the loop flag travels in otherwise default
    // parameters.
    EffectParams params;
    params.loop = loop;
    record(Call::PLAY_MUSIC, file, 0, params);
    // A refused start leaves the flags alone: music that was already playing still counts as
    // playing.
    if (failing_.count(file) != 0) {
        return false;
    }
    musicStarted_ = true;
    musicPaused_ = false;
    return true;
}

void RecordingAudioBackend::stopMusic(bool releaseData)
{
    record(Call::STOP_MUSIC, std::string(), 0, EffectParams(), releaseData);
    musicStarted_ = false;
    musicPaused_ = false;
}

void RecordingAudioBackend::pauseMusic()
{
    record(Call::PAUSE_MUSIC);
    // Pausing with no music started leaves the flag false.
    musicPaused_ = musicStarted_;
}

void RecordingAudioBackend::resumeMusic()
{
    record(Call::RESUME_MUSIC);
    musicPaused_ = false;
}

bool RecordingAudioBackend::preloadEffect(const std::string& file, const std::string& path)
{
    record(Call::PRELOAD_EFFECT, file);
    return failing_.count(file) == 0;
}

bool RecordingAudioBackend::playEffect(unsigned id, const std::string& file, const std::string& path,
                                       const EffectParams& params)
{
    record(Call::PLAY_EFFECT, file, id, params);
    if (failing_.count(file) != 0) {
        return false;
    }
    // Nothing here plays to an end, so even an effect played once stays active until it is
    // stopped.
    activeEffects_.insert(id);
    return true;
}

void RecordingAudioBackend::stopEffect(unsigned id)
{
    record(Call::STOP_EFFECT, std::string(), id);
    // Erasing an id that is not active does nothing, but the call is still in the log.
    activeEffects_.erase(id);
}

void RecordingAudioBackend::stopAllEffects()
{
    record(Call::STOP_ALL_EFFECTS);
    activeEffects_.clear();
}

void RecordingAudioBackend::pauseAllEffects()
{
    record(Call::PAUSE_ALL_EFFECTS);
    // One flag for all effects: the active ids stay, and playing or stopping effects does not
    // reset it.
    effectsPaused_ = true;
}

void RecordingAudioBackend::resumeAllEffects()
{
    record(Call::RESUME_ALL_EFFECTS);
    effectsPaused_ = false;
}

void RecordingAudioBackend::unloadEffect(const std::string& file, const std::string& path)
{
    // Active ids are not tied to files, so effects of an unloaded file stay active.
    record(Call::UNLOAD_EFFECT, file);
}

std::vector<std::string> RecordingAudioBackend::describe() const
{
    std::vector<std::string> lines;
    lines.reserve(events_.size());
    for (const auto& e : events_) {
        std::ostringstream line;
        line << callName(e.call);
        // Parts that do not apply are left out: playing a.wav looped as id 3 gives "play_effect 3
        // a.wav loop", stopping it "stop_effect 3". Pitch, pan and gain never appear, so tests
        // read those from the events.
        if (e.id != 0) {
            line << ' ' << e.id;
        }
        if (!e.file.empty()) {
            line << ' ' << e.file;
        }
        if (e.call == Call::PLAY_MUSIC || e.call == Call::PLAY_EFFECT) {
            line << (e.params.loop ? " loop" : " once");
        }
        if (e.call == Call::STOP_MUSIC && e.releaseData) {
            line << " release";
        }
        lines.push_back(line.str());
    }
    return lines;
}

size_t RecordingAudioBackend::count(Call call) const
{
    // Refused plays and preloads count too, since they are logged before the refusal.
    return static_cast<size_t>(
        std::count_if(events_.begin(), events_.end(), [call](const Event& e) { return e.call == call; }));
}

}  // namespace keel
