// The particle textures, drawn procedurally: white shapes whose alpha is their density, so a
// particle's colour tints them (smoke alone carries a little shading of its own). Every
// picture is square and the same bytes on every run: the few that look random use their own
// seeded generator.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "render/Image.h"

namespace halyard::tools {

class ParticleTextures {
public:
    // A recipe: the kind of shape, its side in pixels and its named numeric settings.
    struct Recipe {
        std::string kind;
        int size = 32;
        std::map<std::string, double> settings;
    };

    // The kinds that can be drawn and the settings each takes (anything else is a mistake).
    static const std::map<std::string, std::vector<std::string>>& kinds();
    static constexpr int MIN_SIZE = 8;
    static constexpr int MAX_SIZE = 256;

    // Draws a recipe whose kind and settings are known; settings left out take defaults.
    static keel::Image draw(const Recipe& recipe);
};

}  // namespace halyard::tools
