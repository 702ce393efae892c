/*
 * Checks an animation sheet whose frames are numbered pictures, "anim" giving anim0.png, anim1.png
 * and so on, taken from the sprite frame cache or else from files. The playing tests put a sheet
 * into the scene, start it, advance the clock and ask which of its frames is showing. The
 * remaining ones cover pausing, absent pictures, size, and a sheet whose animation has been
 * released.
 */
#include <string>

#include <gtest/gtest.h>

#include "Halyard/HSheetAnimation.h"
#include "HalyardTestContent.h"
#include "HeadlessApp.h"
#include "render/TextureCache.h"
#include "scene/SpriteFrameCache.h"

namespace {

class HSheetAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { halyard_test::makeContent(content, headless); }

    // The index of the frame the sheet shows now, or -1.
    static int shownFrame(const HSheetAnimation& sheet)
    {
        // Needs a sheet that still has its animation, so it must not be called after release(). If
        // two frames matched, the lower index would be returned.
        const auto& frames = sheet.animation->getFrames();
        for (size_t i = 0; i < frames.size(); ++i) {
            if (sheet.showsFrame(frames[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    keel::Ref<HSheetAnimation> playing(int frames, float delay)
    {
        // Only creates the sheet and adds it to the scene, where its actions can advance; the test
        // still has to call play().
        auto sheet = HSheetAnimation::create("anim", frames, delay);
        headless.scene()->addChild(sheet);
        return sheet;
    }

    keel::test::HeadlessApp headless{1280, 720};
    keel::test::TempDir content;
};

TEST_F(HSheetAnimationTest, FramesAreNumberedFromZeroAndTheFirstIsShownBeforePlaying)
{
    auto sheet = HSheetAnimation::create("anim", 3, 0.1F);
    ASSERT_EQ(sheet->animation->getFrames().size(), 3U);
    EXPECT_EQ(shownFrame(*sheet), 0);
    // The pictures differ in width, 20 against 24, so the sizes show which file landed at which
    // index.
    EXPECT_EQ(sheet->getContentSize(), keel::Size(20, 20));                              // anim0.png
    EXPECT_EQ(sheet->animation->getFrames()[2]->getOriginalSize(), keel::Size(24, 20));  // anim2.png
    EXPECT_FLOAT_EQ(sheet->animation->getDelayPerFrame(), 0.1F);
    // The animation itself runs through once; the endless repeat comes from play().
    EXPECT_EQ(sheet->animation->getLoops(), 1U);
    EXPECT_EQ(sheet->countRunningActions(), 0U);
    EXPECT_TRUE(sheet->touchEnabled);
}

TEST_F(HSheetAnimationTest, TheFrameCacheComesBeforeTheFiles)
{
    keel::Texture* square = keel::TextureCache::getInstance()->addImage("square.png");
    // Only anim1.png is in the cache, so frame 1 takes the square's texture while frame 0 still
    // comes from its file.
    keel::SpriteFrameCache::getInstance()->addSpriteFrame(keel::SpriteFrame::create(square), "anim1.png");
    auto sheet = HSheetAnimation::create("anim", 2, 0.1F);
    ASSERT_EQ(sheet->animation->getFrames().size(), 2U);
    EXPECT_EQ(sheet->animation->getFrames()[1]->getTexture(), square);
    EXPECT_EQ(sheet->animation->getFrames()[0]->getTexture(), keel::TextureCache::getInstance()->addImage("anim0.png"));
}

TEST_F(HSheetAnimationTest, FourFramesOfATenthLoopEveryFourTenthsAndANewDelayRestartsIt)
{
    auto sheet = playing(4, 0.1F);
    sheet->play();
    const int expected[] = {0, 1, 2, 3, 0, 1};
    for (int i = 0; i < 6; ++i) {
        // Sampling in the middle of a frame's time keeps rounding from tipping the result. The
        // samples fall at 0.05, 0.15 and so on; at 0.45 four frames have passed and the sheet is
        // back at frame 0.
        headless.advance(i == 0 ? 0.05F : 0.1F);  // the middle of each frame's time
        EXPECT_EQ(shownFrame(*sheet), expected[i]) << "at " << 0.05F + 0.1F * static_cast<float>(i);
    }

    // Frame 1 is showing at this point, yet the expected order starts at 0 again, so the loop
    // restarts. The count of one shows that the old action was replaced, not joined by a second.
    sheet->setDelay(0.05F);
    EXPECT_EQ(sheet->countRunningActions(), 1U);
    const int faster[] = {0, 1, 2, 3, 0};
    for (int i = 0; i < 5; ++i) {
        headless.advance(i == 0 ? 0.025F : 0.05F);
        EXPECT_EQ(shownFrame(*sheet), faster[i]) << "at " << 0.025F + 0.05F * static_cast<float>(i);
    }
}

TEST_F(HSheetAnimationTest, PauseStopsTheActionsInsteadOfSuspendingThem)
{
    auto sheet = playing(4, 0.1F);
    sheet->play();
    // Leaves the sheet on frame 1, so that frame 0 at the end of the test proves a restart.
    headless.advance(0.15F);
    keel::Node* asNode = sheet;
    // Called through the base class to show that engine code which pauses a plain node gets the
    // same behaviour.
    asNode->pause();  // through the engine's operation
    EXPECT_EQ(sheet->countRunningActions(), 0U);
    const int still = shownFrame(*sheet);
    asNode->resume();
    headless.advance(0.3F);
    // The actions were removed, so resume() finds nothing to continue. A loop still alive would
    // have reached frame 0 by now, at 0.45 s.
    EXPECT_EQ(shownFrame(*sheet), still);
    sheet->play();
    headless.advance(0.05F);
    EXPECT_EQ(shownFrame(*sheet), 0);
}

TEST_F(HSheetAnimationTest, NoFramesGivesAnEmptySpriteThatCanStillBePlayed)
{
    auto sheet = playing(0, 0.1F);
    EXPECT_TRUE(sheet->animation->getFrames().empty());
    EXPECT_EQ(sheet->getTexture(), nullptr);
    sheet->play();
    headless.advance(0.2F);
    EXPECT_EQ(sheet->getTexture(), nullptr);
}

TEST_F(HSheetAnimationTest, AMissingFrameIsSkippedWithOneLogLineNamingIt)
{
    headless.log().clear();
    auto sheet = HSheetAnimation::create("anim", 6, 0.1F);  // anim4.png and anim5.png do not exist
    // Absent pictures leave no gap or blank frame: six were asked for and four remain, which also
    // makes the loop shorter.
    EXPECT_EQ(sheet->animation->getFrames().size(), 4U);
    EXPECT_EQ(headless.log().count("anim4.png"), 1U);
    EXPECT_EQ(headless.log().count("anim5.png"), 1U);

    auto none = HSheetAnimation::create("ghost", 1, 0.1F);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->getTexture(), nullptr);
}

TEST_F(HSheetAnimationTest, SizeIsTheBoundingBoxInTheParent)
{
    auto sheet = HSheetAnimation::create("anim", 1, 0.1F);
    sheet->setScale(2.0F, 3.0F);
    EXPECT_FLOAT_EQ(sheet->getWidth(), 40.0F);
    EXPECT_FLOAT_EQ(sheet->getHeight(), 60.0F);
    sheet->setRotation(90.0F);
    // A quarter turn swaps the sides of the bounding box, so the width is now 20 × 3 = 60. The
    // tolerance covers rounding in the rotation.
    EXPECT_NEAR(sheet->getWidth(), 60.0F, 1e-3F);
}

TEST_F(HSheetAnimationTest, ReleasingTheAnimationStopsTheLoopAndMakesPlayHarmless)
{
    auto sheet = playing(4, 0.1F);
    sheet->play();
    // Lets go of the animation, not of the sheet, which is used again below.
    sheet->release();
    EXPECT_EQ(sheet->animation, nullptr);
    EXPECT_EQ(sheet->countRunningActions(), 0U);
    sheet->play();
    sheet->setDelay(0.2F);
    EXPECT_EQ(sheet->countRunningActions(), 0U);
}

}  // namespace
