/*
 * Drives an HContainer with simulated touches and checks which component takes each touch, what
 * the press effect does to an image's scale, and how components are added and removed. The fixture
 * puts a RecordingContainer into a headless 1280 × 720 scene; a test sends touches in design
 * coordinates, lets time pass by hand, then reads the recorded calls and the nodes' own state. An
 * image is chosen when the finger goes down and reported when it lifts, so many tests change
 * something between the two. The container holds one pending image at a time, and much of the
 * multi-touch, cancel and removal checking turns on when that pending press is kept or forgotten.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Halyard/HContainer.h"
#include "Halyard/HEffectMgr.h"
#include "HalyardTestContent.h"
#include "HeadlessApp.h"
#include "app/Application.h"

namespace {

using keel::Vec2;

// A screen-like container that writes down every call-back: which kind, which tag, and the
// touched image's scale and running press action at the moment of the call.
class RecordingContainer : public HContainer {
public:
    // One recorded call-back. Only onTouchImage fills the scale and effect fields; for a label or
    // a sheet animation they keep the defaults below, so a test must not read a meaning into them
    // there.
    struct Call {
        std::string kind;
        int tag;
        int touchId;
        float scaleX = 0.0F;
        float scaleY = 0.0F;
        bool effectRunning = false;
    };

    static keel::Ref<RecordingContainer> create() { return keel::makeObject<RecordingContainer>(); }

    void onTouchLabel(HLabel* label, keel::Touch* touch) override
    {
        calls.push_back({"label", label->tag, touch->getId()});
        HContainer::onTouchLabel(label, touch);
    }
    // Unlike the other two overrides this one does not call the base class; onImage stands in for
    // what a screen would do. The record is written first, so it shows the image as it was handed
    // over, even when onImage then removes it.
    void onTouchImage(HImage* image, keel::Touch* touch) override
    {
        calls.push_back({"image", image->tag, touch->getId(), image->getScaleX(), image->getScaleY(),
                         image->getActionByTag(HEffectMgr::EFFECT_ACTION_TAG) != nullptr});
        // Most tests set no handler, and calling an empty std::function throws.
        if (onImage) {
            onImage(image);
        }
    }
    void onTouchSheetAnimation(HSheetAnimation* animation, keel::Touch* touch) override
    {
        calls.push_back({"sheet", animation->tag, touch->getId()});
        HContainer::onTouchSheetAnimation(animation, touch);
    }

    // Opens the protected touchedImage to the tests: the image whose press is claimed but not yet
    // ended, or null when no image press is pending.
    HImage* pendingImage() const { return touchedImage; }

    std::vector<Call> calls;
    std::function<void(HImage*)> onImage;  // what the screen does on an image
};

class HContainerTest : public ::testing::Test {
protected:
    // The content has to be made before a test adds components, since they load their pictures and
    // fonts from it. Entering the scene is also what gives the container its touch listener, so a
    // touch sent before addChild would not reach it.
    void SetUp() override
    {
        halyard_test::makeContent(content, headless);
        container = RecordingContainer::create();
        headless.scene()->addChild(container);
    }

    // The returned pointer does not own the image. A test that looks at the image after it has
    // left the container must hold a keel::Ref to it, or the object may be gone.
    HImage* image(const char* name, int tag, Vec2 at)
    {
        HImage* made = container->addImage(name, tag);
        made->setPosition(at);
        return made;
    }

    // The id stands for a finger: a down and an up with the same id form one press, and different
    // ids let presses overlap. The headless app takes pixels, hence the conversion from design
    // coordinates.
    void down(Vec2 design, int id = 0) { headless.touchDown(headless.designToPixel(design), id); }
    void up(Vec2 design, int id = 0) { headless.touchUp(headless.designToPixel(design), id); }
    void tap(Vec2 design, int id = 0) { headless.tapDesign(design, id); }

    // Members are destroyed in reverse order, so the container lets go of its nodes while the
    // headless app still exists. Keep the app first.
    keel::test::HeadlessApp headless{1280, 720};
    keel::test::TempDir content;
    keel::Ref<RecordingContainer> container;
};

// --- routing priority ------------------------------------------------------------------------

// One component of a routing case: kind, tag, centre, and its flags.
struct Piece {
    // Any text other than "label" or "image" makes a sheet animation, so a misspelt kind is not
    // reported.
    const char* kind;  // "label", "image", "sheet"
    int tag;
    Vec2 at;
    bool visible = true;
    bool touchEnabled = true;
};

// One row of the routing table: the pieces to add, one tap, and the single call expected from it.
// expectedTag is read only when expectedKind is not null.
struct RoutingCase {
    const char* name;
    std::vector<Piece> pieces;  // in the order added
    Vec2 touch;
    const char* expectedKind;  // null: declined
    int expectedTag;
};

// GoogleTest finds this overload by argument type and prints the case's name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const RoutingCase& c, std::ostream* os)
{
    *os << c.name;
}

class HContainerRoutingTest : public HContainerTest, public ::testing::WithParamInterface<RoutingCase> {};

// Kind is decided before order: labels come before images and images before sheet animations, and
// only within one kind does the later one win. In LaterImageOverEarlier the boxes cover x from 250
// to 350 and from 270 to 370; the touch at 310 lies in both, so tag 2 takes it. The edges belong
// to the box: 300 + 50 = 350 and 300 + 25 = 325 still hit, while 351.5 misses.
TEST_P(HContainerRoutingTest, TheTopmostComponentOfTheFirstKindHitTakesTheTouch)
{
    const RoutingCase& c = GetParam();
    for (const Piece& piece : c.pieces) {
        keel::Node* node = nullptr;
        // Wrapped in std::string because comparing two const char pointers would compare
        // addresses, not text.
        if (std::string(piece.kind) == "label") {
            HLabel* label = container->addLabel("ABAB", piece.tag, "fonts/font.fnt");
            ASSERT_NE(label, nullptr);
            label->touchEnabled = piece.touchEnabled;
            node = label;
        } else if (std::string(piece.kind) == "image") {
            HImage* made = container->addImage("box.png", piece.tag);
            made->touchEnabled = piece.touchEnabled;
            node = made;
        } else {
            HSheetAnimation* sheet = container->addSheetAnimation("anim", 4, 0.1F, piece.tag);
            sheet->touchEnabled = piece.touchEnabled;
            node = sheet;
        }
        // Position and visibility are set through the common Node base after the kind-specific
        // part, so all three kinds are placed in the same way.
        node->setPosition(piece.at);
        node->setVisible(piece.visible);
    }
    tap(c.touch);
    // A declined touch leaves no record, so the test must end here; the checks below index
    // calls[0].
    if (c.expectedKind == nullptr) {
        EXPECT_TRUE(container->calls.empty());
        return;
    }
    ASSERT_EQ(container->calls.size(), 1U);
    EXPECT_EQ(container->calls[0].kind, c.expectedKind);
    EXPECT_EQ(container->calls[0].tag, c.expectedTag);
}

// The box is 100 × 50 centred on its position; the label "ABAB" is about 32 × 10; frames 20 × 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, HContainerRoutingTest,
    ::testing::Values(
        RoutingCase{
            "LaterImageOverEarlier", {{"image", 1, {300, 300}}, {"image", 2, {320, 300}}}, {310, 300}, "image", 2},
        RoutingCase{"OnlyTheEarlierImageUnderThePoint",
                    {{"image", 1, {300, 300}}, {"image", 2, {380, 300}}},
                    {260, 300},
                    "image",
                    1},
        RoutingCase{"TouchableLabelBeatsALaterImage",
                    {{"label", 5, {300, 300}, true, true}, {"image", 1, {300, 300}}},
                    {300, 300},
                    "label",
                    5},
        RoutingCase{"LabelsAreNotTouchableByDefault",
                    {{"label", 5, {300, 300}, true, false}, {"image", 1, {300, 300}}},
                    {300, 300},
                    "image",
                    1},
        RoutingCase{"InvisibleLabelIsSkipped",
                    {{"label", 5, {300, 300}, false, true}, {"image", 1, {300, 300}}},
                    {300, 300},
                    "image",
                    1},
        RoutingCase{"ImageBeatsALaterSheetAnimation",
                    {{"image", 1, {300, 300}}, {"sheet", 9, {300, 300}}},
                    {300, 300},
                    "image",
                    1},
        RoutingCase{"InvisibleImagePassesToTheSheetAnimation",
                    {{"sheet", 9, {300, 300}}, {"image", 1, {300, 300}, false}},
                    {300, 300},
                    "sheet",
                    9},
        RoutingCase{"UntouchableImagePassesToTheSheetAnimation",
                    {{"sheet", 9, {300, 300}}, {"image", 1, {300, 300}, true, false}},
                    {300, 300},
                    "sheet",
                    9},
        RoutingCase{"LaterSheetAnimationOverEarlier",
                    {{"sheet", 8, {300, 300}}, {"sheet", 9, {305, 300}}},
                    {300, 300},
                    "sheet",
                    9},
        RoutingCase{"UntouchableSheetAnimationIsSkipped",
                    {{"sheet", 8, {300, 300}}, {"sheet", 9, {305, 300}, true, false}},
                    {300, 300},
                    "sheet",
                    8},
        RoutingCase{"InvisibleImageAloneDeclines", {{"image", 1, {300, 300}, false}}, {300, 300}, nullptr, 0},
        RoutingCase{"RightEdgeOfTheBoxCounts", {{"image", 1, {300, 300}}}, {350, 300}, "image", 1},
        RoutingCase{"TopEdgeOfTheBoxCounts", {{"image", 1, {300, 300}}}, {300, 325}, "image", 1},
        RoutingCase{"JustPastTheRightEdgeMisses", {{"image", 1, {300, 300}}}, {351.5F, 300}, nullptr, 0}),
    [](const ::testing::TestParamInfo<RoutingCase>& c) { return std::string(c.param.name); });

// A tag need not be unique. getImage looks from the front of the list and a touch from the back,
// so with three images on the same spot the tag finds the first one while the tap goes to the
// third.
TEST_F(HContainerTest, ThreeImagesOfOneTagFindTheFirstAndTouchTheLast)
{
    HImage* first = image("box.png", 7, {300, 300});
    HImage* second = image("box.png", 7, {300, 300});
    HImage* third = image("box.png", 7, {300, 300});
    EXPECT_EQ(container->getImage(7), first);
    EXPECT_EQ(container->getImage(8), nullptr);

    bool calledWithThird = false;
    container->onImage = [&](HImage* touched) { calledWithThird = touched == third && touched != second; };
    tap({300, 300});
    ASSERT_EQ(container->calls.size(), 1U);
    EXPECT_TRUE(calledWithThird);
}

// Calls onTouchBegan directly because its return value, which says whether the touch is claimed,
// cannot be seen through a tap. The same touch is offered twice, so the container's visibility is
// the only thing that differs.
TEST_F(HContainerTest, AnInvisibleContainerDeclines)
{
    image("box.png", 1, {300, 300});
    container->setVisible(false);
    keel::Ref<keel::Touch> touch = keel::makeObject<keel::Touch>();
    // Both points name one place, with y counted from opposite edges of the 720-high view: 720 -
    // 300 = 420.
    touch->begin(0, Vec2(300, 300), Vec2(300, 420));
    EXPECT_FALSE(container->onTouchBegan(touch));
    container->setVisible(true);
    EXPECT_TRUE(container->onTouchBegan(touch));
}

// --- swallowing --------------------------------------------------------------------------------

TEST_F(HContainerTest, AClaimedTouchIsSwallowedAndADeclinedOneReachesTheNodesBelow)
{
    // `below` is added first, so it is drawn under `container` and asked after it.
    auto below = RecordingContainer::create();
    // The z-order of -1 is what puts this container under the one SetUp has already added.
    headless.scene()->addChild(below, -1);
    below->addImage("box.png", 20)->setPosition(300, 300);
    below->addImage("box.png", 21)->setPosition(700, 300);
    image("box.png", 10, {300, 300});
    // Both containers have an image at each of the two places, but here the one at 700 is hidden.
    // The first tap must therefore stop at tag 10, and the second must fall through to tag 21.
    HImage* hidden = image("box.png", 11, {700, 300});
    hidden->setVisible(false);

    tap({300, 300});
    tap({700, 300});

    ASSERT_EQ(container->calls.size(), 1U);
    EXPECT_EQ(container->calls[0].tag, 10);
    ASSERT_EQ(below->calls.size(), 1U);
    EXPECT_EQ(below->calls[0].tag, 21);
}

// Leaving and entering the scene has to end with exactly one listener, whether or not the exit
// cleaned up. The count is checked as well as the calls, since a leftover listener need not show
// in a single tap.
TEST_F(HContainerTest, EveryEntryMakesOneNewListener)
{
    image("box.png", 1, {300, 300});
    keel::InputDispatcher& dispatcher = headless.app().getInputDispatcher();
    EXPECT_EQ(dispatcher.getTouchListenerCountForTarget(container), 1U);

    container->removeFromParent(true);  // cleanup drops the listener
    EXPECT_EQ(dispatcher.getTouchListenerCountForTarget(container), 0U);
    headless.scene()->addChild(container);
    EXPECT_EQ(dispatcher.getTouchListenerCountForTarget(container), 1U);

    // Without cleanup, the exit is not asked to drop the listener, so the new entry must replace
    // the old one instead of adding a second.
    container->removeFromParent(false);
    headless.scene()->addChild(container);
    EXPECT_EQ(dispatcher.getTouchListenerCountForTarget(container), 1U);

    tap({300, 300});
    EXPECT_EQ(container->calls.size(), 1U);
}

// The target is fixed at the press. The release at (900, 600) is far outside the box, which spans
// 250 to 350 by 275 to 325, and image 1 is still reported, once and only at the release.
TEST_F(HContainerTest, ASlideOffStillCountsAndMovesChangeNothing)
{
    image("box.png", 1, {300, 300});
    down({300, 300});
    headless.touchMove(headless.designToPixel({900, 600}));
    EXPECT_TRUE(container->calls.empty());
    up({900, 600});
    ASSERT_EQ(container->calls.size(), 1U);
    EXPECT_EQ(container->calls[0].tag, 1);
}

TEST_F(HContainerTest, TheBaseCallBacksWriteTheirLogLines)
{
    // A plain HContainer, so that the base call-backs run by themselves. Its z-order of 1 puts it
    // above the fixture's container, which would otherwise be asked at the same level.
    auto plain = HContainer::create();
    headless.scene()->addChild(plain, 1);
    HLabel* label = plain->addLabel("AB", 42, "fonts/font.fnt");
    ASSERT_NE(label, nullptr);
    // The label has to be switched on for touches; the sheet animation below takes them without
    // any setting.
    label->touchEnabled = true;
    label->setPosition(300, 300);
    plain->addSheetAnimation("anim", 2, 0.1F, 3)->setPosition(700, 300);
    tap({300, 300});
    tap({700, 300});
    EXPECT_EQ(headless.log().count("on touch label 42"), 1U);
    EXPECT_EQ(headless.log().count("touch sheet animation"), 1U);
}

// --- press effect --------------------------------------------------------------------------------

TEST_F(HContainerTest, APressShrinksAndTheReleaseRestoresTheStoredScaleExactlyThenBounces)
{
    HImage* button = image("box.png", 1, {300, 300});
    button->pressEffect = true;
    // Two different factors, so that restoring both axes from one stored number would be noticed.
    button->setScale(0.5F, 0.7F);

    down({300, 300});
    EXPECT_NE(button->getActionByTag(HEffectMgr::EFFECT_ACTION_TAG), nullptr);
    // After 0.2 seconds the shrink has reached 80 percent of the stored scale: 0.5 × 0.8 = 0.4 and
    // 0.7 × 0.8 = 0.56.
    headless.advance(0.2F);
    EXPECT_NEAR(button->getScaleX(), 0.4F, 1e-5F);
    EXPECT_NEAR(button->getScaleY(), 0.56F, 1e-5F);
    EXPECT_TRUE(container->calls.empty());

    up({300, 300});
    // Called at once, with the stored scale back and the bounce started.
    ASSERT_EQ(container->calls.size(), 1U);
    // Compared without tolerance: the stored value itself must come back, not one worked out from
    // the shrunken scale, which could differ by rounding.
    EXPECT_EQ(container->calls[0].scaleX, 0.5F);
    EXPECT_EQ(container->calls[0].scaleY, 0.7F);
    EXPECT_TRUE(container->calls[0].effectRunning);

    // The bounce works relative to the stored scale: 0.1 seconds in, x is 0.5 × 1.17 = 0.585.
    // After another 0.15 seconds, 0.25 in all, its action has ended and the scale is back at rest.
    headless.advance(0.1F);
    EXPECT_NEAR(button->getScaleX(), 0.5F * 1.17F, 1e-4F);
    headless.advance(0.15F);
    EXPECT_EQ(button->getActionByTag(HEffectMgr::EFFECT_ACTION_TAG), nullptr);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.5F);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.7F);
}

// With pressEffect off, neither the press nor the release may touch the scale or start an action,
// yet the touch is still reported.
TEST_F(HContainerTest, AnImageWithoutPressEffectKeepsItsScale)
{
    HImage* plain = image("box.png", 1, {300, 300});
    plain->setScale(1.5F);
    down({300, 300});
    headless.advance(0.2F);
    EXPECT_EQ(plain->getScale(), 1.5F);
    up({300, 300});
    EXPECT_EQ(plain->getActionByTag(HEffectMgr::EFFECT_ACTION_TAG), nullptr);
    EXPECT_EQ(container->calls.size(), 1U);
}

// A press stores the image's scale so that the release can restore it. If a press during a bounce
// stored the scale of that moment, the enlarged value would become the new rest scale and the
// button would grow with quick taps.
TEST_F(HContainerTest, PressingDuringTheBounceNeitherShrinksAgainNorOverwritesTheStoredScale)
{
    HImage* button = image("box.png", 1, {300, 300});
    button->pressEffect = true;
    tap({300, 300});  // starts the bounce (tag 214)
    headless.advance(0.05F);
    const float midBounce = button->getScaleX();
    ASSERT_GT(midBounce, 1.0F);

    // The press is claimed as usual, so the release below still counts as a tap; only the shrink
    // and the storing are left out.
    down({300, 300});
    EXPECT_EQ(container->calls.size(), 1U);
    EXPECT_NE(container->pendingImage(), nullptr);  // claimed
    headless.step();
    EXPECT_GE(button->getScaleX(), midBounce);  // still growing: no shrink was started
    up({300, 300});
    ASSERT_EQ(container->calls.size(), 2U);
    EXPECT_EQ(container->calls[1].scaleX, 1.0F);  // the scale stored by the first press
    EXPECT_EQ(container->calls[1].scaleY, 1.0F);
    headless.advance(0.3F);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0F);
}

// Here the release comes after 0.05 seconds, while the shrink is under way, so the restore has to
// replace a half-finished scale and stop the action that is changing it.
TEST_F(HContainerTest, PressingWhileStillShrinkingKeepsTheFirstStoredScale)
{
    HImage* button = image("box.png", 1, {300, 300});
    button->pressEffect = true;
    button->setScale(2.0F);
    down({300, 300}, 0);
    headless.advance(0.05F);
    up({300, 300}, 0);
    EXPECT_EQ(container->calls.back().scaleX, 2.0F);
    // No time passes between the last release and this press, so the second press meets a bounce
    // that has only just been started.
    down({300, 300}, 0);
    up({300, 300}, 0);
    EXPECT_EQ(container->calls.back().scaleX, 2.0F);
    headless.advance(0.3F);
    EXPECT_FLOAT_EQ(button->getScaleX(), 2.0F);
}

// Quick taps that move between buttons while their bounces still run: every button keeps its
// own rest scale, however the taps interleave.
struct TapRunCase {
    const char* name;
    std::vector<int> buttons;  // index of the button of each tap, in order
    float gap;                 // seconds between the release of one tap and the next press
};

void PrintTo(const TapRunCase& c, std::ostream* os)
{
    *os << c.name;
}

// A class of its own because a value-parameterized fixture is tied to one parameter type, and this
// table uses TapRunCase.
class HContainerTapRunTest : public HContainerTest, public ::testing::WithParamInterface<TapRunCase> {};

TEST_P(HContainerTapRunTest, EveryButtonReturnsToItsOwnRestScale)
{
    const TapRunCase& c = GetParam();
    const Vec2 places[] = {{300, 300}, {700, 300}, {1000, 300}};
    // Three different rest scales, so that a scale stored for one button and given to another
    // cannot go unnoticed.
    const float rests[] = {1.0F, 0.5F, 1.5F};
    std::vector<HImage*> buttons;
    for (int i = 0; i < 3; ++i) {
        // The index doubles as the tag, which lets the loop below compare a recorded tag with the
        // index of the tapped button.
        HImage* button = image("square.png", i, places[i]);
        button->pressEffect = true;
        button->setScale(rests[i]);
        buttons.push_back(button);
    }

    for (int index : c.buttons) {
        down(places[index]);
        // Short enough that each release interrupts a shrink that is still running.
        headless.advance(0.03F);
        up(places[index]);
        // Each release hands the screen its button at the rest scale, bouncing.
        ASSERT_EQ(container->calls.back().tag, index);
        EXPECT_FLOAT_EQ(container->calls.back().scaleX, rests[index]);
        EXPECT_FLOAT_EQ(container->calls.back().scaleY, rests[index]);
        headless.advance(c.gap);
    }
    // One call for each tap: a press on a button that is still bouncing must not be lost.
    EXPECT_EQ(container->calls.size(), c.buttons.size());

    // Longer than a whole bounce, so even the one started by the last tap has ended before the
    // rest scales are compared.
    headless.advance(0.5F);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->getActionByTag(HEffectMgr::EFFECT_ACTION_TAG), nullptr);
        EXPECT_FLOAT_EQ(buttons[i]->getScaleX(), rests[i]) << "button " << i;
        EXPECT_FLOAT_EQ(buttons[i]->getScaleY(), rests[i]) << "button " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(QuickTaps, HContainerTapRunTest,
                         ::testing::Values(TapRunCase{"BackToTheFirstDuringItsBounce", {0, 1, 0}, 0.02F},
                                           TapRunCase{"AlternatingTwo", {0, 1, 0, 1, 0, 1}, 0.05F},
                                           TapRunCase{"RoundThree", {0, 1, 2, 0, 1, 2, 2}, 0.01F},
                                           TapRunCase{"SlowerThanABounce", {0, 1, 0}, 0.25F}),
                         [](const ::testing::TestParamInfo<TapRunCase>& tapRun) { return tapRun.param.name; });

// Cleanup stops the bounce before it can bring the scale back by itself, so the exit has to
// restore the rest scale. Otherwise the button would keep its enlarged size and the next press
// would store that as the rest scale.
TEST_F(HContainerTest, HidingWhileAButtonBouncesLeavesItAtItsRestScale)
{
    HImage* button = image("box.png", 1, {300, 300});
    button->pressEffect = true;
    button->setScale(0.8F);
    tap({300, 300});
    headless.advance(0.06F);
    ASSERT_GT(button->getScaleX(), 0.8F);
    container->removeFromParent(true);  // a screen hidden mid-bounce
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.8F);
    EXPECT_FLOAT_EQ(button->getScaleY(), 0.8F);

    headless.scene()->addChild(container);
    // A fresh press and release after coming back shows that 0.8 is still the scale being stored
    // and restored.
    tap({300, 300});
    EXPECT_FLOAT_EQ(container->calls.back().scaleX, 0.8F);
}

// --- several fingers ---------------------------------------------------------------------------

TEST_F(HContainerTest, ASecondFingerDuringAnImagePressCannotClaimAnImageButCanClaimOthers)
{
    // While finger 0 holds image 1, no other finger may claim an image, because there is room for
    // only one pending image press. Labels and sheet animations are not held back by it.
    image("box.png", 1, {300, 300});
    image("box.png", 2, {700, 300});
    HLabel* label = container->addLabel("AB", 5, "fonts/font.fnt");
    label->touchEnabled = true;
    label->setPosition(1000, 300);
    container->addSheetAnimation("anim", 2, 0.1F, 9)->setPosition(1000, 500);

    auto below = RecordingContainer::create();
    headless.scene()->addChild(below, -1);
    // Lies exactly under image 2, so it records finger 1's tap only if the upper container really
    // declines the touch instead of swallowing it.
    below->addImage("box.png", 30)->setPosition(700, 300);

    down({300, 300}, 0);  // the image press is pending
    tap({700, 300}, 1);   // no image for this finger: declined, so it reaches the container below
    EXPECT_TRUE(container->calls.empty());
    ASSERT_EQ(below->calls.size(), 1U);

    tap({1000, 300}, 2);  // a label can be claimed
    tap({1000, 500}, 3);  // and a sheet animation
    ASSERT_EQ(container->calls.size(), 2U);
    EXPECT_EQ(container->calls[0].kind, "label");
    EXPECT_EQ(container->calls[1].kind, "sheet");

    up({300, 300}, 0);  // only now does the first finger's image fire, once
    ASSERT_EQ(container->calls.size(), 3U);
    EXPECT_EQ(container->calls[2].kind, "image");
    EXPECT_EQ(container->calls[2].tag, 1);
    EXPECT_EQ(container->calls[2].touchId, 0);
}

// The end of a touch must be matched to the finger that began it. If any release ended the pending
// press, finger 1 lifting from the sheet animation would fire the button, or drop its press, while
// finger 0 still holds it.
TEST_F(HContainerTest, TheEndOfASecondFingerDoesNotEndTheFirstFingersPress)
{
    HImage* button = image("box.png", 1, {300, 300});
    button->pressEffect = true;
    container->addSheetAnimation("anim", 2, 0.1F, 9)->setPosition(1000, 500);
    down({300, 300}, 0);
    tap({1000, 500}, 1);
    ASSERT_EQ(container->calls.size(), 1U);
    EXPECT_EQ(container->calls[0].kind, "sheet");
    EXPECT_EQ(container->pendingImage(), button);
    up({300, 300}, 0);
    ASSERT_EQ(container->calls.size(), 2U);
    EXPECT_EQ(container->calls[1].kind, "image");
}

// --- removal and cancellation while a touch is down --------------------------------------------------

TEST_F(HContainerTest, AnImageRemovedWhilePressedIsNeitherCalledBackNorRescaled)
{
    // Held by a Ref because removeImage takes the image out of the container, and the test goes on
    // reading it afterwards.
    keel::Ref<HImage> button = image("box.png", 1, {300, 300});
    button->pressEffect = true;
    image("box.png", 2, {700, 300});
    down({300, 300});
    headless.advance(0.2F);
    const float shrunk = button->getScaleX();
    container->removeImage(button);
    EXPECT_EQ(button->getParent(), nullptr);
    EXPECT_EQ(container->getImage(1), nullptr);
    up({300, 300});
    EXPECT_TRUE(container->calls.empty());
    // The image keeps the shrunken scale it had when removed: the late release neither restores it
    // nor starts a bounce, and the removal has left no action running.
    EXPECT_EQ(button->getScaleX(), shrunk);
    EXPECT_EQ(button->countRunningActions(), 0U);

    tap({700, 300});  // the press was forgotten, so images can be claimed again
    ASSERT_EQ(container->calls.size(), 1U);
    EXPECT_EQ(container->calls[0].tag, 2);
}

TEST_F(HContainerTest, ClearingWhileTouchedCallsNothingBack)
{
    HLabel* label = container->addLabel("AB", 5, "fonts/font.fnt");
    label->touchEnabled = true;
    label->setPosition(1000, 300);
    container->addSheetAnimation("anim", 2, 0.1F, 9)->setPosition(1000, 500);
    image("box.png", 1, {300, 300})->pressEffect = true;

    down({300, 300}, 0);
    down({1000, 300}, 1);
    // Both fingers are still down when the components go. Their releases arrive afterwards and
    // must not be delivered to the removed image or label.
    container->clearComponents();
    up({300, 300}, 0);
    up({1000, 300}, 1);
    down({1000, 500}, 2);
    container->clearComponents();
    up({1000, 500}, 2);
    EXPECT_TRUE(container->calls.empty());
    EXPECT_EQ(container->getChildrenCount(), 0U);
}

TEST_F(HContainerTest, AnImageRemovedByItsOwnCallBackIsSafe)
{
    image("box.png", 1, {300, 300})->pressEffect = true;
    // Removes the image in the middle of its own release, when the bounce has already been started
    // on it. The container must not depend on the list still holding the image once the call-back
    // returns.
    container->onImage = [this](HImage* touched) { container->removeImage(touched); };
    tap({300, 300});
    EXPECT_EQ(container->calls.size(), 1U);
    EXPECT_TRUE(container->getImages().empty());
    // Gives any effect left over from the removed image time to run, so that a stale reference
    // would show up here.
    headless.advance(0.3F);
}

// A cancel undoes the press without counting as a tap: the stored 1.25 comes back exactly, with no
// call-back, and the pending image is cleared so that the next tap can claim it.
TEST_F(HContainerTest, ACancelledPressCallsNothingBackAndRestoresTheScale)
{
    HImage* button = image("box.png", 1, {300, 300});
    button->pressEffect = true;
    button->setScale(1.25F);
    down({300, 300});
    headless.advance(0.2F);
    headless.touchCancel(headless.designToPixel({300, 300}));
    EXPECT_TRUE(container->calls.empty());
    EXPECT_EQ(button->getScaleX(), 1.25F);
    EXPECT_EQ(container->pendingImage(), nullptr);

    tap({300, 300});
    EXPECT_EQ(container->calls.size(), 1U);
}

// An exit with cleanup ends the press at once. The button, shrunk for 0.2 seconds, is back at 1.0,
// and the release that follows finds nothing to report.
TEST_F(HContainerTest, LeavingTheSceneWithCleanupDuringAPressForgetsIt)
{
    HImage* button = image("box.png", 1, {300, 300});
    button->pressEffect = true;
    down({300, 300});
    headless.advance(0.2F);
    container->removeFromParent(true);
    up({300, 300});
    EXPECT_TRUE(container->calls.empty());
    EXPECT_EQ(button->getScaleX(), 1.0F);

    headless.scene()->addChild(container);
    // Had the old press stayed pending, this tap could not claim an image.
    tap({300, 300});
    EXPECT_EQ(container->calls.size(), 1U);
}

// --- component lists -----------------------------------------------------------------------------

TEST_F(HContainerTest, ComponentsAreTaggedChildrenInTheOrderAdded)
{
    // One component of each kind is added, because the child order has to follow the order of the
    // calls across kinds, not just within each list.
    HLabel* label = container->addLabel("AB", 1, "fonts/font.fnt");
    HImage* picture = container->addImage("box.png", 2);
    HProgressBar* bar = container->addProgressBar("box.png", 3);
    HSheetAnimation* sheet = container->addSheetAnimation("anim", 4, 0.1F, 4);
    auto nested = HContainer::create();
    container->addContainer(nested, 5);

    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->tag, 1);
    EXPECT_EQ(picture->tag, 2);
    EXPECT_EQ(bar->tag, 3);
    EXPECT_EQ(sheet->tag, 4);
    EXPECT_EQ(bar->getBarChangeRate(), Vec2(1.0F, 0.0F));  // a horizontal bar
    const std::vector<keel::Node*> expected{label, picture, bar, sheet, nested.get()};
    // An ASSERT, since the loop below indexes the children by the size of the expected list.
    ASSERT_EQ(container->getChildrenCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(container->getChildren()[i].get(), expected[i]) << i;
        // With every z-order equal, the order of adding alone decides what is drawn on top.
        EXPECT_EQ(expected[i]->getLocalZOrder(), 0);
    }
}

// A screen places and updates the labels it adds: with the font gone (a damaged install) it
// still gets one, listed and tagged, that keeps its text and draws nothing.
TEST_F(HContainerTest, AMissingFontGivesALabelThatDrawsNothing)
{
    HLabel* label = container->addLabel("AB", 1, "fonts/none.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->tag, 1);
    EXPECT_EQ(label->getParent(), container.get());
    ASSERT_EQ(container->getLabels().size(), 1U);
    EXPECT_EQ(container->getLabels().front().get(), label);
    EXPECT_EQ(label->getString(), "AB");
    // Changing the text must also work without a font; the width stays 0 because there are no
    // glyphs to lay out.
    label->setString("ABC");
    EXPECT_EQ(label->getContentSize().width, 0.0F);
    EXPECT_TRUE(headless.log().contains("fonts/none.fnt"));
}

// Removal goes by the object, not by its picture or tag. The stranger shows the same picture as
// the listed image, and neither it nor a null pointer may change the list.
TEST_F(HContainerTest, RemovingAnImageThatIsNotListedDoesNothing)
{
    HImage* listed = image("box.png", 1, {300, 300});
    auto stranger = HImage::create("box.png");
    container->removeImage(stranger);
    container->removeImage(nullptr);
    EXPECT_EQ(container->getImages().size(), 1U);
    EXPECT_EQ(listed->getParent(), container.get());
}

TEST_F(HContainerTest, ClearComponentsEmptiesEveryListAndNestedContainersFirst)
{
    // These references keep the components alive after the clear, so their parents, actions and
    // reference counts can still be read.
    keel::Ref<HLabel> label = container->addLabel("AB", 1, "fonts/font.fnt");
    keel::Ref<HImage> picture = container->addImage("box.png", 2);
    keel::Ref<HSheetAnimation> sheet = container->addSheetAnimation("anim", 4, 0.1F, 4);
    // Starts an action, so that the zero count further down shows that the clear stopped it.
    sheet->play();
    auto nested = HContainer::create();
    keel::Ref<HImage> nestedImage = nested->addImage("box.png", 7);
    container->addContainer(nested, 5);
    container->addProgressBar("box.png", 3);

    container->clearComponents();

    EXPECT_EQ(container->getChildrenCount(), 0U);
    EXPECT_TRUE(container->getLabels().empty());
    EXPECT_TRUE(container->getImages().empty());
    EXPECT_TRUE(container->getProgressBars().empty());
    EXPECT_TRUE(container->getSheetAnimations().empty());
    EXPECT_TRUE(container->getContainers().empty());
    // The nested container is emptied itself, not merely detached: its own image has lost its
    // parent too.
    EXPECT_TRUE(nested->getImages().empty());
    EXPECT_EQ(nestedImage->getParent(), nullptr);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(picture->getParent(), nullptr);
    EXPECT_EQ(sheet->countRunningActions(), 0U);
    EXPECT_EQ(sheet->animation, nullptr);
    // Only the test's own references are left.
    EXPECT_EQ(picture->getReferenceCount(), 1);
    EXPECT_EQ(nested->getReferenceCount(), 1);
}

// Each container listens for itself. The tap at (600, 300) is outside the parent's box and is
// recorded only by the nested container, while the tap on the parent's image leaves the nested
// record unchanged.
TEST_F(HContainerTest, ANestedContainerRoutesItsOwnTouches)
{
    auto nested = RecordingContainer::create();
    nested->addImage("square.png", 7)->setPosition(600, 300);
    container->addContainer(nested, 5);
    image("box.png", 1, {300, 300});
    tap({600, 300});
    tap({300, 300});
    ASSERT_EQ(nested->calls.size(), 1U);
    EXPECT_EQ(nested->calls[0].tag, 7);
    ASSERT_EQ(container->calls.size(), 1U);
    EXPECT_EQ(container->calls[0].tag, 1);
}

TEST_F(HContainerTest, TouchesAreTestedInTheContainersOwnSpace)
{
    // With this offset a tap at (300, 300) becomes (200, 250) in the container's space, left of
    // and below the box, while (400, 350) becomes (300, 300), its centre.
    container->setPosition(100, 50);
    image("box.png", 1, {300, 300});
    tap({300, 300});  // the image is at (400, 350) on the screen: missed
    EXPECT_TRUE(container->calls.empty());
    tap({400, 350});
    EXPECT_EQ(container->calls.size(), 1U);
}

TEST_F(HContainerTest, MissingPicturesStillGiveListedComponentsWithOneLogLineEach)
{
    // Clears what the set-up may have logged, so that the total of three lines below counts these
    // components alone.
    headless.log().clear();
    HImage* picture = container->addImage("gone.png", 1);
    HProgressBar* bar = container->addProgressBar("gone-bar.png", 2);
    HSheetAnimation* sheet = container->addSheetAnimation("gone-anim", 1, 0.1F, 3);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(container->getImage(1), picture);
    EXPECT_EQ(container->getProgressBars().size(), 1U);
    EXPECT_EQ(container->getSheetAnimations().size(), 1U);
    EXPECT_EQ(headless.log().count("gone.png"), 1U);
    EXPECT_EQ(headless.log().count("gone-bar.png"), 1U);
    // Frame files are named by the prefix plus a number starting at 0, so a one-frame animation
    // asks for a single file.
    EXPECT_EQ(headless.log().count("gone-anim0.png"), 1U);
    EXPECT_EQ(headless.logLines().size(), 3U);
    tap({0, 0});  // empty components at the origin take no touch and break nothing
    headless.step();
}

TEST_F(HContainerTest, DestroyingAContainerLetsGoOfItsComponents)
{
    auto doomed = HContainer::create();
    keel::Ref<HImage> picture = doomed->addImage("box.png", 1);
    keel::Ref<HSheetAnimation> sheet = doomed->addSheetAnimation("anim", 2, 0.1F, 2);
    headless.scene()->addChild(doomed);
    sheet->play();
    doomed->removeFromParent(false);  // no cleanup: the destructor itself must let go
    // Drops the last reference and so runs the destructor. The image and the animation live on
    // through the test's references, and must be left with no parent, no extra reference and no
    // running action.
    doomed = nullptr;
    EXPECT_EQ(picture->getParent(), nullptr);
    EXPECT_EQ(picture->getReferenceCount(), 1);
    EXPECT_EQ(sheet->countRunningActions(), 0U);
}

}  // namespace
