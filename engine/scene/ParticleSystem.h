// A particle emitter read from a particle property list (the common emitter keys: gravity
// or radius mode, lifespan, angle, speed, accelerations, sizes, colours and spins, each with
// its variance, blend function, and a texture named by file or embedded as Base64 of a
// gzipped PNG). It emits maxParticles / lifespan particles a second for `duration` seconds
// (−1: for ever) and draws each live particle as one quad, the newest on top.
//
// Position types decide what particles follow once emitted: FREE particles stay where they
// were emitted in the world; RELATIVE ones follow moves of the emitter's parent but not of
// the emitter itself; GROUPED ones move with the emitter. With remove-on-finish the system
// takes itself out of its parent once it has stopped and its last particle has died.
//
// Angles in the file are degrees counter-clockwise from +x (how particle editors write them);
// spins are degrees clockwise, like node rotation. Random numbers come from the system's own
// generator, seeded from the engine's seed sequence (core/SeedSequence.h): systems made together
// draw different numbers, and a run is repeatable. The reader distrusts its input: numbers must be
// finite and within sane bounds, the particle count is capped, blend factors must be known
// GL factors, embedded pictures are capped before and after inflating; anything wrong gives
// a log line naming the file and a default, or null when nothing usable is left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Value.h"
#include "render/DrawList.h"
#include "render/Texture.h"
#include "scene/Node.h"

namespace keel {

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    enum class PositionType { FREE, RELATIVE, GROUPED };

    static constexpr float DURATION_INFINITY = -1.0F;
    // A finish size of −1 keeps each particle at its start size.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0F;
    static constexpr int MAX_PARTICLES = 10000;
    static constexpr size_t MAX_EMBEDDED_BYTES = 4U * 1024U * 1024U;   // Base64 text
    static constexpr size_t MAX_INFLATED_BYTES = 16U * 1024U * 1024U;  // the PNG inside

    // From a particle file (its texture looked for beside it); null when it cannot be used.
    static Ref<ParticleSystem> create(const std::string& plistFile);
    // An emitter with room for `totalParticles` and every setting at its default.
    static Ref<ParticleSystem> createWithCapacity(int totalParticles);
    // From a property list already read; `source` names it in log lines and `folder` is
    // where a named texture is looked for (with a trailing '/', or empty).
    static Ref<ParticleSystem> createWithDictionary(const ValueMap& dictionary, const std::string& source,
                                                    const std::string& folder = std::string());

    using Node::init;
    bool init(int totalParticles);
    bool init(const ValueMap& dictionary, const std::string& source, const std::string& folder);

