// Pieces the tower kinds share in their shots: effects made by name and placed on the effects
// layer (layer 4, which scrolls and zooms with the battlefield, so map positions hold there too),
// flight times of projectiles, the splash around a point of impact, and the firing sounds whose
// cooldown every tower of a kind shares (the battle manager counts the cooldowns down).
//
// A missing effect file is logged once (by the particle reader) and the effect is skipped: the
// shot still flies and does its damage. Splash lists hold counted references and never include
// an enemy the battle has removed. Used only by the battle's own classes. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Battle/Enemy.h"
#include "Battle/Tower.h"
#include "core/Ref.h"
#include "core/Vec2.h"
#include "scene/ParticleSystem.h"

namespace battle {

// Seconds the cooldown of a shared firing sound is set to when a tower stops its clip, so the
// next tower may start it again shortly after.
constexpr float SOUND_COOLDOWN_AFTER_STOP = 0.1F;

// The effects layer; null before the scene exists.
keel::Node* effectLayer();

// A fresh effect from the file with that position type and duration (−1 for ever); null when the
// file cannot be used.
keel::Ref<keel::ParticleSystem> makeEffect(const std::string& file, keel::ParticleSystem::PositionType type,
                                           float duration, bool removeWhenDone);

// A short-lived effect that follows the battlefield, removed once done, at a map position on the
// effects layer (an explosion, a hit).
void addEffect(const std::string& file, float duration, const keel::Vec2& position);

// Holds, or lets go, everything the battle's towers have set going, so that a battle that is not
// being played stands still and goes on where it stopped: the shots in flight (with their tails)
// and the effects on the effects layer, the towers' pending barrel shots and delayed splashes,
// and the particles of their turrets (streams, crackle, smoke). Only the towers' actions are held,
// not their touches. Holding or letting go twice is harmless.
void holdBattleEffects(const std::vector<keel::Ref<Tower>>& towers, bool hold);
// The battle is over: the explosions and hit effects on the effects layer play out and take
// themselves off, since that layer is drawn over the result screens; the shots stay held, so
// none lands after the end.
void playOutBattleEffects();
// Takes the shots still in flight and the effects off the effects layer: the battle is left, and
// what it fired must not land in the next one.
void removeBattleEffects();

// `length` map units in the direction of a turret turned by `degrees` (clockwise from +x, y up):
// (length cos ρ, −length sin ρ).
keel::Vec2 alongTurret(float degrees, float length);

// Seconds a projectile takes over `distance` at `speed` units a second times the battle ratio.
// A speed that is not positive (the content lint refuses such towers) lands at once.
float flightTime(float distance, float speed, float ratio);

// Every enemy of the battle other than `center` whose distance from `point` is less than `radius`
// (strictly), flying ones included, in the battle's order; taken from a copy of the battle's list,
// so hurting one of them may remove it from the battle without changing this list.
EnemyList splashList(const Enemy* center, const keel::Vec2& point, float radius);

// Starts the kind's shared clip when its cooldown has run out: plays it once, keeps its id in
// `soundId` and sets the cooldown to `seconds`. Nothing while the cooldown runs.
void startSharedSound(const char* file, float seconds, float& cooldown, int32_t& soundId);
// Stops the clip this tower started, if any, and lets the kind start it again shortly after.
void stopSharedSound(float& cooldown, int32_t& soundId);

// --- the spray towers (fire and ice) ------------------------------------------------------
// Seconds a spray tower's stream shows after a shot (real time).
constexpr float TIME_STREAM = 0.3F;
// Seconds the fire and ice towers' shared cooldown is set to when their clip starts.
constexpr float TIME_SOUND_FIRE = 2.9F;

// The stream of a spray tower from the file: its particles stay in the world once emitted, it runs
// for ever, 55 units ahead of the centre along the barrel in the effect holder. Null when the file
// cannot be used.
keel::Ref<keel::ParticleSystem> addStream(keel::Node* holder, const std::string& file);
// The stream's part of a spray tower's frame: while its time runs (real time) the holder shows;
// once it is out, the holder hides and the tower's clip stops.
void updateStream(Tower& tower, float& timeEffShoot, float dt);
// A spray tower's shot: the stream for 0.3 s and the shared clip, the tower's own aiming and
// volley bookkeeping, the stream shown, and `effect` run on the tower one reload period later
// with the enemy held (removing the tower cancels it; whether the enemy lives is asked then).
void sprayShot(Tower& tower, float& timeEffShoot, keel::Node* node, Enemy* enemy, int barrel,
               void (*effect)(keel::Node* tower, Enemy* enemy));
// The shared clip of the fire and ice towers, on or off.
void enableSprayShoot(bool enable, int32_t& soundId);

}  // namespace battle
