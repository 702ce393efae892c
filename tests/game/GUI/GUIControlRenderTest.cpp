// The HUD over a battle, captured off-screen in a 16:9 and a 4:3 window: each component is drawn
// where the HUD's layout puts it for that window, at its picture's size, and a dragged tower's
// circles are drawn around the drop point, blue on free buildable ground and red elsewhere.
// Each component is found by what changes on the screen when it alone is hidden, so the checks
// hold on stand-in pictures and on the real ones alike.
#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../StandInPictures.h"
#include "BattleScreens.h"
#include "GUI/GUIControl.h"
#include "scene/ParticleSystem.h"

namespace {

using keel::Vec2;

// A box on the screen in design units.
struct Box {
    float minX = 1e9F;
    float minY = 1e9F;
    float maxX = -1e9F;
    float maxY = -1e9F;
    int pixels = 0;
    bool empty() const { return pixels == 0; }
    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
    Vec2 centre() const { return {(minX + maxX) / 2.0F, (minY + maxY) / 2.0F}; }
};

std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << "[" << b.minX << ", " << b.minY << " – " << b.maxX << ", " << b.maxY << "] (" << b.pixels << " px)";
}

struct WindowCase {
    const char* name;
    int width;
    int height;
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class GUIControlRenderTest : public BattleScreens, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override
    {
        BattleScreens::SetUp();
        headless.app().resizeWindow(
            keel::Size(static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)));
        // Stand-ins in colours that tell each picture from what lies below it.
        const std::map<std::string, keel::Rgba> colors = {
            {"GUI/GUIControl/HeadBg.png", keel::Rgba(40, 40, 48, 255)},
            {"GUI/GUIControl/BottomBg.png", keel::Rgba(40, 40, 48, 255)},
            {"GUI/GUIControl/MoneyBg.png", keel::Rgba(20, 120, 40, 255)},
            {"GUI/GUIControl/HealthBg.png", keel::Rgba(140, 30, 30, 255)},
            {"GUI/GUIControl/NextWaveBg.png", keel::Rgba(150, 110, 20, 255)},
            {"GUI/GUIControl/BtnPlay.png", keel::Rgba(120, 120, 140, 255)},
            {"GUI/GUIControl/BtnPause.png", keel::Rgba(200, 140, 20, 255)},
            {"GUI/GUIControl/BtnSetting.png", keel::Rgba(120, 120, 140, 255)},
            {"GUI/GUIControl/BtnTower0.png", keel::Rgba(110, 130, 40, 255)},
            {"GUI/GUIControl/BtnTower1.png", keel::Rgba(170, 30, 50, 255)},
            {"GUI/GUIControl/BtnTower2.png", keel::Rgba(40, 190, 210, 255)},
            {"GUI/GUIControl/BtnTower3.png", keel::Rgba(130, 60, 200, 255)},
            {"GUI/GUIControl/BtnTower4.png", keel::Rgba(230, 120, 30, 255)},
        };
        enterBattle(4, colors);
        settle();
        // Paused, nothing on the screen moves between two captures unless a check moves it.
        game()->setState(GameState::PAUSED);
        // The snow falls on its own; it stays out of the captures so that two frames differ only
        // by what a check changes.
        for (const keel::Ref<keel::Node>& child : hud()->getChildren()) {
            if (dynamic_cast<keel::ParticleSystem*>(child.get()) != nullptr) {
                child->setVisible(false);
            }
        }
        scale = static_cast<float>(GetParam().width) / 1280.0F;
        visible = HUtility::getVisibleSize();
    }

    keel::Image frame()
    {
        headless.step();
        return headless.capture();
    }

    // Where two captures differ, in design units.
    Box changed(const keel::Image& a, const keel::Image& b) const
    {
        Box box;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                const keel::Rgba p = a.getPixel(x, y);
                const keel::Rgba q = b.getPixel(x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) < 24) {
                    continue;
                }
                const float dx = static_cast<float>(x) / scale;
                const float dy = visible.height - static_cast<float>(y + 1) / scale;
                box.minX = std::min(box.minX, dx);
                box.maxX = std::max(box.maxX, dx + 1.0F / scale);
                box.minY = std::min(box.minY, dy);
                box.maxY = std::max(box.maxY, dy + 1.0F / scale);
                ++box.pixels;
            }
        }
        return box;
    }

    // What the node alone draws: the difference between a frame with it and one without.
    Box drawnBy(keel::Node* node)
    {
        const keel::Image with = frame();
        node->setVisible(false);
        const keel::Image without = frame();
        node->setVisible(true);
        return changed(with, without);
    }

    // How the node shifts the colour of what lies below it, on average over the pixels it
    // changes at least `clear` design units away from `centre` (so a picture there, drawn
    // in its own colours, does not count): red and blue.
    std::pair<float, float> shiftBy(keel::Node* node, Vec2 centre, float clear)
    {
        const keel::Image with = frame();
        node->setVisible(false);
        const keel::Image without = frame();
        node->setVisible(true);
        double red = 0.0;
        double blue = 0.0;
        long count = 0;
        for (int y = 0; y < with.height; ++y) {
            for (int x = 0; x < with.width; ++x) {
                const Vec2 at(static_cast<float>(x) / scale, visible.height - static_cast<float>(y) / scale);
                if (at.distance(centre) < clear) {
                    continue;
                }
                const keel::Rgba p = with.getPixel(x, y);
                const keel::Rgba q = without.getPixel(x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) >= 24) {
                    red += p.r - q.r;
                    blue += p.b - q.b;
                    ++count;
                }
            }
        }
        count = std::max(count, 1L);
        return {static_cast<float>(red / static_cast<double>(count)),
                static_cast<float>(blue / static_cast<double>(count))};
    }

    // The component draws inside the box of its picture's size centred at `centre`, and fills
    // most of it.
    void expectPicture(const char* what, keel::Node* node, const std::string& picture, Vec2 centre)
    {
        static const std::map<std::string, halyard_test::ManifestPicture> manifest =
            halyard_test::readPictureManifest();
        const keel::Size size = manifest.at(picture).size;
        const Box box = drawnBy(node);
        const float slack = 1.5F / scale + 0.5F;
        ASSERT_FALSE(box.empty()) << what;
        EXPECT_GE(box.minX, centre.x - size.width / 2.0F - slack) << what << " " << box;
        EXPECT_LE(box.maxX, centre.x + size.width / 2.0F + slack) << what << " " << box;
        EXPECT_GE(box.minY, centre.y - size.height / 2.0F - slack) << what << " " << box;
        EXPECT_LE(box.maxY, centre.y + size.height / 2.0F + slack) << what << " " << box;
        EXPECT_GE(box.width(), 0.6F * size.width) << what << " " << box;
        EXPECT_GE(box.height(), 0.6F * size.height) << what << " " << box;
    }

    // A label's text is drawn around its place.
    void expectText(const char* what, keel::Node* label, Vec2 place)
    {
        const Box box = drawnBy(label);
        ASSERT_FALSE(box.empty()) << what;
        EXPECT_NEAR(box.centre().x, place.x, 6.0F) << what << " " << box;
        EXPECT_NEAR(box.centre().y, place.y, 12.0F) << what << " " << box;
    }

    float scale = 1.0F;
    keel::Size visible;
};