    // --- running -----------------------------------------------------------------------
    // Starts emitting afresh (drops live particles).
    void restart();
    // Stops emitting; live particles run out their lives.
    void stopEmitting();
    bool isActive() const { return active_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    float getElapsed() const { return elapsed_; }
    void setRemoveWhenDone(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isRemoveWhenDone() const { return autoRemoveOnFinish_; }
    // Replaces the seed the system was made with.
    void setRandomSeed(uint32_t seed) { random_ = seed != 0 ? seed : 1U; }

    // --- settings --------------------------------------------------------------------
    void setTotalParticles(int total);
    int getTotalParticles() const { return totalParticles_; }
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    // Particles a second; set from the file as total / lifespan.
    void setEmissionRate(float rate) { emissionRate_ = rate > 0.0F ? rate : 0.0F; }
    float getEmissionRate() const { return emissionRate_; }
    void setEmitterMode(Mode mode) { mode_ = mode; }
    Mode getEmitterMode() const { return mode_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }

    void setLife(float life, float variance = 0.0F);
    float getLife() const { return life_; }
    float getLifeVariance() const { return lifeVar_; }
    void setAngle(float degrees, float variance = 0.0F);
    void setSpeed(float speed, float variance = 0.0F);
    void setGravity(const Vec2& gravity) { gravity_ = gravity; }
    const Vec2& getGravity() const { return gravity_; }
    void setRadialAccel(float accel, float variance = 0.0F);
    void setTangentialAccel(float accel, float variance = 0.0F);
    void setPositionVariance(const Vec2& variance) { positionVariance_ = variance; }
    void setStartSize(float size, float variance = 0.0F);
    void setEndSize(float size, float variance = 0.0F);
    void setStartColor(const RgbaF& color, const RgbaF& variance = RgbaF(0, 0, 0, 0));
    void setEndColor(const RgbaF& color, const RgbaF& variance = RgbaF(0, 0, 0, 0));
    void setStartSpin(float degrees, float variance = 0.0F);
    void setEndSpin(float degrees, float variance = 0.0F);
    // Radius mode: start and end radius, and spin around the emitter in degrees a second.
    void setStartRadius(float radius, float variance = 0.0F);
    void setEndRadius(float radius, float variance = 0.0F);
    void setRotatePerSecond(float degrees, float variance = 0.0F);

    void setTexture(const Ref<Texture>& texture);
    Texture* getTexture() const { return texture_.get(); }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

    // Decodes an embedded texture: Base64 text of a PNG, gzipped or not. Null (with a log
    // line naming `source`) when anything is wrong or too large.
    static Ref<Texture> decodeEmbeddedTexture(const std::string& base64, const std::string& source);

private:
    struct Particle {
        Vec2 pos;       // from the emission origin
        Vec2 startPos;  // emission origin: world (free), parent space (relative), 0 (grouped)
        RgbaF color;
        RgbaF deltaColor;
        float size = 0.0F;
        float deltaSize = 0.0F;
        float rotation = 0.0F;
        float deltaRotation = 0.0F;
        float timeToLive = 0.0F;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0.0F;
        float tangentialAccel = 0.0F;
        // radius mode
        float angle = 0.0F;  // radians
        float degreesPerSecond = 0.0F;
        float radius = 0.0F;
        float deltaRadius = 0.0F;
    };

    // A number in [-1, 1].
    float random11();
    void emitOne();
    void finishIfDone();

    std::vector<Particle> particles_;
    int totalParticles_ = 0;
    float duration_ = DURATION_INFINITY;
    float emissionRate_ = 0.0F;
    float emitCounter_ = 0.0F;
    float elapsed_ = 0.0F;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    uint32_t random_ = 0x9E3779B9U;

    Mode mode_ = Mode::GRAVITY;
    PositionType positionType_ = PositionType::FREE;
    float life_ = 1.0F;
    float lifeVar_ = 0.0F;
    float angle_ = 90.0F;
    float angleVar_ = 0.0F;
    float speed_ = 0.0F;
    float speedVar_ = 0.0F;
    Vec2 gravity_;
    float radialAccel_ = 0.0F;
    float radialAccelVar_ = 0.0F;
    float tangentialAccel_ = 0.0F;
    float tangentialAccelVar_ = 0.0F;
    Vec2 positionVariance_;
    float startSize_ = 8.0F;
    float startSizeVar_ = 0.0F;
    float endSize_ = START_SIZE_EQUAL_TO_END_SIZE;
    float endSizeVar_ = 0.0F;
    RgbaF startColor_{1, 1, 1, 1};
    RgbaF startColorVar_{0, 0, 0, 0};
    RgbaF endColor_{1, 1, 1, 0};
    RgbaF endColorVar_{0, 0, 0, 0};
    float startSpin_ = 0.0F;
    float startSpinVar_ = 0.0F;
    float endSpin_ = 0.0F;
    float endSpinVar_ = 0.0F;
    float startRadius_ = 0.0F;
    float startRadiusVar_ = 0.0F;
    float endRadius_ = 0.0F;
    float endRadiusVar_ = 0.0F;
    float rotatePerSecond_ = 0.0F;
    float rotatePerSecondVar_ = 0.0F;

    Ref<Texture> texture_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace keel
