/*
 * Simulates a particle emitter and draws it as textured quads. Settings come from setters or from
 * a dictionary, where unusable numbers fall back to defaults. While the node is in the scene,
 * update emits particles with randomly varied values, moves and ages the living ones and drops the
 * dead; draw then places each by the position type. A particle carries its current values and
 * their change per second, so life, size, colour and spin settings altered later reach just the
 * particles emitted afterwards, while gravity acts on living ones at once.
 */
#include "scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <zlib.h>

#include "core/Base64.h"
#include "core/Log.h"
#include "core/SeedSequence.h"
#include "io/Files.h"
#include "render/ImageCodec.h"
#include "render/TextureCache.h"

namespace keel {

namespace {

constexpr float DEG_TO_RAD = 0.01745329251994329577F;
// Largest magnitude any number in a particle file may have.
constexpr double MAX_MAGNITUDE = 1e6;

// Factors come from the file as plain numbers; one not listed here makes init fall back to alpha
// blending.
bool isKnownBlendFactor(int64_t f)
{
    switch (f) {
    case BlendFunc::ZERO:
    case BlendFunc::ONE:
    case BlendFunc::SRC_COLOR:
    case BlendFunc::ONE_MINUS_SRC_COLOR:
    case BlendFunc::SRC_ALPHA:
    case BlendFunc::ONE_MINUS_SRC_ALPHA:
    case BlendFunc::DST_ALPHA:
    case BlendFunc::ONE_MINUS_DST_ALPHA:
    case BlendFunc::DST_COLOR:
    case BlendFunc::ONE_MINUS_DST_COLOR:
        return true;
    default:
        return false;
    }
}

// Reads numbers out of the emitter dictionary, logging each unusable one once.
class Reader {
public:
    // Keeps references, so the dictionary and the source name must outlive the reader, as they do
    // within init.
    Reader(const ValueMap& dict, const std::string& source) : dict_(dict), source_(source) {}

    float number(const char* key, float fallback, double low = -MAX_MAGNITUDE, double high = MAX_MAGNITUDE)
    {
        const auto it = dict_.find(key);
        // A missing key is normal and takes the fallback without a log line.
        if (it == dict_.end()) {
            return fallback;
        }
        const Value& v = it->second;
        // Text and booleans are accepted as numbers too. Other types become NaN, which the test
        // below turns into the fallback.
        const bool numeric = v.isNumber() || v.getType() == Value::Type::STRING || v.getType() == Value::Type::BOOLEAN;
        const double d = numeric ? v.asDouble() : std::nan("");
        // The finite test is needed for NaN, which would pass both range comparisons. A value out
        // of range is replaced, not clamped: a startParticleSize of -5 gives the fallback 8.
        if (!std::isfinite(d) || d < low || d > high) {
            log("ParticleSystem: \"%s\": bad value for %s, using %g", source_.c_str(), key,
                static_cast<double>(fallback));
            ++bad_;
            return fallback;
        }
        return static_cast<float>(d);
    }

    RgbaF color(const char* prefix, const RgbaF& fallback, double low)
    {
        const std::string p(prefix);
        // Builds the four keys from the prefix, such as startColorRed. Colours pass 0 as the lower
        // limit and variances -1; the upper limit is 1 for both.
        return {number((p + "Red").c_str(), fallback.r, low, 1.0), number((p + "Green").c_str(), fallback.g, low, 1.0),
                number((p + "Blue").c_str(), fallback.b, low, 1.0),
                number((p + "Alpha").c_str(), fallback.a, low, 1.0)};
    }