TEST_P(GUIControlRenderTest, TheBarsPanelsAndButtonsAreWhereTheLayoutPutsThem)
{
    const float vw = visible.width;
    const float vh = visible.height;
    const std::vector<keel::Ref<HImage>>& images = hud()->getImages();
    expectPicture("top bar", images[0], "GUI/GUIControl/HeadBg.png", {vw / 2.0F, vh - 52.0F});
    expectPicture("bottom bar", images[1], "GUI/GUIControl/BottomBg.png", {vw / 2.0F, 58.0F});
    expectPicture("money panel", hud()->getImage(GUIControl::TAG_MONEY), "GUI/GUIControl/MoneyBg.png",
                  {287.5F, vh - 28.0F - 2.0F});
    expectPicture("health panel", hud()->getImage(GUIControl::TAG_HEALTH), "GUI/GUIControl/HealthBg.png",
                  {436.5F, vh - 38.0F - 2.0F});
    expectPicture("countdown panel", images[4], "GUI/GUIControl/NextWaveBg.png", {925.5F, vh - 28.0F - 2.0F});
    expectPicture("pause button", hud()->btnPause, "GUI/GUIControl/BtnPause.png", {42.0F + 20.0F, 42.0F});
    hud()->btnPause->setVisible(false);
    hud()->btnPlay->setVisible(true);
    expectPicture("play button", hud()->btnPlay, "GUI/GUIControl/BtnPlay.png", {42.0F + 20.0F, 42.0F});
    expectPicture("settings button", hud()->btnSetting, "GUI/GUIControl/BtnSetting.png", {vw - 38.0F, vh - 38.0F});
    for (size_t i = 0; i < hud()->listBtnTower.size(); ++i) {
        const int kind = hud()->listWeapon[i];
        hud()->listBtnTower[i]->getChildByTag(GUIControl::TAG_COST_LABEL)->setVisible(false);  // drawn apart
        expectPicture(("tower button " + std::to_string(i)).c_str(), hud()->listBtnTower[i],
                      "GUI/GUIControl/BtnTower" + std::to_string(kind) + ".png",
                      {vw - (static_cast<float>(i) * 95.0F + 43.5F + 65.0F), 43.5F});
    }
}

