// Frame animations: which frame a sprite shows at chosen times, loops, repeating for ever,
// the original frame restored, a changed delay, and the bad cases (no sprite, no frames).
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "action/Animate.h"
#include "action/Animation.h"
#include "action/RepeatForever.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "scene/Sprite.h"

namespace keel {
namespace {

// The tests play animations over four numbered frames of one texture and ask, after chosen times,
// which number the sprite shows. Time advances through the app's frame loop in steps of 1/64 s, so
// delays like 0.125 s fall on whole steps while 0.1 s does not. A parameterised test covers the
// timing, and the separate tests cover what happens at the end, in reverse and with unusable
// input.
constexpr float kDt = 1.0F / 64.0F;

// Four 8 × 8 frames side by side in one 32 × 8 texture.
std::vector<Ref<SpriteFrame>> makeFrames(Ref<Texture>& texture)
{
    Image image;
    image.width = 32;
    image.height = 8;
    // All pixels are the same, so frames differ only by their rectangle in the texture: frame 3,
    // for example, starts at x = 24.
    image.rgba.assign(32 * 8 * 4, 255);
    texture = Texture::create(image);
    std::vector<Ref<SpriteFrame>> frames;
    frames.reserve(4);
    for (int i = 0; i < 4; ++i) {
        frames.push_back(SpriteFrame::create(texture, Rect(static_cast<float>(i) * 8.0F, 0, 8, 8)));
    }
    return frames;
}

int shownFrame(const Sprite& sprite, const std::vector<Ref<SpriteFrame>>& frames)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        if (sprite.showsFrame(frames[i])) {
            return static_cast<int>(i);
        }
    }
    // No frame matched; -1 can't be mistaken for an index in a failed check.
    return -1;
}

struct AnimateCase {
    std::string name;
    float delay;
    unsigned loops;
    bool forever;
    // Times count from the start of the run and must not decrease, since the test advances by the
    // difference from the sample before.
    std::vector<std::pair<float, int>> samples;  // (seconds, frame shown)
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const AnimateCase& c, std::ostream* out)
{
    *out << c.name;
}

class AnimateFrameTest : public ::testing::TestWithParam<AnimateCase> {};

TEST_P(AnimateFrameTest, ShowsTheFrameOfItsTime)
{
    test::HeadlessApp headless;
    const AnimateCase& c = GetParam();
    Ref<Texture> texture;
    const auto frames = makeFrames(texture);
    auto sprite = Sprite::createWithTexture(texture);
    headless.scene()->addChild(sprite);
    auto animation = Animation::create(frames, c.delay, c.loops);
    auto animate = Animate::create(animation);
    // The duration covers all loops: 4 frames of 0.125 s in 2 loops give 1 s. For the endless
    // cases it is the length of one cycle.
    EXPECT_FLOAT_EQ(animate->getDuration(), 4.0F * c.delay * static_cast<float>(c.loops));
    // The two branches have different types, so both are converted to Ref<Action> to give the
    // conditional one type.
    sprite->runAction(c.forever ? Ref<Action>(RepeatForever::create(animate)) : Ref<Action>(animate));
    float now = 0.0F;
    for (const auto& [time, frame] : c.samples) {
        headless.advance(time - now, kDt);
        now = time;
        EXPECT_EQ(shownFrame(*sprite, frames), frame) << c.name << " at " << time;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AnimateFrameTest,
    ::testing::Values(
        AnimateCase{"once", 0.125F, 1, false, {{kDt, 0}, {0.125F + kDt, 1}, {0.3125F, 2}, {0.4375F, 3}, {1.0F, 3}}},
        AnimateCase{"two_loops", 0.125F, 2, false, {{0.0625F, 0}, {0.5625F, 0}, {0.8125F, 2}, {1.0F, 3}, {2.0F, 3}}},
        // A 4-frame cycle of 0.1 s frames lasts 0.4 s and starts over.
        AnimateCase{
            "for_ever", 0.1F, 1, true, {{0.05F, 0}, {0.35F, 3}, {0.45F, 0}, {0.75F, 3}, {4.05F, 0}, {4.15F, 1}}},
        AnimateCase{"for_ever_at_half_delay", 0.05F, 1, true, {{0.025F, 0}, {0.175F, 3}, {0.225F, 0}, {0.275F, 1}}}),
    [](const ::testing::TestParamInfo<AnimateCase>& param) { return param.param.name; });

TEST(AnimateTest, RestoresTheOriginalFrameWhenAsked)
{
    test::HeadlessApp headless;
    Ref<Texture> texture;
    const auto frames = makeFrames(texture);
    // The sprite starts on a frame the animation does not use, so a restored frame can't be
    // confused with the animation's last one.
    auto sprite = Sprite::createWithFrame(frames[2]);
    headless.scene()->addChild(sprite);
    auto animation = Animation::create({frames[0], frames[1]}, 0.25F);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    headless.advance(0.125F, kDt);
    EXPECT_EQ(shownFrame(*sprite, frames), 0);
    headless.advance(0.25F, kDt);
    EXPECT_EQ(shownFrame(*sprite, frames), 1);
    // This completes the 0.5 s (two frames of 0.25 s), the moment the original frame must return.
    headless.advance(0.125F, kDt);
    EXPECT_EQ(shownFrame(*sprite, frames), 2) << "back to the frame it had";

    auto reversed = Animate::create(Animation::create(frames, 0.25F))->reverse();
    sprite->runAction(reversed);
    headless.advance(0.125F, kDt);
    EXPECT_EQ(shownFrame(*sprite, frames), 3) << "the reverse starts on the last frame";
}

TEST(AnimateTest, BadTargetsAndInputsAreSafe)
{
    test::HeadlessApp headless;
    Ref<Texture> texture;
    const auto frames = makeFrames(texture);
    EXPECT_FALSE(Animate::create(nullptr));
    // The null frame is dropped and the negative delay becomes 0, so the animation is still
    // created, with one frame.
    auto withNull = Animation::create({frames[0], nullptr}, -1.0F);
    EXPECT_EQ(withNull->getFrames().size(), 1U);
    EXPECT_EQ(withNull->getDelayPerFrame(), 0.0F);
    EXPECT_TRUE(headless.log().contains("Animation given a null sprite frame; skipped"));

    auto plain = Node::create();  // not a sprite
    headless.scene()->addChild(plain);
    plain->runAction(RepeatForever::create(Animate::create(Animation::create(frames, 0.1F))));
    // One cycle lasts 0.4 s, so the repeat starts several runs within this second, yet the message
    // may be logged once only.
    headless.advance(1.0F, kDt);
    EXPECT_EQ(headless.log().count("not a sprite"), 1U) << "one line, not one per run";

    auto sprite = Sprite::createWithFrame(frames[1]);
    headless.scene()->addChild(sprite);
    // Without frames there is nothing to spread over time, yet repeating it for ever must let each
    // step return and leave the sprite on frame 1.
    sprite->runAction(RepeatForever::create(Animate::create(Animation::create())));  // no frames
    headless.step(5);
    EXPECT_EQ(shownFrame(*sprite, frames), 1);
}

}  // namespace
}  // namespace keel
