/*
 * Starts the silent music channel, clearing any pause left from before.
 */
#include "audio/NullAudioBackend.h"

namespace keel {

bool NullAudioBackend::playMusic(const std::string& file, const std::string& path, bool loop)
{
    musicStarted_ = true;
    musicPaused_ = false;
    return true;
}

}  // namespace keel