TEST_P(GUIControlRenderTest, TheCountersAndTheCostsAreDrawnAtTheirPlaces)
{
    const float vh = visible.height;
    hud()->setMoney(1234567);
    expectText("money", hud()->lblMoney, {287.5F + 8.0F, vh - 30.0F - 8.0F});
    expectText("health", hud()->lblHealth, {436.5F + 8.0F, vh - 40.0F - 18.0F});
    expectText("countdown", hud()->lblCountdown, {925.5F, vh - 30.0F - 8.0F});
    expectText("wave", hud()->lblWave, {visible.width / 2.0F, vh - 52.0F + 4.0F});
    HImage* first = hud()->listBtnTower[0];
    expectText("cost of the first tower", first->getChildByTag(GUIControl::TAG_COST_LABEL),
               onScreen(first) + Vec2(0.0F, 43.5F + 8.0F));
}

TEST_P(GUIControlRenderTest, ADraggedTowersCirclesAreDrawnAroundTheDropPointInTheirTint)
{
    game()->setState(GameState::PLAYING);    // towers are dragged in a running battle
    hud()->lblCountdown->setVisible(false);  // it changes by itself now
    const Vec2 good = findSpot(hud()->listWeapon[0], true, {20, 20});
    dragTower(0, good, false);
    ASSERT_TRUE(hud()->isDragging);
    const float zoom = gui()->guiBackground->scrollView->getZoomScale();
    const float radius = record(hud()->listWeapon[0])->getRange() * GameConst::CELL_WIDTH * zoom;
    const Vec2 centre = screenOfMap(good);
    const Box box = drawnBy(hud()->dragContainer);
    ASSERT_FALSE(box.empty());
    const float slack = 2.0F / scale + 0.5F;
    EXPECT_GE(box.minX, std::max(0.0F, centre.x - radius - slack)) << box;
    EXPECT_LE(box.maxX, std::min(visible.width, centre.x + radius + slack)) << box;
    EXPECT_GE(box.minY, std::max(0.0F, centre.y - radius - slack)) << box;
    EXPECT_LE(box.maxY, std::min(visible.height, centre.y + radius + slack)) << box;
    EXPECT_GE(box.width(), std::min(1.6F * radius, visible.width / 2.0F)) << box;
    // Around the tower picture the circles tint the ground.
    const float clear = 40.0F * zoom;
    auto [red, blue] = shiftBy(hud()->dragContainer, centre, clear);
    EXPECT_GT(blue, red + 20.0F) << "blue on free buildable ground: red " << red << ", blue " << blue;

    const Vec2 bad = findSpot(hud()->listWeapon[0], false, {20, 20});
    move(fingerFor(screenOfMap(bad)));
    std::tie(red, blue) = shiftBy(hud()->dragContainer, screenOfMap(bad), clear);
    EXPECT_GT(red, blue + 20.0F) << "red elsewhere: red " << red << ", blue " << blue;
    up(fingerFor(screenOfMap(bad)));
}

INSTANTIATE_TEST_SUITE_P(Windows, GUIControlRenderTest,
                         ::testing::Values(WindowCase{"Wide", 1280, 720}, WindowCase{"Tall", 1024, 768}),
                         [](const ::testing::TestParamInfo<WindowCase>& window) { return window.param.name; });

}  // namespace
