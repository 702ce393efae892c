// The content lint's checks of particle effects and sounds. Every particle file in the
// resources' "Particle/" folder and every "Particle/…" name the code reads must be an emitter
// list the engine accepts, with its texture present beside it (or embedded) and decodable;
// every "Audio/…" name the code reads must be a sound file there: a PCM WAV with samples for
// ".wav", an MPEG audio stream for ".mp3". Violations read "<file>: <key>: <message>", where
// the file is the code's file and line for a name the code reads.
#pragma once

#include <string>
#include <vector>

namespace halyard::tools {

class EffectLint {
public:
    EffectLint(std::string resourcesDir, std::vector<std::string> codeFolders);

    // The violations in a stable order; the engine's file search must point at the resources.
    std::vector<std::string> run();

private:
    void checkParticleFile(const std::string& name, const std::string& where);
    void checkSoundFile(const std::string& name, const std::string& where);
    void report(const std::string& file, const std::string& key, const std::string& message);

    std::string resourcesDir_;
    std::vector<std::string> codeFolders_;
    std::vector<std::string> violations_;
};

}  // namespace halyard::tools
