/*
 * Follows a screen through being shown, hidden, moved and shown again, and checks its parent, its
 * images and its touch listener after the steps. CountingScreen counts the calls to its hooks, so
 * a case can tell a rebuild from a mere re-show. The fixture sets the root scene before anything
 * asks for the layer manager, because the manager adds its layers to that scene when it is made.
 * Showing with a null parent puts the screen on layer 2.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Halyard/HBaseGUI.h"
#include "Halyard/HLayerMgr.h"
#include "HalyardTestContent.h"
#include "HeadlessApp.h"

namespace {

// A screen that builds one image and counts its hooks.
class CountingScreen : public HBaseGUI {
public:
    static keel::Ref<CountingScreen> create() { return keel::makeObject<CountingScreen>(); }

    void initGUI() override
    {
        ++built;
        // The tests depend on both numbers: they tap at (300, 300) and fetch the image by id 1.
        addImage("box.png", 1)->setPosition(300, 300);
    }
    void onHideGUI() override { ++hidden; }
    // Runs on each show, whether or not the screen is rebuilt, so two shows count 2.
    void updateOrientationChanged() override { ++laidOut; }
    void onTouchImage(HImage* /*image*/, keel::Touch* /*touch*/) override { ++touched; }

    int built = 0;
    int hidden = 0;
    int laidOut = 0;
    int touched = 0;
};

class HBaseGUITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        halyard_test::makeContent(content, headless);
        HLayerMgr::rootScene = headless.scene();
        screen = CountingScreen::create();
    }

    HLayer* layer(int id) { return HLayerMgr::getInstance()->getLayer(id); }

    keel::test::HeadlessApp headless{1280, 720};
    keel::test::TempDir content;
    // Declared last and therefore released first, while the app and the content folder still
    // exist.
    keel::Ref<CountingScreen> screen;
};

TEST_F(HBaseGUITest, TheLayerManagerAddsFiveLayersInIdOrderAndBoundsItsIds)
{
    HLayerMgr* manager = HLayerMgr::getInstance();
    for (int id = 0; id < HLayerMgr::LAYER_COUNT; ++id) {
        ASSERT_NE(manager->getLayer(id), nullptr) << id;
        EXPECT_EQ(manager->getLayer(id)->getLayerId(), id);
        EXPECT_EQ(manager->getLayer(id)->getParent(), headless.scene());
        // This scene has no main layer, so layer id is child id, not id + 1 as in the booted game.
        EXPECT_EQ(headless.scene()->getChildren()[static_cast<size_t>(id)].get(), manager->getLayer(id));
    }
    EXPECT_EQ(manager->getLayer(-1), nullptr);
    EXPECT_EQ(manager->getLayer(5), nullptr);
    EXPECT_EQ(manager->getLayer(1000), nullptr);
    EXPECT_EQ(HLayerMgr::getInstance(), manager);
}

TEST_F(HBaseGUITest, AScreenOnALayerTakesTouchesThroughIt)
{
    screen->showGUI(nullptr);
    EXPECT_EQ(screen->getParent(), layer(2));
    EXPECT_TRUE(screen->isShown());
    // The layer has no listener of its own; the screen registers one, and the tap below reaches
    // the image through that.
    EXPECT_EQ(headless.app().getInputDispatcher().getTouchListenerCountForTarget(layer(2)), 0U);
    EXPECT_FALSE(layer(2)->onTouchBegan(nullptr));
    headless.tapDesign({300, 300});
    EXPECT_EQ(screen->touched, 1);
    EXPECT_EQ(headless.app().getInputDispatcher().getTouchListenerCountForTarget(screen), 1U);
}

// Shows and hides in a row, and what each step leaves behind.
struct LifecycleCase {
    const char* name;
    bool clearOnHide;
    // Builds counted after the second show: 1 if the components were kept, 2 if they were cleared.
    int expectedBuilds;
};

