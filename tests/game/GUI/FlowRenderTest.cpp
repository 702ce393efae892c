// The flow screens drawn off-screen in a 16:9 and a 4:3 window and checked by pixels: where
// the layout puts a picture, the capture shows that picture's own colours. Each check takes a
// spot of the picture that is opaque and even in colour (so filtering cannot blur it), finds
// where that spot lands on the screen and compares the captured pixel with the picture's. The
// captures are kept beside the test program ("captures/flow-*.png") for a look.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FlowScreens.h"
#include "GUI/GUIManager.h"
#include "TestPictures.h"
#include "render/ImageCodec.h"

namespace {

using Window = std::pair<int, int>;

// A region of a picture, in fractions of its width (s, from the left) and height (t, from the
// bottom).
struct Region {
    float s0 = 0.3F;
    float s1 = 0.7F;
    float t0 = 0.3F;
    float t1 = 0.7F;
};

class FlowRenderTest : public FlowScreens, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override
    {
        FlowScreens::SetUp();
        useWindow(GetParam().first, GetParam().second);
    }

    // Draws the frame and keeps it, and a copy on disk under `name`.
    void capture(const std::string& name)
    {
        headless.step();
        shot = headless.capture();
        std::filesystem::create_directories("captures");
        const std::string file = "captures/flow-" + name + "-" + std::to_string(GetParam().first) + "x" +
                                 std::to_string(GetParam().second) + ".png";
        EXPECT_TRUE(keel::ImageCodec::savePng(shot, file)) << file;
    }

    keel::Rgba pixelAt(const keel::Vec2& design) const
    {
        const keel::Vec2 pixel = headless.designToPixel(design);
        return shot.getPixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    }

    // The picture of `sprite` shows where the layout put it: within `region`, the opaque spot
    // nearest its middle is drawn in the colours the picture has around that spot.
    // `placed` is the node that draws the picture where it is not the sprite itself (a progress
    // bar draws its sprite's picture in its own space).
    void expectDrawn(const keel::Sprite* sprite, const char* what, const Region& region = Region(),
                     const keel::Node* placed = nullptr)
    {
        ASSERT_NE(sprite->getTexture(), nullptr) << what;
        keel::Vertex quad[4];
        sprite->getLocalQuad(quad);
        const keel::Texture& texture = *sprite->getTexture();
        // Two picture units either way: what filtering may blend into the drawn pixel.
        const float ds = 2.0F / std::max(1.0F, quad[1].position.x - quad[0].position.x);
        const float dt = 2.0F / std::max(1.0F, quad[2].position.y - quad[0].position.y);
        struct Spot {
            float s = -1.0F;
            float t = -1.0F;
            keel::Rgba low;
            keel::Rgba high;
        };
        const auto opaqueAround = [&](float s, float t, Spot& spot) {
            spot = Spot{s, t, keel::Rgba(255, 255, 255, 255), keel::Rgba(0, 0, 0, 255)};
            for (const float es : {-ds, 0.0F, ds}) {
                for (const float et : {-dt, 0.0F, dt}) {
                    const keel::Rgba c = keel::test::sampleQuad(texture, quad, s + es, t + et);
                    if (c.a != 255) {
                        return false;
                    }
                    spot.low = keel::Rgba(std::min(spot.low.r, c.r), std::min(spot.low.g, c.g),
                                          std::min(spot.low.b, c.b), 255);
                    spot.high = keel::Rgba(std::max(spot.high.r, c.r), std::max(spot.high.g, c.g),
                                           std::max(spot.high.b, c.b), 255);
                }
            }
            return true;
        };
        const float ms = (region.s0 + region.s1) / 2.0F;
        const float mt = (region.t0 + region.t1) / 2.0F;
        Spot best;
        float bestDistance = 1e9F;
        for (float s = region.s0; s <= region.s1 + 1e-4F; s += 0.01F) {
            for (float t = region.t0; t <= region.t1 + 1e-4F; t += 0.01F) {
                Spot spot;
                const float distance = (s - ms) * (s - ms) + (t - mt) * (t - mt);
                if (distance < bestDistance && opaqueAround(s, t, spot)) {
                    bestDistance = distance;
                    best = spot;
                }
            }
        }
        ASSERT_GE(best.s, 0.0F) << what << ": nothing opaque in the region";
        const auto mix = [](const keel::Vec2& a, const keel::Vec2& b, float f) { return a + (b - a) * f; };
        const keel::Vec2 local = mix(mix(quad[0].position, quad[1].position, best.s),
                                     mix(quad[2].position, quad[3].position, best.s), best.t);
        const keel::Vec2 world = (placed != nullptr ? placed : sprite)->convertToWorldSpace(local);
        const keel::Rgba drawn = pixelAt(world);
        const auto within = [](int value, int low, int high) { return value >= low - 8 && value <= high + 8; };
        EXPECT_TRUE(within(drawn.r, best.low.r, best.high.r) && within(drawn.g, best.low.g, best.high.g) &&
                    within(drawn.b, best.low.b, best.high.b))
            << what << " at " << world.x << ", " << world.y << ": drawn " << int(drawn.r) << "," << int(drawn.g) << ","
            << int(drawn.b) << ", the picture " << int(best.low.r) << "-" << int(best.high.r) << "," << int(best.low.g)
            << "-" << int(best.high.g) << "," << int(best.low.b) << "-" << int(best.high.b);
    }

