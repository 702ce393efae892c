// halyard_particles <particle sources dir> <resources dir>: draws the particle textures and
// writes the emitter property lists into "Particle/". Exit status 1 and one line per mistake
// ("file:line: reason") when a source is wrong; nothing is written then.
#include <cstdio>

#include "ParticleCompiler.h"
#include "core/Log.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <particle sources dir> <resources dir>\n", argv[0]);
        return 2;
    }
    keel::setLogEcho(true);
    halyard::tools::ParticleCompiler compiler;
    if (!compiler.load(argv[1])) {
        for (const std::string& e : compiler.errors()) {
            std::fprintf(stderr, "%s\n", e.c_str());
        }
        return 1;
    }
    if (!compiler.write(argv[2])) {
        std::fprintf(stderr, "%s: cannot write the particle files\n", argv[2]);
        return 1;
    }
    return 0;
}
