/*
 * Checks particle systems by what they draw. A test fills a ValueMap from stillEmitter, changes
 * the keys it cares about, creates a system and sets any overrides before adding it to the
 * headless scene, so they hold from the first particle. It then advances the app and reads back
 * the live count or the vertices of the last draw list. The later tests cover input: embedded
 * pictures, a particle file with its texture beside it, and bad values that are refused or
 * replaced with a default.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "TempDir.h"
#include "TestPictures.h"
#include "io/Files.h"
#include "io/PlistWriter.h"
#include "render/ImageCodec.h"
#include "scene/ParticleSystem.h"

namespace keel {
namespace {

// A still emitter: particles sit where they were born, so positions tell what they follow.
ValueMap stillEmitter(int maxParticles, double lifespan, double duration)
{
    // Start and finish values are equal, so a particle's look does not depend on its age. A
    // duration of -1 means emission without end.
    ValueMap d;
    d["emitterType"] = Value(0);
    d["maxParticles"] = Value(maxParticles);
    d["particleLifespan"] = Value(lifespan);
    d["duration"] = Value(duration);
    d["speed"] = Value(0.0);
    d["startParticleSize"] = Value(4.0);
    d["finishParticleSize"] = Value(4.0);
    d["startColorRed"] = Value(1.0);
    d["startColorGreen"] = Value(0.5);
    d["startColorBlue"] = Value(0.0);
    d["startColorAlpha"] = Value(1.0);
    d["finishColorRed"] = Value(1.0);
    d["finishColorGreen"] = Value(0.5);
    d["finishColorBlue"] = Value(0.0);
    d["finishColorAlpha"] = Value(1.0);
    d["blendFuncSource"] = Value(770);
    d["blendFuncDestination"] = Value(1);
    return d;
}

std::string embeddedPicture(bool gzip)
{
    const std::vector<uint8_t> png = ImageCodec::encodePng(test::solidImage(4, 4, Rgba(255, 255, 255, 255)));
    return test::base64Encode(gzip ? test::gzipCompress(png) : png);
}

// Vertices 0 and 3 are opposite corners, so their midpoint is the centre, even for a turned or
// scaled quad: (208, 218) and (212, 222) give (210, 220). The index counts quads over the whole
// draw list, not within one system, and at() throws if no such quad was drawn.
Vec2 quadCentre(const DrawList& list, size_t quad)
{
    const auto& v = list.getVertices();
    return (v.at(quad * 4).position + v.at(quad * 4 + 3).position) / 2.0F;
}

TEST(ParticleSystemTest, EmitsTotalOverLifespanParticlesASecond)
{
    test::HeadlessApp headless;
    // 100 particles living 2 s: 50 a second.
    auto system = ParticleSystem::createWithDictionary(stillEmitter(100, 2.0, -1.0), "rate.plist");
    ASSERT_TRUE(system);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 50.0F);
    EXPECT_FLOAT_EQ(system->getDuration(), ParticleSystem::DURATION_INFINITY);
    headless.scene()->addChild(system);
    headless.advance(0.5F);
    // 0.5 s at 50 a second is 25; the slack of one covers how births fall against frame
    // boundaries.
    EXPECT_NEAR(system->getParticleCount(), 25, 1);
    headless.advance(0.5F);
    EXPECT_NEAR(system->getParticleCount(), 50, 1);
    // Past one lifespan the oldest die as new ones come: the count holds at the cap.
    headless.advance(3.0F);
    // After 4 s in all, 200 births would have been due. The lower bound leaves room for a few
    // slots whose particles have died and are not yet refilled.
    EXPECT_GE(system->getParticleCount(), 96);
    EXPECT_LE(system->getParticleCount(), 100);
    EXPECT_TRUE(system->isActive());
    // One quad per live particle, newest last.
    EXPECT_EQ(headless.app().getLastDrawList().getVertices().size(),
              static_cast<size_t>(system->getParticleCount()) * 4U);
}

// Both systems emit 100 / 1.0 = 100 particles a second for 0.5 s, so about 50 each. They differ
// only in setRemoveWhenDone, so keep shows that a finished system otherwise stays with its parent.
TEST(ParticleSystemTest, StopsAfterItsDurationAndRemovesItselfWhenDone)
{
    test::HeadlessApp headless;
    auto parent = Node::create();
    headless.scene()->addChild(parent);
    auto keep = ParticleSystem::createWithDictionary(stillEmitter(100, 1.0, 0.5), "burst.plist");
    auto remove = ParticleSystem::createWithDictionary(stillEmitter(100, 1.0, 0.5), "burst.plist");
    remove->setRemoveWhenDone(true);
    parent->addChild(keep);
    parent->addChild(remove);
    headless.advance(0.6F);
    EXPECT_FALSE(keep->isActive());
    EXPECT_NEAR(keep->getParticleCount(), 50, 1);
    const int afterStop = keep->getParticleCount();
    // At 0.9 s the oldest particle has not yet lived its 1 s, so a changed count could only come
    // from emission going on.
    headless.advance(0.3F);
    EXPECT_LE(keep->getParticleCount(), afterStop);  // no new ones
    EXPECT_EQ(remove->getParent(), parent.get());    // particles still alive
    // By 1.9 s even a particle born at the very end of emission, at 0.5 s, has outlived its
    // second. Removal waits for this, not for the end of emission.
    headless.advance(1.0F);
    EXPECT_EQ(keep->getParticleCount(), 0);
    EXPECT_EQ(remove->getParticleCount(), 0);
    EXPECT_EQ(keep->getParent(), parent.get());
    EXPECT_EQ(remove->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1U);

    // Reset starts it over.
    keep->restart();
    headless.advance(0.2F);
    EXPECT_TRUE(keep->isActive());
    EXPECT_GT(keep->getParticleCount(), 0);
}

struct FollowCase {
    const char* name;
    ParticleSystem::PositionType type;
    Vec2 afterParentMove;   // where the first particle is drawn after the parent moved by (100, 0)
    Vec2 afterEmitterMove;  // and then after the emitter moved by (0, 50) in its parent
};

class ParticleFollowTest : public ::testing::TestWithParam<FollowCase> {};

// The first particle is born at parent (200, 200) plus emitter (10, 20), and every type must agree
// on that before anything moves. One frame is stepped after each move so that the draw list is
// rebuilt before it is read.
TEST_P(ParticleFollowTest, PositionTypeDecidesWhatParticlesFollow)
{
    test::HeadlessApp headless;
    const FollowCase& c = GetParam();
    auto parent = Node::create();
    parent->setPosition(200, 200);
    // The 100 s lifespan keeps the first particle alive throughout, and emission ends before the
    // first move, so quad 0 stays the same particle. The derived rate of 10 / 100 = 0.1 a second
    // would emit nothing in 0.05 s, hence the override below.
    auto system = ParticleSystem::createWithDictionary(stillEmitter(10, 100.0, 0.05), "follow.plist");
    system->setPositionType(c.type);
    system->setEmissionRate(100.0F);  // some at once, all before the duration ends
    system->setPosition(10, 20);
    parent->addChild(system);
    headless.scene()->addChild(parent);
    headless.advance(0.1F);
    ASSERT_GT(system->getParticleCount(), 0);
    EXPECT_TRUE(quadCentre(headless.app().getLastDrawList(), 0).fuzzyEquals(Vec2(210, 220), 1e-3F));

    parent->setPosition(300, 200);
    headless.step();
    const Vec2 moved = quadCentre(headless.app().getLastDrawList(), 0);
    EXPECT_TRUE(moved.fuzzyEquals(c.afterParentMove, 1e-3F)) << moved.x << "," << moved.y;

    system->setPosition(10, 70);
    headless.step();
    const Vec2 again = quadCentre(headless.app().getLastDrawList(), 0);
    EXPECT_TRUE(again.fuzzyEquals(c.afterEmitterMove, 1e-3F)) << again.x << "," << again.y;
}

// FREE particles stay put through both moves. RELATIVE ones take the parent's 100 to the right but
// not the emitter's own 50 upwards. GROUPED ones take both.
INSTANTIATE_TEST_SUITE_P(
    Types, ParticleFollowTest,
    ::testing::Values(FollowCase{"free", ParticleSystem::PositionType::FREE, {210, 220}, {210, 220}},
                      FollowCase{"relative", ParticleSystem::PositionType::RELATIVE, {310, 220}, {310, 220}},
                      FollowCase{"grouped", ParticleSystem::PositionType::GROUPED, {310, 220}, {310, 270}}),
    [](const ::testing::TestParamInfo<FollowCase>& param) { return std::string(param.param.name); });

TEST(ParticleSystemTest, OffsetsScaleWithTheEmitterWhateverThePositionType)
{
    test::HeadlessApp headless;
    for (const auto type : {ParticleSystem::PositionType::FREE, ParticleSystem::PositionType::RELATIVE,
                            ParticleSystem::PositionType::GROUPED}) {
        // With room for one particle and a rate of 1000 a second, the slot fills at once and stays
        // taken for the 10 s lifespan, so the position read later belongs to one known particle.
        ValueMap d = stillEmitter(1, 10.0, -1.0);
        d["angle"] = Value(0.0);
        d["speed"] = Value(60.0);
        auto system = ParticleSystem::createWithDictionary(d, "scaled.plist");
        system->setEmissionRate(1000.0F);
        system->setPositionType(type);
        system->setPosition(100, 100);
        system->setScale(2.0F);
        headless.scene()->addChild(system);
        headless.advance(0.5F);
        ASSERT_EQ(system->getParticleCount(), 1);
        const auto& v = headless.app().getLastDrawList().getVertices();
        ASSERT_EQ(v.size(), 4U);
        const Vec2 centre = (v[0].position + v[3].position) / 2.0F;
        // 60 units a second for 0.5 s (a particle moves in the frame it is born), doubled by the scale.
        EXPECT_NEAR(centre.x, 160.0F, 1.0F) << static_cast<int>(type);
        EXPECT_NEAR(centre.y, 100.0F, 1e-3F);
        EXPECT_NEAR(v[3].position.x - v[0].position.x, 8.0F, 1e-3F);  // size 4, doubled
        // The three rounds share a scene, so this system has to leave before the next is added, or
        // the list would hold two quads and fail the size check.
        system->removeFromParent();
    }
}

TEST(ParticleSystemTest, GravityAndSpeedMoveParticles)
{
    test::HeadlessApp headless;
    ValueMap d = stillEmitter(1, 10.0, -1.0);
    d["angle"] = Value(0.0);  // to the right
    d["speed"] = Value(60.0);
    d["gravityy"] = Value(-120.0);
    auto system = ParticleSystem::createWithDictionary(d, "gravity.plist");
    system->setEmissionRate(1000.0F);  // the one particle at once
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    headless.scene()->addChild(system);
    // After one second the particle has fallen about 120 × 1² / 2 = 60 units, so the bound of -30
    // leaves wide room for frame steps.
    headless.advance(1.0F);
    ASSERT_EQ(system->getParticleCount(), 1);
    const Vec2 at = quadCentre(headless.app().getLastDrawList(), 0);
    EXPECT_GT(at.x, 40.0F);   // about 60 × 0.9 s
    EXPECT_LT(at.y, -30.0F);  // falling
}

TEST(ParticleSystemTest, RadiusModeCirclesTheEmitter)
{
    test::HeadlessApp headless;
    ValueMap d = stillEmitter(1, 10.0, -1.0);
    d["emitterType"] = Value(1);
    // Equal radii hold the distance at 50 for the whole life, so only the angle changes.
    d["maxRadius"] = Value(50.0);
    d["minRadius"] = Value(50.0);
    d["rotatePerSecond"] = Value(90.0);
    auto system = ParticleSystem::createWithDictionary(d, "radius.plist");
    system->setEmissionRate(1000.0F);  // the one particle at once
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    system->setPosition(100, 100);
    headless.scene()->addChild(system);
    for (int i = 0; i < 30; ++i) {
        headless.step();
        // quadCentre would throw on a frame drawn before the first birth. The count checked after
        // the loop makes sure the distance was tested at least in the last frame.
        if (system->getParticleCount() > 0) {
            EXPECT_NEAR(quadCentre(headless.app().getLastDrawList(), 0).distance(Vec2(100, 100)), 50.0F, 1e-2F);
        }
    }
    EXPECT_EQ(system->getParticleCount(), 1);
}

TEST(ParticleSystemTest, ColourSizeAndBlendReachTheVertices)
{
    test::HeadlessApp headless;
    ValueMap d = stillEmitter(1, 10.0, -1.0);
    d["startColorAlpha"] = Value(0.5);
    d["finishColorAlpha"] = Value(0.5);
    auto system = ParticleSystem::createWithDictionary(d, "colour.plist");
    system->setEmissionRate(1000.0F);  // the one particle at once
    // SRC_ALPHA on premultiplied textures becomes ONE, with the colour premultiplied.
    EXPECT_EQ(system->getBlendFunc(), (BlendFunc{BlendFunc::ONE, BlendFunc::ONE}));
    headless.scene()->addChild(system);
    headless.advance(0.2F);
    const auto& v = headless.app().getLastDrawList().getVertices();
    ASSERT_EQ(v.size(), 4U);
    // Start colour (1, 0.5, 0) times alpha 0.5 is (0.5, 0.25, 0). On a scale of 255 that is 127.5,
    // 63.75 and 0, rounded to 128, 64 and 0.
    EXPECT_EQ(v[0].color, Rgba(128, 64, 0, 128));
    EXPECT_NEAR(v[3].position.x - v[0].position.x, 4.0F, 1e-4F);
}

TEST(ParticleSystemTest, SpunParticlesTurnTheirQuadsButLetABackendDrawThemUpright)
{
    test::HeadlessApp headless;
    ValueMap d = stillEmitter(1, 10.0, -1.0);
    // The same angle at both ends gives a fixed turn, so it does not matter which frame is read.
    d["rotationStart"] = Value(30.0);
    d["rotationEnd"] = Value(30.0);
    auto system = ParticleSystem::createWithDictionary(d, "spin.plist");
    system->setEmissionRate(1000.0F);
    headless.scene()->addChild(system);
    headless.advance(0.2F);
    const DrawList& list = headless.app().getLastDrawList();
    ASSERT_EQ(list.getVertices().size(), 4U);
    EXPECT_NE(list.getVertices()[0].position.y, list.getVertices()[1].position.y);  // turned
    ASSERT_EQ(list.getBatches().size(), 1U);
    // Turning clears plainQuads but must leave uprightQuads set, so the two flags cannot be merged
    // into one.
    EXPECT_FALSE(list.getBatches()[0].plainQuads);
    EXPECT_TRUE(list.getBatches()[0].uprightQuads);
}

TEST(ParticleSystemTest, SameSeedSameRun)
{
    test::HeadlessApp headless;
    ValueMap d = stillEmitter(50, 1.0, -1.0);
    d["speed"] = Value(100.0);
    d["speedVariance"] = Value(50.0);
    d["angleVariance"] = Value(180.0);
    d["particleLifespanVariance"] = Value(0.5);
    auto a = ParticleSystem::createWithDictionary(d, "seed.plist");
    auto b = ParticleSystem::createWithDictionary(d, "seed.plist");
    // Both seeds are set before either system joins the scene, so no particle has yet used up a
    // random number.
    a->setRandomSeed(42);
    b->setRandomSeed(42);
    headless.scene()->addChild(a);
    headless.scene()->addChild(b);
    headless.advance(1.5F);
    // Splitting the vertices in half separates a's from b's only if both hold the same number of
    // particles.
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    const auto& v = headless.app().getLastDrawList().getVertices();
    const size_t half = v.size() / 2;
    for (size_t i = 0; i < half; ++i) {
        EXPECT_EQ(v[i].position, v[half + i].position);
    }
}

// Two systems of the same file made one after the other (a pair of flames, a pack's burns) each
// get a seed of their own, so they do not flicker in lockstep; booting the engine afresh gives
// the same seeds again, so a run repeats.
TEST(ParticleSystemTest, SystemsMadeTogetherDrawApartAndARunRepeats)
{
    ValueMap d = stillEmitter(50, 1.0, -1.0);
    d["speed"] = Value(100.0);
    d["speedVariance"] = Value(50.0);
    d["angleVariance"] = Value(180.0);
    // Both systems of one run, drawn after 1.5 s: the first system's quads, then the second's.
    auto run = [&d]() {
        // Declared first, the app is destroyed last, after the systems it runs. Each call boots a
        // fresh one, and the returned positions are plain values that outlive it.
        test::HeadlessApp headless;
        std::vector<std::vector<Vec2>> drawn;
        std::vector<Ref<ParticleSystem>> systems;
        for (int i = 0; i < 2; ++i) {
            systems.push_back(ParticleSystem::createWithDictionary(d, "pair.plist"));
            headless.scene()->addChild(systems.back());
        }
        headless.advance(1.5F);
        const DrawList& list = headless.app().getLastDrawList();
        // The quad index runs on across both systems, since their quads follow one another in a
        // single draw list.
        size_t quad = 0;
        for (const Ref<ParticleSystem>& system : systems) {
            drawn.emplace_back();
            for (int p = 0; p < system->getParticleCount(); ++p) {
                drawn.back().push_back(quadCentre(list, quad++));
            }
        }
        return drawn;
    };
    const std::vector<std::vector<Vec2>> first = run();
    ASSERT_EQ(first.size(), 2U);
    ASSERT_GT(first[0].size(), 10U);
    ASSERT_EQ(first[0].size(), first[1].size());  // no variance in the lifespan: as many each
    size_t apart = 0;
    for (size_t i = 0; i < first[0].size(); ++i) {
        // Particles are paired by their order in the list. Some pairs may land close by chance, so
        // more than half must lie over 1 unit apart, not all of them.
        apart += first[0][i].distance(first[1][i]) > 1.0F ? 1 : 0;
    }
    EXPECT_GT(apart, first[0].size() / 2) << "the two systems move their particles alike";
    EXPECT_EQ(run(), first);
}

TEST(ParticleSystemTest, EmbeddedTexturesDecodeGzippedOrPlain)
{
    test::HeadlessApp headless;
    for (const bool gzip : {true, false}) {
        ValueMap d = stillEmitter(5, 1.0, -1.0);
        d["textureFileName"] = Value("missing.png");
        // The test supplies no file of the name above, so the texture has to come from these
        // bytes; the width of 4 matches embeddedPicture.
        d["textureImageData"] = Value(embeddedPicture(gzip));
        auto system = ParticleSystem::createWithDictionary(d, "embedded.plist");
        ASSERT_TRUE(system);
        ASSERT_NE(system->getTexture(), nullptr) << (gzip ? "gzip" : "plain");
        EXPECT_EQ(system->getTexture()->getPixelsWide(), 4);
    }
}

TEST(ParticleSystemTest, ReadsAParticleFileWithItsTextureBeside)
{
    test::HeadlessApp headless;
    test::TempDir dir;
    ValueMap d = stillEmitter(20, 1.0, 2.0);
    // No embedded data is given, so the picture must be found by name. The name carries no folder
    // although the file lies in fx/, so it has to be resolved beside the plist.
    d["textureFileName"] = Value("spark.png");
    ASSERT_TRUE(Files::createDirectories(dir.file("fx")));
    ASSERT_TRUE(ImageCodec::savePng(test::solidImage(8, 8, Rgba(255, 0, 0, 255)), dir.file("fx/spark.png")));
    dir.write("fx/spark.plist", PlistWriter::write(Value(d)));
    headless.useResources(dir.path());
    auto system = ParticleSystem::create("fx/spark.plist");
    ASSERT_TRUE(system);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 8);
    EXPECT_FLOAT_EQ(system->getDuration(), 2.0F);
    EXPECT_EQ(system->getTotalParticles(), 20);

    EXPECT_FALSE(ParticleSystem::create("fx/none.plist"));
    EXPECT_TRUE(headless.log().contains("fx/none.plist"));
}

struct BadKeyCase {
    const char* name;
    const char* key;
    Value value;
    bool usable;  // still makes a system (with a default for that key)
};

class ParticleReaderTest : public ::testing::TestWithParam<BadKeyCase> {};

TEST_P(ParticleReaderTest, BadValuesAreLoggedAndDefaulted)
{
    test::HeadlessApp headless;
    const BadKeyCase& c = GetParam();
    ValueMap d = stillEmitter(10, 1.0, -1.0);
    // Replaces a key that stillEmitter set, such as speed, or adds one it left out, such as angle.
    d[c.key] = c.value;
    auto system = ParticleSystem::createWithDictionary(d, "bad.plist");
    EXPECT_EQ(static_cast<bool>(system), c.usable);
    // The log must carry the name given at creation in both outcomes, so a default is not taken
    // silently.
    EXPECT_TRUE(headless.log().contains("bad.plist"));
    if (system) {
        headless.scene()->addChild(system);
        headless.advance(0.5F);  // runs without harm
        EXPECT_LE(system->getParticleCount(), system->getTotalParticles());
    }
}

// maxParticles is the one key here without a fallback: zero, a huge count and text each refuse the
// system. The other cases still yield one that runs.
INSTANTIATE_TEST_SUITE_P(
    Keys, ParticleReaderTest,
    ::testing::Values(BadKeyCase{"no particles", "maxParticles", Value(0), false},
                      BadKeyCase{"too many particles", "maxParticles", Value(100000000), false},
                      BadKeyCase{"particles as words", "maxParticles", Value("lots"), false},
                      BadKeyCase{"infinite speed", "speed", Value(std::numeric_limits<double>::infinity()), true},
                      BadKeyCase{"nan angle", "angle", Value(std::nan("")), true},
                      BadKeyCase{"negative life", "particleLifespan", Value(-3.0), true},
                      BadKeyCase{"absurd size", "startParticleSize", Value(1e300), true},
                      BadKeyCase{"dictionary for a number", "gravityx", Value(ValueMap()), true},
                      BadKeyCase{"unknown blend", "blendFuncSource", Value(12345), true},
                      BadKeyCase{"colour past one", "startColorRed", Value(7.0), true},
                      BadKeyCase{"texture climbing out", "textureFileName", Value("../../etc/passwd"), true},
                      BadKeyCase{"embedded not base64", "textureImageData", Value("***"), true},
                      BadKeyCase{"embedded not a picture", "textureImageData", Value("aGVsbG8gd29ybGQ="), true},
                      BadKeyCase{"embedded bad gzip", "textureImageData", Value("H4sIAAAAAAAAA+vw"), true}),
    [](const ::testing::TestParamInfo<BadKeyCase>& param) {
        // GoogleTest allows only letters, digits and underscores in these names, so "no particles"
        // becomes no_particles.
        std::string name = param.param.name;
        for (char& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

TEST(ParticleReaderTest, InflatedPicturesAreCapped)
{
    test::HeadlessApp headless;
    // 20 MiB of zeros gzip to a few kilobytes; inflating must stop at the cap.
    const std::vector<uint8_t> zeros(20U * 1024U * 1024U, 0);
    const std::string bomb = test::base64Encode(test::gzipCompress(zeros));
    // The packed text is under the cap on input, so its length alone cannot be the reason for the
    // refusal.
    EXPECT_LT(bomb.size(), ParticleSystem::MAX_EMBEDDED_BYTES);
    EXPECT_FALSE(ParticleSystem::decodeEmbeddedTexture(bomb, "bomb.plist"));
    EXPECT_TRUE(headless.log().contains("bomb.plist"));
    // One character past the cap on the text itself.
    EXPECT_FALSE(
        ParticleSystem::decodeEmbeddedTexture(std::string(ParticleSystem::MAX_EMBEDDED_BYTES + 1, 'A'), "big.plist"));
    EXPECT_TRUE(headless.log().contains("big.plist"));
}

}  // namespace
}  // namespace keel
