/*
 * Plays the battle HUD with simulated touches and a hand-stepped clock, then checks what the
 * player would see, hear and pay. A test usually enters a battle, acts through the fixture's touch
 * helpers or sets a state directly, and reads the result back from the HUD, the battle, the device
 * and the sound counts. Three families of cases, for tower drops, rewarded videos and low health,
 * run as parameterised tests whose tables hold both the input and the expected outcome. Sounds are
 * often counted against a number taken just before the action, so earlier ones do not matter.
 * Screen and map positions differ, so points are converted before they are touched or compared.
 */
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BattleScreens.h"
#include "GUI/GUIControl.h"
#include "scene/ParticleSystem.h"

namespace {

using keel::Vec2;

const keel::Rgb GREEN(0, 255, 0);
// Shared by three checks: a cost the player cannot pay, the circles over ground where the tower
// may not stand, and health of four or less.
const keel::Rgb RED(255, 0, 0);
const keel::Rgb WHITE(255, 255, 255);

class GUIControlTest : public BattleScreens {
protected:
    // Uses at(), so an index past the map's tower kinds throws instead of reading beyond the list.
    HImage* button(size_t i) { return hud()->listBtnTower.at(i); }
    // The label is a child of its button and found by tag, so it has to be looked up again once
    // the buttons are rebuilt.
    keel::Node* costLabel(size_t i) { return button(i)->getChildByTag(GUIControl::TAG_COST_LABEL); }
    std::string countdownText() { return hud()->lblCountdown->getString(); }
    // Button i and listWeapon entry i stand for the same kind; the cost is read from that kind's
    // data record, not from the label.
    int cost(size_t i) { return static_cast<int>(record(hud()->listWeapon.at(i))->getCostBuild()); }

