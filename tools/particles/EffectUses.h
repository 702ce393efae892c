// How the game uses each of its particle effects: the position type and emission time it
// sets in code (which override the file's) and where the effect sits. The effect sheet draws
// each effect in that setting and the content tests run each one that way.
#pragma once

#include <vector>

#include "scene/ParticleSystem.h"

namespace halyard::tools {

struct EffectUse {
    enum class Place {
        HIT,          // on layer 4 where a shot lands or an enemy dies
        ON_ENEMY,     // a child of the enemy at its origin (a walker's feet)
        ROCKET_TAIL,  // a child of a flying rocket at its tail
        TURRET,       // on the turret, at the tower's centre
        STREAM,       // 55 units ahead of the tower along the barrel
        MUZZLE,       // at a tank barrel's muzzle
        SCREEN_TOP,   // the HUD's top centre, scaled by 128/99
        EYES,         // the lose screen's two eyes
    };

    const char* file;
    keel::ParticleSystem::PositionType position;
    float duration;  // seconds, or ParticleSystem::DURATION_INFINITY
    Place place;
    float scale = 1.0F;
};

inline const std::vector<EffectUse>& effectUses()
{
    using P = keel::ParticleSystem::PositionType;
    constexpr float FOREVER = keel::ParticleSystem::DURATION_INFINITY;
    // The rocket's tail runs for the flight time; half a second is a typical flight.
    constexpr float FLIGHT = 0.5F;
    static const std::vector<EffectUse> uses = {
        {"Particle/Bullet_Explosion.plist", P::RELATIVE, 0.02F, EffectUse::Place::HIT},
        {"Particle/Rocket_Explosion.plist", P::RELATIVE, 0.1F, EffectUse::Place::HIT},
        {"Particle/Tank_Explosion.plist", P::RELATIVE, 0.1F, EffectUse::Place::HIT},
        {"Particle/Robot_Explosion.plist", P::RELATIVE, 0.1F, EffectUse::Place::HIT},
        {"Particle/Rocket_Tail.plist", P::FREE, FLIGHT, EffectUse::Place::ROCKET_TAIL},
        {"Particle/Fire_Effect.plist", P::RELATIVE, FOREVER, EffectUse::Place::ON_ENEMY},
        {"Particle/Cold_Effect.plist", P::RELATIVE, FOREVER, EffectUse::Place::ON_ENEMY},
        {"Particle/Lightning_Effect.plist", P::RELATIVE, FOREVER, EffectUse::Place::ON_ENEMY},
        {"Particle/Lightning.plist", P::RELATIVE, FOREVER, EffectUse::Place::TURRET},
        {"Particle/Shoot_Fire.plist", P::FREE, FOREVER, EffectUse::Place::STREAM},
        {"Particle/Shoot_Cold_Air.plist", P::FREE, FOREVER, EffectUse::Place::STREAM},
        {"Particle/Tank_Shoot.plist", P::RELATIVE, FOREVER, EffectUse::Place::MUZZLE},
        {"Particle/Snow_Effect.plist", P::RELATIVE, FOREVER, EffectUse::Place::SCREEN_TOP, 128.0F / 99.0F},
        {"Particle/EyeFire.plist", P::FREE, FOREVER, EffectUse::Place::EYES},
    };
    return uses;
}

}  // namespace halyard::tools