    std::string text(const char* key) const
    {
        const auto it = dict_.find(key);
        // A missing key and a value of another type both give empty text, which init takes as
        // nothing named or embedded.
        return it != dict_.end() && it->second.getType() == Value::Type::STRING ? it->second.asString() : std::string();
    }

private:
    const ValueMap& dict_;
    const std::string& source_;
    int bad_ = 0;
};

// Inflates gzip or zlib data, refusing output past the cap.
bool inflateCapped(const std::vector<uint8_t>& in, size_t cap, std::vector<uint8_t>& out)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {  // 32: recognise gzip and zlib headers
        return false;
    }
    out.clear();
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    uint8_t chunk[16384];
    int status = Z_OK;
    // Output passes through a fixed chunk and is counted before it is appended, so out never grows
    // past the cap however far the data would expand. On failure out may hold a partial result,
    // which the caller must drop.
    while (status != Z_STREAM_END) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            // zlib allocated its state in inflateInit2, so each way out after that has to call
            // inflateEnd.
            inflateEnd(&stream);
            return false;
        }
        const size_t produced = sizeof(chunk) - stream.avail_out;
        if (out.size() + produced > cap) {
            inflateEnd(&stream);
            return false;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (produced == 0 && stream.avail_in == 0 && status != Z_STREAM_END) {
            inflateEnd(&stream);
            return false;  // truncated
        }
    }
    inflateEnd(&stream);
    return true;
}

}  // namespace

Ref<ParticleSystem> ParticleSystem::create(const std::string& plistFile)
{
    const ValueMap dict = Files::getInstance()->readValueMap(plistFile);
    // An empty map stands for a file that could not be read as well as for one without entries.
    if (dict.empty()) {
        log("ParticleSystem: cannot use \"%s\"", plistFile.c_str());
        return nullptr;
    }
    const size_t slash = plistFile.rfind('/');
    // Keeps the slash, so a texture name can be appended directly: "effects/fire.plist" gives
    // "effects/", and a bare file name gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
    return createWithDictionary(dict, plistFile, folder);
}

Ref<ParticleSystem> ParticleSystem::createWithCapacity(int totalParticles)
{
    return makeObject<ParticleSystem>(totalParticles);
}

Ref<ParticleSystem> ParticleSystem::createWithDictionary(const ValueMap& dictionary, const std::string& source,
                                                         const std::string& folder)
{
    return makeObject<ParticleSystem>(dictionary, source, folder);
}

bool ParticleSystem::init(int totalParticles)
{
    if (!Node::init()) {
        return false;
    }
    // Clamps before the test: a count of 0 or less becomes 0 and is refused, while one above
    // MAX_PARTICLES is cut to it and accepted.
    setTotalParticles(totalParticles);
    if (totalParticles_ <= 0) {
        log("ParticleSystem: %d particles is not a usable count", totalParticles);
        return false;
    }
    // A seed of its own: effects made together (a pair of flames, a pack's burns) must not
    // flicker in lockstep.
    random_ = nextSeed();
    return true;
}

