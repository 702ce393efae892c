// A dialog-like screen captured off-screen and checked by pixels: a dimming cell over the
// scene and a button that shrinks while pressed and is drawn at its own size again after the
// bounce. The window is at the design size, so design (x, y) is pixel (x, 720 − y).
#include <gtest/gtest.h>

#include "Halyard/HCellColor.h"
#include "Halyard/HContainer.h"
#include "HalyardTestContent.h"
#include "HeadlessApp.h"
#include "scene/ColorLayer.h"

namespace {

class HContainerRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        halyard_test::makeContent(content, headless);
        headless.scene()->addChild(keel::ColorLayer::create(keel::Rgba(255, 255, 255, 255)));
        container = HContainer::create();
        container->addImage(HCellColor::create(keel::Size(640, 720), keel::Rgba(0, 0, 0, 150), false));
        container->getImages().back()->setPosition(320, 360);  // the left half dimmed
        button = container->addImage("box.png", 1);            // red, 100 × 50
        button->setPosition(900, 300);
        button->pressEffect = true;
        headless.scene()->addChild(container);
    }

    keel::Rgba at(float x, float y)
    {
        return headless.capture().getPixel(static_cast<int>(x), static_cast<int>(720.0F - y));
    }
    static bool isRed(keel::Rgba c) { return c.r > 180 && c.g < 40 && c.b < 40; }

    keel::test::HeadlessApp headless{1280, 720};
    keel::test::TempDir content;
    keel::Ref<HContainer> container;
    HImage* button = nullptr;
};

TEST_F(HContainerRenderTest, TheDimmingCellDarkensWhatLiesUnderIt)
{
    headless.step();
    const keel::Rgba dimmed = at(100, 100);
    EXPECT_NEAR(dimmed.r, 255 - 150, 3);
    EXPECT_NEAR(dimmed.g, 255 - 150, 3);
    const keel::Rgba clear = at(700, 600);
    EXPECT_EQ(clear.r, 255);
    EXPECT_EQ(clear.b, 255);
}

TEST_F(HContainerRenderTest, APressedButtonIsDrawnSmallerAndAtItsSizeAfterTheBounce)
{
    headless.step();
    EXPECT_TRUE(isRed(at(946, 300)));  // inside the 100-wide box near its right edge

    headless.touchDown(headless.designToPixel({900, 300}));
    headless.advance(0.2F);
    EXPECT_FALSE(isRed(at(946, 300)));  // 80 wide now: 860 … 940
    EXPECT_TRUE(isRed(at(936, 300)));

    headless.touchUp(headless.designToPixel({900, 300}));
    headless.advance(0.3F);
    EXPECT_TRUE(isRed(at(946, 300)));
    EXPECT_FALSE(isRed(at(953, 300)));
}

}  // namespace