    // The analytics events the device logged, one line each.
    std::vector<std::string> analytics()
    {
        // If the file cannot be opened the loop below reads nothing and the list is empty, so
        // callers check for that before they take the last line.
        std::ifstream in(headless.writableDir() + DesktopConnection::ANALYTICS_FILE);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

// --- building towers by dragging -------------------------------------------------------------

struct DragCase {
    // Also becomes the end of the generated test's name, so it must be unique in its table and
    // hold only letters, digits or underscores.
    const char* name;
    // Doubles as the balance expected after a successful build: price + 25 − price leaves 25.
    int moneyOverCost;  // the player's money minus the first kind's cost
    bool buildableSpot;
    bool built;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.name;
}

class GUIControlDragTest : public GUIControlTest, public ::testing::WithParamInterface<DragCase> {};

// Each case stops half-way, with the finger still down, to check the drag itself, then lifts the
// finger and checks the battle, the balance and the buttons.
TEST_P(GUIControlDragTest, ADropBuildsOnFreeBuildableGroundAndChargesOnce)
{
    const DragCase& c = GetParam();
    enterBattle(4);
    settle();
    const int price = cost(0);
    // Set relative to the price, so the cases keep their meaning if the first kind's cost changes
    // in the data.
    hud()->setMoney(price + c.moneyOverCost);
    const Vec2 spot = findSpot(hud()->listWeapon[0], c.buildableSpot, {20, 20});

    // The last argument, false, keeps the finger down, so that the state during the drag can be
    // checked before the release further down.
    dragTower(0, spot, false);
    if (c.moneyOverCost < 0) {
        // Refused at once: no drag, and the touch went on to the battlefield below.
        EXPECT_FALSE(hud()->isDragging);
        EXPECT_FALSE(hud()->dragContainer->isVisible());
    } else {
        // Stops the case here if no drag began, since the checks that follow describe a drag in
        // progress.
        ASSERT_TRUE(hud()->isDragging);
        EXPECT_TRUE(hud()->dragContainer->isVisible());
        EXPECT_TRUE(gui()->guiBackground->imageMesh->isVisible());
        // The button hides while its tower is being dragged; the loop at the end of the test
        // expects it back.
        EXPECT_FALSE(button(0)->isVisible());
        // The holder sits on the drop point, tinted by what the rule says of it.
        const Vec2 holder = onScreen(hud()->dragContainer);
        EXPECT_NEAR(holder.x, screenOfMap(spot).x, 0.5F);
        EXPECT_NEAR(holder.y, screenOfMap(spot).y, 0.5F);
        EXPECT_EQ(hud()->imgCircleFloor->getColor(), c.buildableSpot ? GameConst::COLOR_CIRCLE : RED);
        EXPECT_EQ(hud()->imgCircleRange->getColor(), c.buildableSpot ? GameConst::COLOR_CIRCLE : RED);
    }
    // The tower is drawn away from the finger, so the release uses the finger position that
    // belongs to the spot, not the spot itself.
    up(fingerFor(screenOfMap(spot)));

    // An assertion rather than an expectation: the block below reads listTower[0], which must not
    // happen on an empty list.
    ASSERT_EQ(battle()->listTower.size(), c.built ? 1U : 0U);
    // With 25 over the cost a build leaves 25. One short, nothing is built and the balance stays
    // at price − 1.
    EXPECT_EQ(hud()->getMoney(), c.built ? c.moneyOverCost : price + c.moneyOverCost);
    if (c.built) {
        const Tower* tower = battle()->listTower[0];
        EXPECT_EQ(tower->dataTower, record(hud()->listWeapon[0]));
        EXPECT_NEAR(tower->getPositionX(), spot.x, 0.01F);
        EXPECT_NEAR(tower->getPositionY(), spot.y, 0.01F);
    }
    // Back to idle, the buttons coloured for the new balance.
    EXPECT_FALSE(hud()->isDragging);
    EXPECT_FALSE(hud()->dragContainer->isVisible());
    EXPECT_FALSE(gui()->guiBackground->imageMesh->isVisible());
    for (size_t i = 0; i < hud()->listBtnTower.size(); ++i) {
        // Judged by the balance after the drop. In WithExactlyTheCost that balance is 0, so a
        // button stays bright only if its tower is free.
        const bool affordable = hud()->getMoney() >= cost(i);
        EXPECT_TRUE(button(i)->isVisible()) << i;
        EXPECT_EQ(button(i)->getOpacity(), affordable ? 255 : GUIControl::DIMMED) << c.name << ", button " << i;
        EXPECT_EQ(costLabel(i)->getColor(), affordable ? GREEN : RED) << c.name << ", button " << i;
    }
}

// The two sides of the price limit are both here: exactly the cost builds and leaves 0, one less
// is refused before a drag starts.
INSTANTIATE_TEST_SUITE_P(Drops, GUIControlDragTest,
                         ::testing::Values(DragCase{"OnBuildableGround", 25, true, true},
                                           DragCase{"WithExactlyTheCost", 0, true, true},
                                           DragCase{"OnGroundThatIsNotBuildable", 25, false, false},
                                           DragCase{"OneShort", -1, true, false}),
                         [](const ::testing::TestParamInfo<DragCase>& drag) { return drag.param.name; });

TEST_F(GUIControlTest, ADropOnAPlacedTowerBuildsNothingAndCostsNothing)
{
    enterBattle(4);
    settle();
    const Vec2 spot = findSpot(hud()->listWeapon[0], true, {20, 20});
    dragTower(0, spot);
    ASSERT_EQ(battle()->listTower.size(), 1U);
    // Taken after the first tower has been paid for, so an equal balance at the end means the
    // refused drop was free.
    const int money = hud()->getMoney();
    // Half a footprint off: the circles overlap.
    dragTower(0, spot + Vec2(record(hud()->listWeapon[0])->getSize() * GameConst::CELL_WIDTH, 0), false);
    EXPECT_EQ(hud()->imgCircleFloor->getColor(), RED);
    // The placed towers show their footprints while a new one is dragged.
    EXPECT_TRUE(battle()->listTower[0]->imgCircleSize->isVisible());
    up(fingerFor(screenOfMap(spot + Vec2(16, 0))));
    EXPECT_EQ(battle()->listTower.size(), 1U);
    EXPECT_EQ(hud()->getMoney(), money);
}

TEST_F(GUIControlTest, TheDraggedTowerStartsBesideTheFingerAndStepsOntoTheDropPointAtTheFirstMove)
{
    enterBattle(4);
    settle();
    const Vec2 from = onScreen(button(0));
    down(from);
    ASSERT_TRUE(hud()->isDragging);
    const float size = record(hud()->listWeapon[0])->getSize();
    const Vec2 start = onScreen(hud()->dragContainer);
    // Until the first move the holder is offset from the drag point by the tower's size in cells,
    // on both axes.
    const Vec2 expected =
        GUIControl::dragPoint(from) + Vec2(size * GameConst::CELL_WIDTH, size * GameConst::CELL_HEIGHT);
    EXPECT_NEAR(start.x, expected.x, 0.01F);
    EXPECT_NEAR(start.y, expected.y, 0.01F);
    // Moves to the very point already touched. The finger has not travelled, yet this event is
    // enough to drop the starting offset.
    move(from);
    const Vec2 moved = onScreen(hud()->dragContainer);
    EXPECT_NEAR(moved.x, GUIControl::dragPoint(from).x, 0.01F);
    EXPECT_NEAR(moved.y, GUIControl::dragPoint(from).y, 0.01F);
    // The holder lies on layer 4, which zooms with the map: the circles keep their size on it.
    EXPECT_EQ(hud()->dragContainer->getParent(), layer(4));
    // The size acts as a radius in cells, so the circle's width is twice the size times the cell
    // width.
    EXPECT_NEAR(hud()->imgCircleFloor->getBoundingBox().size.width, 2.0F * size * GameConst::CELL_WIDTH, 0.01F);
    up(from);
}

TEST_F(GUIControlTest, LeavingTheBattleDuringADragBuildsNothingAndLeavesNoTowerBehind)
{
    enterBattle(4);
    settle();
    const int money = hud()->getMoney();
    dragTower(0, findSpot(hud()->listWeapon[0], true, {20, 20}), false);
    ASSERT_TRUE(hud()->isDragging);
    game()->goHome();  // the battle is left with the finger still down
    EXPECT_FALSE(hud()->isDragging);
    EXPECT_FALSE(hud()->dragContainer->isVisible());
    EXPECT_FALSE(gui()->guiBackground->imageMesh->isVisible());
    // The release arrives after the drag was cancelled and must not complete it.
    up({640, 360});
    EXPECT_TRUE(battle()->listTower.empty());
    EXPECT_EQ(hud()->getMoney(), money);
}

// A finger position and the point where dragPoint should draw the tower for it, both in screen
// units.
struct DragPointCase {
    Vec2 finger;
    Vec2 drawn;
};

// Sideways the shift is (x − 1280) × 600 / 1280, held at −150: x = 960 gives exactly −150, while x
// = 640 would give −300 and is held, so the tower is drawn at 490. The vertical cases fit (y −
// 360) × 100 / 360: y = 540 moves up 50, y = 0 moves down 100, and the middle does not move.
TEST(GUIControlDragPoint, TheTowerSitsUnderTheFingerAtTheRightEdgeAndUpTo150LeftOfIt)
{
    // A plain TEST has no fixture, so the app is created here, before dragPoint is called, and
    // lives until the test ends.
    keel::test::HeadlessApp headless;  // 1280 × 720
    const DragPointCase cases[] = {
        {{1280, 360}, {1280, 360}},  // at the right edge: under the finger
        {{1120, 360}, {1045, 360}},  // (1120 − 1280) × 600 / 1280 = −75
        {{960, 720}, {810, 820}},    // three quarters of the width: 150 left; the top pushes up 100
        {{100, 0}, {-50, -100}},     // further left the shift stays at 150; the bottom pushes down
        {{640, 540}, {490, 590}},
    };
    for (const DragPointCase& c : cases) {
        const Vec2 drawn = GUIControl::dragPoint(c.finger);
        EXPECT_NEAR(drawn.x, c.drawn.x, 1e-3F) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(drawn.y, c.drawn.y, 1e-3F) << c.finger.x << "," << c.finger.y;
    }
}

TEST_F(GUIControlTest, WhilePausedATowerButtonStartsNoDragAndMakesNoSound)
{
    enterBattle(4);
    settle();
    game()->setState(GameState::PAUSED);
    // Counted after the pause and just before the tap, so the comparison below covers this tap
    // alone.
    const int clicks = plays("Audio/BtnTouch.wav");
    tapAt(onScreen(button(0)));
    EXPECT_FALSE(hud()->isDragging);
    EXPECT_FALSE(hud()->dragContainer->isVisible());
    EXPECT_EQ(plays("Audio/BtnTouch.wav"), clicks);
    EXPECT_TRUE(battle()->listTower.empty());
}

// --- selecting a placed tower ----------------------------------------------------------------

TEST_F(GUIControlTest, TouchingAPlacedTowerOpensItsPanelAndTouchingGroundClosesIt)
{
    enterBattle(4);
    settle();
    const Vec2 spot = findSpot(hud()->listWeapon[0], true, {20, 20});
    dragTower(0, spot);
    ASSERT_EQ(battle()->listTower.size(), 1U);
    // Kept so that the tower's circles can still be checked once the panel has closed.
    Tower* tower = battle()->listTower[0];

    tapAt(screenOfMap(spot));
    GUIUpgradeTower* panel = gui()->guiUpgradeTower;
    // Must hold before the panel's tower is compared, since that field is only meaningful here for
    // an open panel.
    ASSERT_TRUE(panel->isShown());
    EXPECT_EQ(panel->tower.get(), tower);
    EXPECT_TRUE(tower->imgCircleSize->isVisible());
    EXPECT_TRUE(tower->imgCircleRange->isVisible());

    tapAt(screenOfMap(spot + Vec2(200, 0)));  // bare ground
    EXPECT_FALSE(panel->isShown());
    EXPECT_FALSE(tower->imgCircleSize->isVisible());
    EXPECT_FALSE(tower->imgCircleRange->isVisible());
}

// --- buttons ---------------------------------------------------------------------------------

TEST_F(GUIControlTest, ThePlayButtonPausesAndThePauseButtonResumes)
{
    enterBattle(4);
    EXPECT_TRUE(hud()->btnPlay->isVisible());
    EXPECT_FALSE(hud()->btnPause->isVisible());

    tapAt(onScreen(hud()->btnPlay));
    EXPECT_EQ(game()->getState(), GameState::PAUSED);
    EXPECT_FALSE(hud()->btnPlay->isVisible());
    EXPECT_TRUE(hud()->btnPause->isVisible());
    EXPECT_EQ(plays("Audio/BtnTouch.wav"), 1);
    // Read once the pause is in force; if any battle time passed during the next half second, the
    // exact comparison would fail.
    const float played = battle()->timePlay;
    headless.advance(0.5F);
    EXPECT_EQ(battle()->timePlay, played);  // the battle is frozen

    headless.advance(0.3F);  // past the button's bounce
    tapAt(onScreen(hud()->btnPause));
    EXPECT_EQ(game()->getState(), GameState::PLAYING);
    EXPECT_TRUE(hud()->btnPlay->isVisible());
    EXPECT_EQ(plays("Audio/BtnTouch.wav"), 2);
    // Not in a battle's states: the button sounds but changes nothing.
    game()->setState(GameState::WIN);
    tapAt(onScreen(hud()->btnPlay));
    EXPECT_EQ(game()->getState(), GameState::WIN);
}

TEST_F(GUIControlTest, TheSettingsButtonOpensThePauseMenu)
{
    enterBattle(4);
    tapAt(onScreen(hud()->btnSetting));
    EXPECT_TRUE(gui()->guiSetting->isShown());
    EXPECT_EQ(plays("Audio/BtnTouch.wav"), 1);
}

// One tap on a reward panel: what the device can offer, followed by what the game should have
// asked for, started and logged.
struct RewardCase {
    const char* name;
    int panelTag;
    bool hasVideo;
    // The advertisement zone the game is expected to ask the device for, whether or not a video is
    // available there.
    const char* zone;
    int rewardType;  // 0: none started
    // Only a part of the expected log line; it is searched for in the last event.
    const char* analytics;
};

void PrintTo(const RewardCase& c, std::ostream* os)
{
    *os << c.name;
}

class GUIControlRewardTest : public GUIControlTest, public ::testing::WithParamInterface<RewardCase> {};

// Without a video the tap still asks for the zone and logs the click, but no reward is started and
// the battle keeps running. With one, the reward type is remembered and the battle pauses.
TEST_P(GUIControlRewardTest, APanelStartsItsRewardedVideoAndAlwaysLogsTheClick)
{
    const RewardCase& c = GetParam();
    enterBattle(4);
    device->hasVideo = c.hasVideo;
    // Cleared first, so that a 1 or 2 found afterwards can only come from this tap.
    game()->rewardType = 0;
    tapAt(onScreen(hud()->getImage(c.panelTag)));
    EXPECT_EQ(plays("Audio/BtnTouch.wav"), 1);
    ASSERT_EQ(device->zones.size(), 1U);  // no full-screen advertisement on this device
    EXPECT_EQ(device->zones[0], c.zone);
    EXPECT_EQ(game()->rewardType, c.rewardType);
    EXPECT_EQ(game()->getState(), c.hasVideo ? GameState::PAUSED : GameState::PLAYING);
    const std::vector<std::string> events = analytics();
    // back() on an empty vector is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.back().find(c.analytics), std::string::npos) << events.back();
}

INSTANTIATE_TEST_SUITE_P(
    Panels, GUIControlRewardTest,
    ::testing::Values(RewardCase{"Money", GUIControl::TAG_MONEY, true, GameConst::UNITY_ADS_ZONE_MONEY, 1, "Click Ads"},
                      RewardCase{"Health", GUIControl::TAG_HEALTH, true, GameConst::UNITY_ADS_ZONE_HEALTH, 2, "Health"},
                      RewardCase{"MoneyWithoutVideo", GUIControl::TAG_MONEY, false, GameConst::UNITY_ADS_ZONE_MONEY, 0,
                                 "Money"}),
    [](const ::testing::TestParamInfo<RewardCase>& reward) { return reward.param.name; });

// --- rewards ---------------------------------------------------------------------------------

TEST_F(GUIControlTest, AMoneyRewardPaysTenFiveTimesHalfASecondApartThenResumes)
{
    enterBattle(4);
    device->hasVideo = true;
    tapAt(onScreen(hud()->getImage(GUIControl::TAG_MONEY)));
    ASSERT_EQ(game()->getState(), GameState::PAUSED);
    const int money = hud()->getMoney();
    const int beeps = plays("Audio/Beep.wav");
    game()->onCloseFullScreenAd();  // the video was watched to the end
    // The whole reward is put aside first and then handed over in five payments of 10.
    ASSERT_EQ(hud()->bonusMoney, 50);

    // The payout runs on the HUD's own 0.5 s clock; sample between its ticks.
    headless.advance(0.25F);
    std::vector<int> paid;
    // Six samples: one before the first tick, then one after each of the five, giving 0, 10, 20,
    // 30, 40 and 50.
    for (int step = 0; step < 6; ++step) {
        paid.push_back(hud()->getMoney() - money);
        // The last sample is skipped because the payout is over by then and the battle has
        // resumed, so it would no longer read as paused.
        if (step < 5) {
            // Touches are declined while a reward is paid out.
            tapAt(onScreen(hud()->btnPause));
            EXPECT_EQ(game()->getState(), GameState::PAUSED) << step;
        }
        headless.advance(0.5F);
    }
    EXPECT_EQ(paid, (std::vector<int>{0, 10, 20, 30, 40, 50}));
    EXPECT_EQ(plays("Audio/Beep.wav") - beeps, 5);
    EXPECT_EQ(hud()->getMoney(), money + 50);
    EXPECT_EQ(game()->getState(), GameState::PLAYING);  // resumed when the payout ended
}

TEST_F(GUIControlTest, AHealthRewardPaysOneFiveTimesAndABattleResumedMeanwhileStaysResumed)
{
    enterBattle(4);
    const int health = hud()->getHealth();
    // Sets by hand what a tap on the health panel would have set, so closing the advertisement
    // pays health without a video being started.
    game()->rewardType = 2;
    game()->setState(GameState::PAUSED);
    game()->onCloseFullScreenAd();
    ASSERT_EQ(hud()->bonusHealth, 5);
    // Ticks fall at 0.5 s and 1.0 s, so two of the five points have been paid at 1.25 s.
    headless.advance(1.25F);
    EXPECT_EQ(hud()->getHealth(), health + 2);
    game()->setState(GameState::PLAYING);  // resumed by other means
    // This reaches 2.75 s in all, past the ticks at 1.5, 2.0 and 2.5 s that pay the remaining
    // three points.
    headless.advance(1.5F);
    EXPECT_EQ(hud()->getHealth(), health + 5);
    EXPECT_EQ(hud()->bonusHealth, 0);
    // The end of the payout resumes a paused battle; one that is already running must simply go
    // on.
    EXPECT_EQ(game()->getState(), GameState::PLAYING);
    EXPECT_EQ(hud()->lblHealth->getString(), std::to_string(health + 5));
}

// --- counters --------------------------------------------------------------------------------

TEST_F(GUIControlTest, TheCountdownShowsWholeSecondsAndBeepsAtFourThreeTwoAndOne)
{
    enterBattle(4);
    const int beepsBefore = plays("Audio/Beep.wav");
    // Each text is stored once, when it first differs from the one before, so the list is the
    // sequence the player reads.
    std::vector<std::string> texts;
    std::vector<std::string> beeped;
    int beeps = beepsBefore;
    // Both limits only keep a countdown that never finishes from looping on; a correct one yields
    // 12 texts and leaves through the break.
    for (int frame = 0; frame < 60 * 12 && texts.size() < 20; ++frame) {
        headless.step();
        if (texts.empty() || texts.back() != countdownText()) {
            texts.push_back(countdownText());
        }
        // A beep is recorded with the text shown in the same frame, which ties each sound to its
        // second.
        if (plays("Audio/Beep.wav") != beeps) {
            beeps = plays("Audio/Beep.wav");
            beeped.push_back(countdownText());
        }
        if (countdownText() == "DEFENDING") {
            break;
        }
        // One second is frozen in the middle of the count. If the pause let time through, a text
        // would change here or be missing from the sequence.
        if (frame == 60) {
            // Paused, the countdown stands and still reads as one.
            game()->setState(GameState::PAUSED);
            headless.advance(1.0F);
            EXPECT_EQ(countdownText(), texts.back());
            game()->setState(GameState::PLAYING);
        }
    }
    // The first wave waits 12 s of battle time: 11 … 1 whole seconds, then the defence.
    std::vector<std::string> expected;
    for (int s = 11; s >= 1; --s) {
        expected.push_back("DEFENSE IN " + std::to_string(s) + "s");
    }
    expected.emplace_back("DEFENDING");
    // Compares the whole sequence, so a skipped, repeated or extra text fails, as would a \"12s\"
    // or a \"0s\".
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(beeped, (std::vector<std::string>{"DEFENSE IN 4s", "DEFENSE IN 3s", "DEFENSE IN 2s", "DEFENSE IN 1s"}));

    game()->setState(GameState::WIN);
    // No frame is stepped after the change of state: the text has to follow at once.
    EXPECT_EQ(countdownText(), "WIN");
    game()->setState(GameState::LOSE);
    EXPECT_EQ(countdownText(), "LOSE");
}

// One call of setHealth after a given run of losses, with the colour, the number of beeps and the
// offer it should produce.
struct HealthCase {
    const char* name;
    int losses;  // battles lost in a row before
    int health;
    // What the caller passes to setHealth. It permits a beep but does not force one: at health 5
    // it is true and nothing sounds.
    bool beep;
    keel::Rgb color;
    int beeps;
    bool offer;  // the get-health offer opens
};

void PrintTo(const HealthCase& c, std::ostream* os)
{
    *os << c.name;
}

class GUIControlHealthTest : public GUIControlTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(GUIControlHealthTest, FourOrLessIsRedAndBeepsAndOffersHealthAfterTwoLosses)
{
    const HealthCase& c = GetParam();
    enterBattle(4);
    // Each lost battle is replayed, so health is set in a fresh battle while the count of losses
    // carries over.
    for (int i = 0; i < c.losses; ++i) {
        game()->setState(GameState::LOSE);
        game()->replayGame();
    }
    // Taken after the replays, so that sounds made on the way here are not counted.
    const int beeps = plays("Audio/Beep.wav");
    hud()->setHealth(c.health, c.beep);
    EXPECT_EQ(hud()->lblHealth->getString(), std::to_string(c.health));
    EXPECT_EQ(hud()->lblHealth->getColor(), c.color);
    EXPECT_EQ(plays("Audio/Beep.wav") - beeps, c.beeps);
    EXPECT_EQ(gui()->guiGetHealth->isShown(), c.offer);
}

// Five against four marks the limit for red and the beep; one loss against two marks the limit for
// the offer.
INSTANTIATE_TEST_SUITE_P(Health, GUIControlHealthTest,
                         ::testing::Values(HealthCase{"FiveIsWhite", 0, 5, true, WHITE, 0, false},
                                           HealthCase{"FourIsRedAndBeeps", 0, 4, true, RED, 1, false},
                                           HealthCase{"FourWithoutBeep", 0, 4, false, RED, 0, false},
                                           HealthCase{"AfterOneLoss", 1, 3, true, RED, 1, false},
                                           HealthCase{"AfterTwoLossesTheOfferOpens", 2, 4, true, RED, 1, true}),
                         [](const ::testing::TestParamInfo<HealthCase>& health) { return health.param.name; });

TEST_F(GUIControlTest, TheCountersShowMoneyGroupedAndTheWaveOfAll)
{
    enterBattle(4);
    const DataMap* map = dataMap();
    EXPECT_EQ(hud()->getMoney(), map->getMoney());
    EXPECT_EQ(hud()->getHealth(), map->getHealth());
    EXPECT_EQ(hud()->lblWave->getString(), "WAVE\n1/" + std::to_string(map->getNumWave()));
    hud()->setMoney(1234567);
    // Thousands are separated by dots, not commas.
    EXPECT_EQ(hud()->lblMoney->getString(), "$1.234.567");
    EXPECT_EQ(hud()->lblMoney->getColor(), GREEN);
    hud()->setCurWave(3);
    EXPECT_EQ(hud()->lblWave->getString(), "WAVE\n3/" + std::to_string(map->getNumWave()));
    // A loss then a win: the loss streak restarts, so health 4 offers nothing.
    game()->setState(GameState::LOSE);
    game()->setState(GameState::LOSE);
    game()->setState(GameState::WIN);
    hud()->setHealth(4, false);
    EXPECT_FALSE(gui()->guiGetHealth->isShown());
}

// Expected heights are written as the visible height minus a fixed margin, so the same margin is
// checked in both shapes: the settings button moves from 682 to 922.
TEST_F(GUIControlTest, AWindowReshapedBetweenBattlesLaysTheBattleScreensOutAgain)
{
    enterBattle(4);
    EXPECT_FLOAT_EQ(onScreen(hud()->btnSetting).y, 720.0F - 38.0F);
    game()->goHome();
    // The design width stays 1280 and the height follows the window's shape: 1280 × 768 / 1024 =
    // 960.
    headless.app().resizeWindow(keel::Size(1024, 768));  // the visible area becomes 1280 × 960
    game()->enterMap(4);
    EXPECT_FLOAT_EQ(onScreen(hud()->btnSetting).y, 960.0F - 38.0F);
    EXPECT_FLOAT_EQ(onScreen(hud()->getImage(GUIControl::TAG_MONEY)).y, 960.0F - 28.0F - 2.0F);
    EXPECT_FLOAT_EQ(onScreen(hud()->lblCountdown).y, 960.0F - 30.0F - 8.0F);
    // Measured from the bottom edge, so a taller screen does not move it.
    EXPECT_FLOAT_EQ(onScreen(hud()->btnPlay).y, 42.0F);
    // The snow, the HUD's first child (under its pictures), falls from the top edge's middle.
    const auto* snow = dynamic_cast<const keel::ParticleSystem*>(hud()->getChildren().front().get());
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(onScreen(snow), Vec2(640, 960));
    EXPECT_FLOAT_EQ(snow->getScaleX(), 128.0F / 99.0F);
    EXPECT_EQ(gui()->guiBackground->scrollView->getViewSize(), keel::Size(1280, 960));
    game()->setState(GameState::PAUSED);
    gui()->guiGunInfo->showGUI({3});
    // The first picture is the backdrop that dims the screen; it must cover the new height of 960
    // and so be centred at 480.
    const HImage* dim = gui()->guiGunInfo->getImages().front();
    EXPECT_FLOAT_EQ(dim->getHeight(), 960.0F);
    EXPECT_FLOAT_EQ(onScreen(dim).y, 480.0F);
}

TEST_F(GUIControlTest, SnowFallsOverTheTundraMapsOnly)
{
    enterBattle(4);
    // Fetched once and used for all the maps, because the HUD keeps the same snow and only
    // switches it on or off.
    auto* snow = dynamic_cast<keel::ParticleSystem*>(hud()->getChildren().front().get());
    ASSERT_NE(snow, nullptr);
    // A meadow, the first and the last tundra map, a desert and a forest, one after another.
    for (const auto& [map, snowy] :
         std::vector<std::pair<int, bool>>{{4, false}, {15, true}, {12, false}, {19, true}, {9, false}}) {
        // The battle on map 4 is already running, so only the later maps have to be entered.
        if (map != 4) {
            game()->goHome();
            const std::string id = std::to_string(map);
            halyard_test::writeStandInPictures(pictures,
                                               {"Map/Map" + id + "/ground.png", "Map/Map" + id + "/mesh.png"});
            // Marks the tower introduction as seen, so that it does not open on entry and pause
            // the battle.
            CrossPlatform::setBoolForKey("InfoTower" + id, false);
            game()->enterMap(map);
        }
        const int before = snow->getParticleCount();
        for (int frame = 0; frame < 30; ++frame) {
            headless.step();
        }
        EXPECT_EQ(snow->isVisible(), snowy) << "map " << map;
        // Tests growth, not the amount: particles may be left over from an earlier map, but only
        // falling snow adds to them.
        EXPECT_EQ(snow->getParticleCount() > before, snowy) << "map " << map;
    }
}

TEST_F(GUIControlTest, EachShowingRebuildsTheTowerButtonsOfTheMapAndResetsTheBattle)
{
    enterBattle(4);
    ASSERT_EQ(hud()->listBtnTower.size(), dataMap()->getListWeapon().size());
    // These references keep the old buttons alive after the HUD lets go of them, so their parent
    // can still be read at the end.
    const std::vector<keel::Ref<HImage>> before = hud()->listBtnTower;
    // A leftover payout is planted here to show that the next battle starts without it.
    hud()->bonusMoney = 30;
    game()->goHome();
    EXPECT_FALSE(hud()->isShown());
    halyard_test::writeStandInPictures(pictures, {"Map/Map1/ground.png", "Map/Map1/mesh.png"});
    CrossPlatform::setBoolForKey("InfoTower1", false);
    game()->enterMap(1);
    const std::vector<int32_t>& kinds = DataManager::getInstance()->getDataMap(1)->getListWeapon();
    ASSERT_EQ(hud()->listBtnTower.size(), kinds.size());
    EXPECT_EQ(hud()->listWeapon, kinds);
    EXPECT_EQ(hud()->bonusMoney, 0);
    for (size_t i = 0; i < kinds.size(); ++i) {
        // Tower buttons carry consecutive tags from TAG_TOWER, in the same order as the map's list
        // of kinds.
        EXPECT_EQ(hud()->getImage(GUIControl::TAG_TOWER + static_cast<int>(i)), button(i));
        const auto* label = dynamic_cast<keel::Label*>(costLabel(i));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), HUtility::toString(record(kinds[i])->getCostBuild()));
    }
    // The total would be too high if buttons of the previous map were still registered.
    EXPECT_EQ(hud()->getImages().size(), 8U + kinds.size());  // bars, panels, buttons
    for (const keel::Ref<HImage>& old : before) {
        // No parent means the old button was really taken off the HUD, not merely dropped from its
        // list.
        EXPECT_EQ(old->getParent(), nullptr);
    }
}

}  // namespace