bool ParticleSystem::init(const ValueMap& dict, const std::string& source, const std::string& folder)
{
    if (dict.empty()) {
        log("ParticleSystem: \"%s\" is empty or not a particle file", source.c_str());
        return false;
    }
    Reader r(dict, source);
    // A missing or unusable count becomes 0, which init(int) refuses, so creation fails. Fractions
    // are cut: 50.9 gives 50.
    const float total = r.number("maxParticles", 0.0F, 1.0, MAX_PARTICLES);
    if (!init(static_cast<int>(total))) {
        log("ParticleSystem: \"%s\" has no usable maxParticles", source.c_str());
        return false;
    }
    duration_ = r.number("duration", DURATION_INFINITY, -1.0, MAX_MAGNITUDE);
    // Folds values such as -0.5 into the one marker that update compares with.
    if (duration_ < 0.0F) {
        duration_ = DURATION_INFINITY;
    }
    // Numbers arrive as floats, so the kind is chosen at the halfway point, not by equality.
    mode_ = r.number("emitterType", 0.0F, 0.0, 1.0) >= 0.5F ? Mode::RADIUS : Mode::GRAVITY;
    life_ = r.number("particleLifespan", 1.0F, 0.0, MAX_MAGNITUDE);
    // Variances may be negative: they are multiplied by a random factor of either sign, so the
    // spread is the same.
    lifeVar_ = r.number("particleLifespanVariance", 0.0F);
    angle_ = r.number("angle", 90.0F);
    angleVar_ = r.number("angleVariance", 0.0F);
    speed_ = r.number("speed", 0.0F);
    speedVar_ = r.number("speedVariance", 0.0F);
    gravity_ = Vec2(r.number("gravityx", 0.0F), r.number("gravityy", 0.0F));
    radialAccel_ = r.number("radialAcceleration", 0.0F);
    radialAccelVar_ = r.number("radialAccelVariance", 0.0F);
    tangentialAccel_ = r.number("tangentialAcceleration", 0.0F);
    tangentialAccelVar_ = r.number("tangentialAccelVariance", 0.0F);
    positionVariance_ = Vec2(r.number("sourcePositionVariancex", 0.0F), r.number("sourcePositionVariancey", 0.0F));
    startSize_ = r.number("startParticleSize", 8.0F, 0.0, MAX_MAGNITUDE);
    startSizeVar_ = r.number("startParticleSizeVariance", 0.0F);
    // Without an end size, the marker makes emitOne hold the size constant.
    endSize_ = r.number("finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE, -1.0, MAX_MAGNITUDE);
    endSizeVar_ = r.number("finishParticleSizeVariance", 0.0F);
    startColor_ = r.color("startColor", RgbaF(1, 1, 1, 1), 0.0);
    startColorVar_ = r.color("startColorVariance", RgbaF(0, 0, 0, 0), -1.0);
    endColor_ = r.color("finishColor", RgbaF(1, 1, 1, 0), 0.0);
    endColorVar_ = r.color("finishColorVariance", RgbaF(0, 0, 0, 0), -1.0);
    startSpin_ = r.number("rotationStart", 0.0F);
    startSpinVar_ = r.number("rotationStartVariance", 0.0F);
    endSpin_ = r.number("rotationEnd", 0.0F);
    endSpinVar_ = r.number("rotationEndVariance", 0.0F);
    // The file's maxRadius is where a particle starts and minRadius where it ends, so with a
    // larger maximum particles spiral inwards.
    startRadius_ = r.number("maxRadius", 0.0F);
    startRadiusVar_ = r.number("maxRadiusVariance", 0.0F);
    endRadius_ = r.number("minRadius", 0.0F);
    endRadiusVar_ = r.number("minRadiusVariance", 0.0F);
    rotatePerSecond_ = r.number("rotatePerSecond", 0.0F);
    rotatePerSecondVar_ = r.number("rotatePerSecondVariance", 0.0F);
    // Some editors write the position type; the game sets it in code.
    const float positionType = r.number("positionType", 0.0F, 0.0, 2.0);
    // Thresholds at the halves again: 0 is free, 1 relative and 2 grouped.
    positionType_ = positionType >= 1.5F ? PositionType::GROUPED
                                         : (positionType >= 0.5F ? PositionType::RELATIVE : PositionType::FREE);
    // 100 particles living 2 seconds give 50 a second, the rate at which births balance deaths
    // near the full count. A life of 0 gives a rate of 0, which avoids the division and makes
    // update emit nothing.
    emissionRate_ = life_ > 0.0F ? static_cast<float>(totalParticles_) / life_ : 0.0F;

    // The limits keep the conversion to unsigned in range, and a float holds whole numbers of this
    // size exactly.
    const float src = r.number("blendFuncSource", BlendFunc::SRC_ALPHA, 0.0, 0xFFFF);
    const float dst = r.number("blendFuncDestination", BlendFunc::ONE_MINUS_SRC_ALPHA, 0.0, 0xFFFF);
    BlendFunc blend{static_cast<uint32_t>(src), static_cast<uint32_t>(dst)};
    if (!isKnownBlendFactor(blend.src) || !isKnownBlendFactor(blend.dst)) {
        log("ParticleSystem: \"%s\": unknown blend factors %u/%u, using alpha blending", source.c_str(), blend.src,
            blend.dst);
        blend = BlendFunc::alphaNonPremultiplied();
    }
    // Textures are premultiplied on load: a source factor of SRC_ALPHA would apply alpha twice.
    if (blend.src == BlendFunc::SRC_ALPHA) {
        blend.src = BlendFunc::ONE;
    }
    blend_ = blend;

    // The named texture first (beside the file), the embedded picture when that is missing.
    const std::string textureName = r.text("textureFileName");
    if (!textureName.empty()) {
        // The name comes from the data, so it is checked before it is joined to the folder. A
        // refused name still leaves the embedded picture to try.
        if (!Files::isSafeRelativeName(textureName)) {
            log("ParticleSystem: \"%s\": texture name \"%s\" refused", source.c_str(), textureName.c_str());
        } else {
            const std::string path = folder + textureName;
            if (Files::getInstance()->exists(path)) {
                texture_ = TextureCache::getInstance()->addImage(path);
            }
        }
    }
    const std::string embedded = r.text("textureImageData");
    // Testing the texture and not the name also covers a file that exists but did not load.
    if (!texture_ && !embedded.empty()) {
        texture_ = decodeEmbeddedTexture(embedded, source);
    }
    // Not a failure: the effect still runs, and draw hands a null texture to the draw list.
    if (!texture_) {
        // The picture is named too, so a texture file gone or damaged shows by its own name.
        const std::string picture = textureName.empty() ? std::string() : " (\"" + folder + textureName + "\")";
        log("ParticleSystem: \"%s\" has no usable texture%s; particles are drawn as squares", source.c_str(),
            picture.c_str());
    }
    return true;
}

Ref<Texture> ParticleSystem::decodeEmbeddedTexture(const std::string& base64, const std::string& source)
{
    // Checked on the encoded text, before any memory is spent on decoding.
    if (base64.size() > MAX_EMBEDDED_BYTES) {
        log("ParticleSystem: \"%s\": embedded texture too large", source.c_str());
        return nullptr;
    }
    std::string decoded;
    if (!base64Decode(base64, decoded) || decoded.empty()) {
        log("ParticleSystem: \"%s\": embedded texture is not Base64", source.c_str());
        return nullptr;
    }
    std::vector<uint8_t> packed(decoded.begin(), decoded.end());
    std::vector<uint8_t> png;
    // 1F 8B opens a gzip stream and 78 is the usual first byte of a zlib one. A PNG starts with
    // 89, so a plain picture is not mistaken for either and goes to the codec as it is.
    const bool compressed = packed.size() >= 2 && ((packed[0] == 0x1F && packed[1] == 0x8B) || packed[0] == 0x78);
    if (compressed) {
        if (!inflateCapped(packed, MAX_INFLATED_BYTES, png)) {
            log("ParticleSystem: \"%s\": embedded texture does not inflate (corrupt or too large)", source.c_str());
            return nullptr;
        }
    } else {
        png = std::move(packed);
    }
    Image image = ImageCodec::decode(png.data(), png.size(), source + " (embedded texture)");
    if (!image.isValid()) {
        return nullptr;  // the codec logged it
    }
    return Texture::create(std::move(image), std::string());
}

// --- settings ----------------------------------------------------------------------------

void ParticleSystem::setTotalParticles(int total)
{
    totalParticles_ = std::clamp(total, 0, MAX_PARTICLES);
    // Lowering the count drops particles from the end of the list, which are the newest.
    if (particles_.size() > static_cast<size_t>(totalParticles_)) {
        particles_.resize(static_cast<size_t>(totalParticles_));
    }
    // Room for the full count up front: update emits only below this count, so push_back in
    // emitOne does not have to reallocate.
    particles_.reserve(static_cast<size_t>(totalParticles_));
}

void ParticleSystem::setLife(float life, float variance)
{
    // The emission rate is not worked out again here; it stays as it was set.
    life_ = std::max(life, 0.0F);
    lifeVar_ = variance;
}

void ParticleSystem::setAngle(float degrees, float variance)
{
    angle_ = degrees;
    angleVar_ = variance;
}

void ParticleSystem::setSpeed(float speed, float variance)
{
    speed_ = speed;
    speedVar_ = variance;
}

void ParticleSystem::setRadialAccel(float accel, float variance)
{
    radialAccel_ = accel;
    radialAccelVar_ = variance;
}

void ParticleSystem::setTangentialAccel(float accel, float variance)
{
    tangentialAccel_ = accel;
    tangentialAccelVar_ = variance;
}

void ParticleSystem::setStartSize(float size, float variance)
{
    startSize_ = size;
    startSizeVar_ = variance;
}

void ParticleSystem::setEndSize(float size, float variance)
{
    endSize_ = size;
    endSizeVar_ = variance;
}

void ParticleSystem::setStartColor(const RgbaF& color, const RgbaF& variance)
{
    startColor_ = color;
    startColorVar_ = variance;
}

void ParticleSystem::setEndColor(const RgbaF& color, const RgbaF& variance)
{
    endColor_ = color;
    endColorVar_ = variance;
}

void ParticleSystem::setStartSpin(float degrees, float variance)
{
    startSpin_ = degrees;
    startSpinVar_ = variance;
}

void ParticleSystem::setEndSpin(float degrees, float variance)
{
    endSpin_ = degrees;
    endSpinVar_ = variance;
}

void ParticleSystem::setStartRadius(float radius, float variance)
{
    startRadius_ = radius;
    startRadiusVar_ = variance;
}

void ParticleSystem::setEndRadius(float radius, float variance)
{
    endRadius_ = radius;
    endRadiusVar_ = variance;
}

void ParticleSystem::setRotatePerSecond(float degrees, float variance)
{
    rotatePerSecond_ = degrees;
    rotatePerSecondVar_ = variance;
}

void ParticleSystem::setTexture(const Ref<Texture>& texture)
{
    texture_ = texture;
}

// --- running -------------------------------------------------------------------------------

void ParticleSystem::restart()
{
    // The random state runs on, so a replay does not repeat the same particles. Living particles
    // vanish at once, unlike with stopEmitting.
    active_ = true;
    elapsed_ = 0.0F;
    emitCounter_ = 0.0F;
    particles_.clear();
}

void ParticleSystem::stopEmitting()
{
    // Living particles stay and play out. Once the last has died, finishIfDone may take the node
    // out of the tree.
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0.0F;
}

void ParticleSystem::onEnter()
{
    // The base call comes first because scheduleUpdate registers the update as paused unless the
    // node is already running.
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit()
{
    // The particles themselves are kept, so they carry on from where they were when the node
    // enters again.
    unscheduleUpdate();
    Node::onExit();
}

// Gives a value from -1 to about 1 out of the low 24 bits: 0 maps to -1 and 0x7FFFFF to 0. The
// state must not be 0, since shifts and XOR would keep it there for good.
float ParticleSystem::random11()
{
    // xorshift32: small, fast and the same on every platform.
    random_ ^= random_ << 13U;
    random_ ^= random_ >> 17U;
    random_ ^= random_ << 5U;
    return static_cast<float>(random_ & 0xFFFFFFU) / static_cast<float>(0x7FFFFF) - 1.0F;
}

void ParticleSystem::emitOne()
{
    Particle p;
    // A variance larger than the life can reach below zero: life 1, variance 2 and a random -1
    // give -1, raised to 0. Such a particle is dropped later in the same update.
    p.timeToLive = std::max(0.0F, life_ + lifeVar_ * random11());
    p.pos = Vec2(positionVariance_.x * random11(), positionVariance_.y * random11());
    switch (positionType_) {
    case PositionType::FREE:
        // Remembers where the emitter was in the world, so particles stay behind when it moves.
        p.startPos = convertToWorldSpace(Vec2());
        break;
    case PositionType::RELATIVE:
        // Remembered in the parent's space: particles follow the parent, but not the emitter's own
        // moves.
        p.startPos = getPosition();
        break;
    case PositionType::GROUPED:
        // Grouped particles need no start point, as draw places them by the node's current
        // transform alone.
        break;
    }
    const auto clamp01 = [](float v) { return std::clamp(v, 0.0F, 1.0F); };
    const RgbaF start(
        clamp01(startColor_.r + startColorVar_.r * random11()), clamp01(startColor_.g + startColorVar_.g * random11()),
        clamp01(startColor_.b + startColorVar_.b * random11()), clamp01(startColor_.a + startColorVar_.a * random11()));
    const RgbaF end(
        clamp01(endColor_.r + endColorVar_.r * random11()), clamp01(endColor_.g + endColorVar_.g * random11()),
        clamp01(endColor_.b + endColorVar_.b * random11()), clamp01(endColor_.a + endColorVar_.a * random11()));
    // Divisor for the rates below. With a life of 0 any non-zero number will do, because the
    // particle dies before its rates matter.
    const float life = p.timeToLive > 0.0F ? p.timeToLive : 1.0F;
    p.color = start;
    // Change per second: red going from 1 to 0.2 over 2 seconds gives -0.4. Both ends were clamped
    // first, so the path between them stays within range.
    p.deltaColor =
        RgbaF((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life);
    p.size = std::max(0.0F, startSize_ + startSizeVar_ * random11());
    if (endSize_ == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0.0F;
    } else {
        const float endSize = std::max(0.0F, endSize_ + endSizeVar_ * random11());
        p.deltaSize = (endSize - p.size) / life;
    }
    p.rotation = startSpin_ + startSpinVar_ * random11();
    const float endSpin = endSpin_ + endSpinVar_ * random11();
    p.deltaRotation = (endSpin - p.rotation) / life;

    const float angle = (angle_ + angleVar_ * random11()) * DEG_TO_RAD;
    if (mode_ == Mode::GRAVITY) {
        const float speed = speed_ + speedVar_ * random11();
        // Angles run counter-clockwise from the right, so 90 degrees at speed 100 moves straight
        // up at 100 units a second.
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = radialAccel_ + radialAccelVar_ * random11();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * random11();
    } else {
        const float startRadius = startRadius_ + startRadiusVar_ * random11();
        const float endRadius = endRadius_ + endRadiusVar_ * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        // Holds radians per second despite the field's name, because update adds it to an angle in
        // radians.
        p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * random11()) * DEG_TO_RAD;
        // Replaces the position drawn above, so the position variance has no effect in radius
        // mode. The minus signs put angle 0 to the left of the emitter.
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt)
{
    // Written as a negated comparison so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0.0F) || !std::isfinite(dt)) {
        return;
    }
    Ref<ParticleSystem> keep(this);  // removal on finish must not delete us mid-update
    if (active_ && emissionRate_ > 0.0F) {
        const float interval = 1.0F / emissionRate_;
        // Time is not saved up while the emitter is full; otherwise a burst would follow as soon
        // as particles died.
        if (particles_.size() < static_cast<size_t>(totalParticles_)) {
            emitCounter_ += dt;
        }
        // At 50 a second the interval is 0.02, so a step of 0.05 emits two particles and carries
        // 0.01 over to the next update.
        while (particles_.size() < static_cast<size_t>(totalParticles_) && emitCounter_ >= interval) {
            emitOne();
            emitCounter_ -= interval;
        }
        elapsed_ += dt;
        // Checked after emitting, so the step that reaches the end still gives its particles.
        if (duration_ != DURATION_INFINITY && elapsed_ >= duration_) {
            stopEmitting();
        }
    }

    // Compacts in place, keeping the order (newest drawn on top).
    size_t kept = 0;
    // Particles emitted above are included and age by the whole step. kept never exceeds i, so a
    // write cannot overtake an entry still to be read.
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0F) {
            continue;
        }
        if (mode_ == Mode::GRAVITY) {
            Vec2 radial = p.pos.normalized();
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1), so
            // a positive tangential value swirls that way.
            const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
            radial *= p.radialAccel;
            // Velocity changes before position, so this step's acceleration already counts in the
            // move.
            p.dir += (radial + tangential + gravity_) * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is derived afresh from angle and radius, with the same signs as in
            // emitOne, so a new particle does not jump.
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0F, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        particles_[kept++] = p;
    }
    particles_.resize(kept);
    // Comes last, since it may remove the node and leave keep as the only Ref to it.
    finishIfDone();
}

