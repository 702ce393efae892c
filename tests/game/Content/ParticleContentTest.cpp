// The game's particle effects as generated: each loads with its texture, and run the way the
// game runs it (its position type and emission time) it emits, keeps every particle drawn
// inside a box that fits where it sits, reaches out as far as its job needs and, when its
// emission is finite, ends and removes itself; an endless one keeps going.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "EffectUses.h"
#include "HeadlessApp.h"
#include "render/DrawList.h"
#include "scene/ParticleSystem.h"

using halyard::tools::EffectUse;
using keel::ParticleSystem;
using keel::Vec2;

namespace {

struct Expected {
    const char* file;
    // Where drawn particles may be, in design units from the emitter (after its scale).
    float left;
    float right;
    float bottom;
    float top;
    // The farthest particle centre must get at least this far from the emitter.
    float reach;
};

void PrintTo(const Expected& e, std::ostream* os)
{
    *os << e.file;
}

class ParticleContentTest : public ::testing::TestWithParam<Expected> {};

TEST_P(ParticleContentTest, RunsAsTheGameRunsItAndStaysInItsBox)
{
    const Expected& expected = GetParam();
    const auto& uses = halyard::tools::effectUses();
    const auto use = std::find_if(uses.begin(), uses.end(),
                                  [&](const EffectUse& u) { return std::string(u.file) == expected.file; });
    ASSERT_NE(use, uses.end());

    keel::test::HeadlessApp app(1280, 720, HALYARD_RESOURCES);
    keel::Ref<ParticleSystem> system = ParticleSystem::create(use->file);
    ASSERT_TRUE(system) << "does not load";
    ASSERT_NE(system->getTexture(), nullptr) << "has no texture";
    system->setPositionType(use->position);
    system->setDuration(use->duration);
    system->setRemoveWhenDone(true);
    system->setScale(use->scale);
    const Vec2 at(640, 360);
    system->setPosition(at);
    app.scene()->addChild(system);

    const bool finite = use->duration != ParticleSystem::DURATION_INFINITY;
    const float longestLife = system->getLife() + system->getLifeVariance();
    // A finite effect must be gone once its last particle has lived its longest; an endless
    // one runs until its oldest particles have died at least twice over.
    const float runFor = finite ? use->duration + longestLife + 0.1F : std::max(3.0F, 2.0F * longestLife + 1.0F);
    float left = 0;
    float right = 0;
    float bottom = 0;
    float top = 0;
    float reach = 0;
    int mostAlive = 0;
    bool texturedOnly = true;
    float endedAt = -1;
    for (float t = 0; t < runFor; t += keel::test::HeadlessApp::FRAME) {
        app.step();
        if (finite && system->getParent() == nullptr) {
            endedAt = t;
            break;
        }
        mostAlive = std::max(mostAlive, system->getParticleCount());
        const keel::DrawList& list = app.app().getLastDrawList();
        for (const auto& batch : list.getBatches()) {
            texturedOnly = texturedOnly && batch.texture != nullptr;
        }
        const auto& vertices = list.getVertices();
        for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
            Vec2 centre;
            for (size_t k = 0; k < 4; ++k) {
                const Vec2 p = vertices[i + k].position - at;
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                bottom = std::min(bottom, p.y);
                top = std::max(top, p.y);
                centre += p * 0.25F;
            }
            reach = std::max(reach, centre.length());
        }
    }
    EXPECT_GT(mostAlive, 0) << "emits nothing";
    EXPECT_LE(mostAlive, system->getTotalParticles());
    EXPECT_TRUE(texturedOnly) << "draws untextured squares";
    EXPECT_GE(left, expected.left);
    EXPECT_LE(right, expected.right);
    EXPECT_GE(bottom, expected.bottom);
    EXPECT_LE(top, expected.top);
    EXPECT_GE(reach, expected.reach) << "does not reach out far enough";
    if (finite) {
        EXPECT_GE(endedAt, use->duration - keel::test::HeadlessApp::FRAME) << "ended before its emission did";
        EXPECT_GE(endedAt, 0) << "did not end and remove itself within " << runFor << " s";
    } else {
        EXPECT_GT(system->getParticleCount(), 0) << "an endless effect stopped";
        EXPECT_TRUE(system->isActive());
    }
}

// Boxes from the places: enemies are 20 to 40 units tall (a walker's effects sit at its
// feet); a tank's splash reaches 25 to 35 units; the fire and ice streams start 55 units
// ahead of a tower whose range is 60 to 90; the snow covers the 1280 × 720 screen from the
// middle of its top edge; the eyes of the lose screen are 40 units apart.
const Expected EXPECTED[] = {
    {"Particle/Bullet_Explosion.plist", -40, 40, -40, 40, 8}, {"Particle/Rocket_Explosion.plist", -60, 60, -60, 70, 15},
    {"Particle/Tank_Explosion.plist", -80, 80, -80, 90, 25},  {"Particle/Robot_Explosion.plist", -70, 70, -70, 80, 15},
    {"Particle/Rocket_Tail.plist", -40, 20, -25, 25, 5},      {"Particle/Fire_Effect.plist", -30, 30, -20, 55, 15},
    {"Particle/Cold_Effect.plist", -35, 35, -40, 30, 10},     {"Particle/Lightning_Effect.plist", -40, 40, -35, 50, 8},
    {"Particle/Lightning.plist", -40, 40, -40, 40, 8},        {"Particle/Shoot_Fire.plist", -15, 90, -35, 35, 30},
    {"Particle/Shoot_Cold_Air.plist", -15, 90, -35, 35, 30},  {"Particle/Tank_Shoot.plist", -10, 60, -30, 30, 10},
    {"Particle/Snow_Effect.plist", -800, 800, -900, 25, 500}, {"Particle/EyeFire.plist", -20, 20, -15, 45, 10},
};

INSTANTIATE_TEST_SUITE_P(EveryEffect, ParticleContentTest, ::testing::ValuesIn(EXPECTED),
                         [](const ::testing::TestParamInfo<Expected>& p) {
                             std::string name = p.param.file;
                             name = name.substr(name.find('/') + 1);
                             return name.substr(0, name.find('.'));
                         });

TEST(ParticleContentTest, EveryEffectTheGameUsesIsChecked)
{
    for (const EffectUse& use : halyard::tools::effectUses()) {
        EXPECT_TRUE(std::any_of(std::begin(EXPECTED), std::end(EXPECTED),
                                [&](const Expected& e) { return std::string(e.file) == use.file; }))
            << use.file << " has no box";
    }
    EXPECT_EQ(std::size(EXPECTED), halyard::tools::effectUses().size());
}

}  // namespace
