/*
 * Checks how a picture name turns into an image, with the sprite frame cache asked before the
 * file, and how a wanted width or height turns into a scale on one axis. The size and colour-cell
 * suites build on the same fixture, which prepares a temporary content folder for the app. The
 * last test uses the game's real resources instead and therefore makes an app of its own.
 */
#include <string>

#include <gtest/gtest.h>

#include "Halyard/HCellColor.h"
#include "Halyard/HImage.h"
#include "HalyardTestContent.h"
#include "HeadlessApp.h"
#include "render/TextureCache.h"
#include "scene/SpriteFrameCache.h"

namespace {

class HImageTest : public ::testing::Test {
protected:
    void SetUp() override { halyard_test::makeContent(content, headless); }

    keel::test::HeadlessApp headless{1280, 720};
    keel::test::TempDir content;
};

TEST_F(HImageTest, AFrameOfTheNameInTheCacheComesBeforeTheFile)
{
    // A frame called "box.png" that shows 30 × 20 of the square's picture.
    keel::Texture* square = keel::TextureCache::getInstance()->addImage("square.png");
    ASSERT_NE(square, nullptr);
    keel::SpriteFrameCache::getInstance()->addSpriteFrame(keel::SpriteFrame::create(square, keel::Rect(0, 0, 30, 20)),
                                                          "box.png");

    auto image = HImage::create("box.png");
    // The name fits both the cached frame and a picture file, so the texture and the size tell
    // which one was used: 30 × 20 for the frame, 100 × 50 for the file.
    EXPECT_EQ(image->getTexture(), square);
    EXPECT_EQ(image->getContentSize(), keel::Size(30, 20));

    keel::SpriteFrameCache::getInstance()->removeFrame("box.png");
    auto fromFile = HImage::create("box.png");
    EXPECT_EQ(fromFile->getContentSize(), keel::Size(100, 50));
    EXPECT_TRUE(fromFile->touchEnabled);
    EXPECT_FALSE(fromFile->pressEffect);
}

TEST_F(HImageTest, AMissingPictureStillGivesAnImageAndOneLogLine)
{
    // Lines logged during set-up must not count towards the total of one checked below.
    headless.log().clear();
    auto image = HImage::create("nowhere.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getTexture(), nullptr);
    EXPECT_EQ(image->getContentSize(), keel::Size());
    EXPECT_EQ(headless.log().count("nowhere.png"), 1U);
    EXPECT_EQ(headless.logLines().size(), 1U);
    image->setWidth(100);  // no picture: no scale can give a width, and nothing breaks
    // With a content width of 0 the ratio would be 100 / 0, so the scale is expected to stay at 1.
    EXPECT_EQ(image->getScaleX(), 1.0F);
    EXPECT_EQ(image->getWidth(), 0.0F);
}

struct SizeCase {
    float scaleBefore;
    float width;
    float height;
};

class HImageSizeTest : public HImageTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(HImageSizeTest, SetWidthAndHeightScaleEachAxisAlone)
{
    auto image = HImage::create("box.png");  // 100 × 50
    // The earlier scale must be replaced, not multiplied. With 3 before and a width of 200, X
    // becomes 200 / 100 = 2 while Y stays 3, until a height of 25 makes it 25 / 50 = 0.5.
    image->setScale(GetParam().scaleBefore);
    image->setWidth(GetParam().width);
    EXPECT_FLOAT_EQ(image->getScaleX(), GetParam().width / 100.0F);
    EXPECT_FLOAT_EQ(image->getScaleY(), GetParam().scaleBefore);
    EXPECT_FLOAT_EQ(image->getWidth(), GetParam().width);
    image->setHeight(GetParam().height);
    EXPECT_FLOAT_EQ(image->getScaleY(), GetParam().height / 50.0F);
    EXPECT_FLOAT_EQ(image->getHeight(), GetParam().height);
    // Read again to show that setting the height left the X scale alone.
    EXPECT_FLOAT_EQ(image->getWidth(), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HImageSizeTest,
                         ::testing::Values(SizeCase{1.0F, 200.0F, 50.0F}, SizeCase{3.0F, 200.0F, 25.0F},
                                           SizeCase{0.5F, 33.0F, 1.0F}, SizeCase{1.0F, 100.0F, 100.0F}));

struct CellCase {
    bool point;
    const char* picture;
};

class HCellColorTest : public HImageTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(HCellColorTest, IsATintedPictureStretchedToTheSize)
{
    auto cell = HCellColor::create(keel::Size(100, 50), keel::Rgba(0, 0, 0, 150), GetParam().point);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->getTexture(), keel::TextureCache::getInstance()->addImage(GetParam().picture));
    EXPECT_EQ(cell->getColor(), keel::Rgb(0, 0, 0));
    // The colour's fourth component ends up as the node's opacity, the other three as its tint.
    EXPECT_EQ(cell->getOpacity(), 150);
    EXPECT_FLOAT_EQ(cell->getWidth(), 100.0F);
    EXPECT_FLOAT_EQ(cell->getHeight(), 50.0F);
}

INSTANTIATE_TEST_SUITE_P(Pictures, HCellColorTest,
                         ::testing::Values(CellCase{false, "WhiteBlank1x1.png"}, CellCase{true, "Point.png"}));

// The stock pictures the build draws into the game's resources.
TEST(HCellColorContentTest, TheGamesStockPicturesAreThereAndStretchToAnySize)
{
    keel::test::HeadlessApp headless(1280, 720, HALYARD_RESOURCES);
    for (const bool point : {false, true}) {
        auto cell = HCellColor::create(keel::Size(300, 20), keel::Rgba(10, 20, 30, 200), point);
        ASSERT_NE(cell->getTexture(), nullptr) << point;
        // The content size stays that of the picture; the stretch lies in the scale. For the 16 ×
        // 16 picture that is 300 / 16 = 18.75 across and 20 / 16 = 1.25 up.
        EXPECT_EQ(cell->getContentSize(), point ? keel::Size(16, 16) : keel::Size(1, 1));
        EXPECT_FLOAT_EQ(cell->getWidth(), 300.0F);
        EXPECT_FLOAT_EQ(cell->getHeight(), 20.0F);
    }
    EXPECT_FALSE(headless.log().contains("no picture"));
}

}  // namespace