void ParticleSystem::finishIfDone()
{
    // An empty list is not enough, as an emitter that has just started has one too; emission must
    // also have ended.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent() != nullptr) {
        removeFromParent(true);
    }
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& nodeToWorld)
{
    const uint8_t nodeAlpha = getVisitOpacity();
    if (!particles_.empty() && nodeAlpha > 0) {
        // Where each particle's origin lives: the world (free), the parent (relative), us (grouped).
        // Its offset from the origin turns and scales with the emitter as it is now.
        const AffineTransform& toParent = getNodeToParentTransform();
        // nodeToWorld is the parent's transform times toParent, so multiplying by the inverse on
        // the right takes this node's own step off again.
        const AffineTransform parentToWorld = nodeToWorld * toParent.inverted();
        // The square root of the area factor gives one scale for both directions, so particles
        // stay square: 2 by 8 gives 4. The absolute value covers mirrored nodes, whose determinant
        // is negative.
        const float worldScale = std::sqrt(std::fabs(nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c));
        const Rgb& tint = getVisitColor();
        for (const Particle& p : particles_) {
            Vec2 centre;
            switch (positionType_) {
            case PositionType::FREE:
                centre = p.startPos + nodeToWorld.applyToVector(p.pos);
                break;
            case PositionType::RELATIVE:
                centre = parentToWorld.apply(p.startPos + toParent.applyToVector(p.pos));
                break;
            case PositionType::GROUPED:
                centre = nodeToWorld.apply(p.pos);
                break;
            }
            // A size of 10 under a world scale of 2 gives a half side of 10.
            const float half = p.size * worldScale / 2.0F;
            if (half <= 0.0F) {
                continue;
            }
            // The particle's own colour tints the node's; then the vertex colour as every node has it.
            const auto channel = [](float c, uint8_t t) {
                // Accumulated steps can drift slightly past 0 or 1, and the clamp keeps the
                // conversion to a byte from wrapping. 0.5 of 255 is 127.5 and rounds to 128.
                return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0F, 1.0F) * static_cast<float>(t)));
            };
            const Rgb tinted(channel(p.color.r, tint.r), channel(p.color.g, tint.g), channel(p.color.b, tint.b));
            const Rgba color = vertexColor(tinted, channel(p.color.a, nodeAlpha), blend_);
            // Spin clockwise, like node rotation.
            const float r = -p.rotation * DEG_TO_RAD;
            const float cr = std::cos(r) * half;
            const float sr = std::sin(r) * half;
            // Two perpendicular half sides; the corners are their sums. Without spin, a half side
            // of 5 around (100, 100) puts the first corner at (95, 95) and the last at (105, 105).
            const Vec2 right(cr, sr);
            const Vec2 up(-sr, cr);
            Vertex quad[4];
            // The lower corners take v = 1 and the upper ones v = 0, because y points up here
            // while v runs down the picture.
            quad[0] = Vertex{centre - right - up, color, 0.0F, 1.0F};
            quad[1] = Vertex{centre + right - up, color, 1.0F, 1.0F};
            quad[2] = Vertex{centre - right + up, color, 0.0F, 0.0F};
            quad[3] = Vertex{centre + right + up, color, 1.0F, 0.0F};
            // The spin of a particle is decoration: a backend may draw it upright (cheaper).
            list.addQuad(texture_.get(), blend_, quad, true);
        }
    }
    // Outside the test above, so a draw hook still runs when there are no particles or the node is
    // fully transparent.
    Node::draw(list, nodeToWorld);
}

}  // namespace keel