    keel::Image shot;
};

TEST_P(FlowRenderTest, Splash)
{
    boot(false);
    GUISplash* splash = gui()->guiSplash.get();
    ASSERT_TRUE(splash->isShown());
    // Held at 40 %: the bar's left part is filled, its right part still empty.
    splash->unscheduleUpdate();
    splash->setPercentage(40.0F);
    capture("splash");
    const auto& images = splash->getImages();  // picture, bar background
    expectDrawn(images[0].get(), "the splash picture", Region{0.3F, 0.7F, 0.6F, 0.9F});
    expectDrawn(images[1].get(), "the empty end of the bar", Region{0.8F, 0.95F, 0.3F, 0.7F});
    const HProgressBar* bar = splash->getProgressBars()[0].get();
    expectDrawn(bar->getSprite(), "the filled part", Region{0.05F, 0.3F, 0.3F, 0.7F}, bar);
    EXPECT_EQ(labelTexts(splash), std::vector<std::string>{"Loading 40%"});
}

TEST_P(FlowRenderTest, WorldMapAndItsInformationBar)
{
    CrossPlatform::setIntForKey("Level", 1);
    boot();
    headless.advance(0.5F);
    capture("world-map");
    GUIWorldMap* home = gui()->guiWorldMap.get();
    const HContainer* overlay = home->getContainers().front().get();
    expectDrawn(overlay->getImage(200), "the open node of map 0");
    expectDrawn(overlay->getImage(201), "the open node of map 1");
    expectDrawn(overlay->getImage(205), "the closed node of map 5");
    expectDrawn(overlay->getContainers().front()->getImages()[0].get(), "map 0's stars");
    const auto& chrome = home->getImages();  // ruler, bar, more games, settings
    expectDrawn(chrome[1].get(), "the title bar");
    expectDrawn(chrome[2].get(), "the more-games tab");
    expectDrawn(chrome[3].get(), "the settings button");

    // The information bar of map 1, chosen at normal.
    GUIMapInfo* bar = gui()->guiMapInfo.get();
    const HContainer* icons = bar->getContainers().front().get();
    expectDrawn(bar->getImage(GUIMapInfo::TAG_PICTURE), "the bar", Region{0.17F, 0.2F, 0.6F, 0.8F});
    expectDrawn(bar->getSheetAnimations().front().get(), "the play button");
    expectDrawn(bar->getImage(GUIMapInfo::TAG_NORMAL), "the normal button");
    expectDrawn(icons->getImages()[0].get(), "the first tower");
    expectDrawn(icons->getImages()[5].get(), "the last lock");
    expectDrawn(icons->getImages()[6].get(), "the mini map");
}

