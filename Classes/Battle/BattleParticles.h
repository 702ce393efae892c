// Particle effects of the battle (burning, chill, lightning, explosions, muzzle fire), made from
// their property lists by name. Each file is read once and kept, since every enemy makes three
// effects; a missing or unusable file is logged once, naming it, and gives null, so the battle
// runs without the effect. Used only by the battle's own classes. Main thread only.
#pragma once

#include <string>

#include "core/Ref.h"
#include "scene/ParticleSystem.h"

namespace battle {

// Node tag of what the battle puts on the effects layer (layer 4): bullets, shells and rockets in
// flight and the short-lived effects (hits, explosions). A battle that is not being played holds
// them, and a battle that is left takes them away.
constexpr int TAG_BATTLE_EFFECT = 0x4261;

// A fresh effect from the file (the caller owns it), or null when the file cannot be used.
keel::Ref<keel::ParticleSystem> createParticle(const std::string& file);

// Forgets every file read, so the next request reads it afresh (for tests that change content).
void forgetParticleFiles();

}  // namespace battle