// GoogleTest finds this through argument-dependent lookup and prints the name instead of the raw
// bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class HBaseGUILifecycleTest : public HBaseGUITest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(HBaseGUILifecycleTest, BuildsOnTheFirstShowAndAgainOnlyAfterAClearingHide)
{
    screen->showGUI(layer(2));
    EXPECT_EQ(screen->built, 1);
    EXPECT_TRUE(screen->isInitialized());
    screen->hideGUI(GetParam().clearOnHide);
    EXPECT_FALSE(screen->isShown());
    EXPECT_EQ(screen->getParent(), nullptr);
    EXPECT_EQ(screen->hidden, 1);
    // Clearing empties the images and resets the initialized flag together. That flag decides the
    // next show: still set, initGUI() is skipped; reset, it runs again.
    EXPECT_EQ(screen->getImages().empty(), GetParam().clearOnHide);
    EXPECT_EQ(screen->isInitialized(), !GetParam().clearOnHide);

    screen->showGUI(layer(2));
    EXPECT_EQ(screen->built, GetParam().expectedBuilds);
    // One image in both cases: a rebuild starts from an empty screen, so nothing is doubled.
    EXPECT_EQ(screen->getImages().size(), 1U);
    EXPECT_EQ(screen->laidOut, 2);
    EXPECT_TRUE(screen->isShown());
}

INSTANTIATE_TEST_SUITE_P(Hides, HBaseGUILifecycleTest,
                         ::testing::Values(LifecycleCase{"KeepComponents", false, 1},
                                           LifecycleCase{"ClearComponents", true, 2}),
                         [](const ::testing::TestParamInfo<LifecycleCase>& c) { return std::string(c.param.name); });

TEST_F(HBaseGUITest, ShowingAShownScreenOnAnotherParentMovesItToTheTopThere)
{
    // An older sibling gives the order check a meaning, since an only child would be last anyway.
    auto earlier = keel::Node::create();
    layer(3)->addChild(earlier);
    screen->showGUI(layer(2));
    screen->showGUI(layer(3));
    EXPECT_EQ(screen->getParent(), layer(3));
    EXPECT_EQ(layer(2)->getChildrenCount(), 0U);
    EXPECT_EQ(layer(3)->getChildren().back().get(), screen.get());
    EXPECT_EQ(screen->built, 1);
    EXPECT_EQ(screen->hidden, 1);  // the move is a hide and a show
    EXPECT_EQ(headless.app().getInputDispatcher().getTouchListenerCountForTarget(screen), 1U);

    // Shown on another screen, too.
    auto host = CountingScreen::create();
    host->showGUI(nullptr);
    screen->showGUI(host);
    EXPECT_EQ(screen->getParent(), host.get());
}

TEST_F(HBaseGUITest, ShowingAgainOnTheSameParentPutsItOnTop)
{
    screen->showGUI(nullptr);
    auto later = keel::Node::create();
    layer(2)->addChild(later);
    screen->showGUI(nullptr);
    EXPECT_EQ(layer(2)->getChildren().back().get(), screen.get());
    // Two children, the screen and the later node: showing again reorders the screen and does not
    // add it twice.
    EXPECT_EQ(layer(2)->getChildrenCount(), 2U);
}

TEST_F(HBaseGUITest, HidingDropsTheScreensActionsAndListenerAndTouchesPassThrough)
{
    screen->showGUI(nullptr);
    screen->getImage(1)->pressEffect = true;
    // The finger is still down when the screen hides, so the release arrives after the listener
    // has gone. The hide itself must therefore stop the press effect and leave the image at full
    // scale.
    headless.touchDown(headless.designToPixel({300, 300}));
    screen->hideGUI(false);
    headless.touchUp(headless.designToPixel({300, 300}));
    EXPECT_EQ(headless.app().getInputDispatcher().getTouchListenerCountForTarget(screen), 0U);
    EXPECT_EQ(screen->getImage(1)->countRunningActions(), 0U);
    EXPECT_EQ(screen->getImage(1)->getScaleX(), 1.0F);

    screen->showGUI(nullptr);
    EXPECT_EQ(headless.app().getInputDispatcher().getTouchListenerCountForTarget(screen), 1U);
}

TEST_F(HBaseGUITest, HidingAScreenThatIsNotShownIsHarmless)
{
    screen->hideGUI(false);
    screen->hideGUI(true);
    EXPECT_FALSE(screen->isShown());
    EXPECT_EQ(screen->built, 0);
    // The hook runs on both hides although the screen was never built, so an onHideGUI() override
    // must not count on initGUI() having run.
    EXPECT_EQ(screen->hidden, 2);
}

}  // namespace