TEST_P(FlowRenderTest, WinScreenWithTwoStars)
{
    boot();
    playMap(2);
    gui()->guiWin->showGUI(2, 12, 2);
    headless.advance(1.1F);
    capture("win-2-stars");
    GUIWin* win = gui()->guiWin.get();
    // The earned stars over the first two places, the empty one on the third.
    expectDrawn(win->getImage(GUIWin::TAG_STAR + 3), "the first earned star");
    expectDrawn(win->getImage(GUIWin::TAG_STAR + 4), "the second earned star");
    expectDrawn(win->getImage(GUIWin::TAG_STAR + 2), "the third, empty star");
    for (const int tag : {GUIWin::TAG_HOME, GUIWin::TAG_SHARE, GUIWin::TAG_RATE, GUIWin::TAG_NEXT}) {
        expectDrawn(win->getImage(tag), ("button " + std::to_string(tag)).c_str());
    }
    expectDrawn(win->getImages()[6].get(), "the top half of the banner", Region{0.1F, 0.3F, 0.6F, 0.9F});
    expectDrawn(win->getImages()[7].get(), "the bottom half of the banner", Region{0.1F, 0.3F, 0.2F, 0.6F});
    expectDrawn(win->getSheetAnimations().front().get(), "the title");
}

TEST_P(FlowRenderTest, LoseScreen)
{
    boot();
    playMap(3);
    game()->endGame(3, false);
    headless.advance(1.1F);
    capture("lose");
    GUILose* lose = gui()->guiLose.get();
    expectDrawn(lose->getImage(GUILose::TAG_HOME), "the home button");
    expectDrawn(lose->getImage(GUILose::TAG_REPLAY), "the replay button");
    const auto& images = lose->getImages();  // backdrop, five rings, halves, title, buttons
    expectDrawn(images[6].get(), "the top half of the banner", Region{0.1F, 0.3F, 0.6F, 0.9F});
    expectDrawn(images[7].get(), "the bottom half of the banner", Region{0.1F, 0.25F, 0.4F, 0.7F});
    expectDrawn(images[8].get(), "the defeat title");
}

TEST_P(FlowRenderTest, SettingsDialogOverTheHomeScreen)
{
    boot();
    headless.advance(0.5F);
    capture("home-before-settings");
    // A quiet spot of the background, away from nodes, chrome and the dialog.
    const keel::Vec2 quiet(1200.0F, 275.0F);
    const keel::Rgba before = pixelAt(quiet);
    gui()->guiSetting->showGUI(true);
    headless.advance(0.2F);
    capture("settings");
    GUISetting* dialog = gui()->guiSetting.get();
    expectDrawn(dialog->getImage(GUISetting::TAG_DIALOG), "the dialog", Region{0.05F, 0.3F, 0.75F, 0.95F});
    for (const int tag :
         {GUISetting::TAG_CLOSE, GUISetting::TAG_MUSIC_ON, GUISetting::TAG_SOUND_ON, GUISetting::TAG_SHARE,
          GUISetting::TAG_RATE, GUISetting::TAG_FEEDBACK, GUISetting::TAG_FAN_PAGE, GUISetting::TAG_OK}) {
        expectDrawn(dialog->getImage(tag), ("button " + std::to_string(tag)).c_str());
    }
    // Outside the dialog the home screen lies dimmed by the backdrop's 200 of 255.
    const keel::Rgba dimmed = pixelAt(quiet);
    EXPECT_NEAR(dimmed.r, before.r * 55 / 255, 4);
    EXPECT_NEAR(dimmed.g, before.g * 55 / 255, 4);
    EXPECT_NEAR(dimmed.b, before.b * 55 / 255, 4);
}

INSTANTIATE_TEST_SUITE_P(Windows, FlowRenderTest, ::testing::Values(Window{1280, 720}, Window{1024, 768}),
                         [](const ::testing::TestParamInfo<Window>& param) {
                             return param.param.first == 1280 ? "Wide" : "FourThree";
                         });

}  // namespace
