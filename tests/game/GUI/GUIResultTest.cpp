/*
 * Checks the win and lose screens from the closing banner to the buttons that leave them. A screen
 * is opened either by ending a battle with endGame() or directly with showGUI(), and the headless
 * clock is then stepped past the entrance, which is over before 1.1 seconds. Until then the
 * results are hidden and the buttons take no touches, so tests that tap or measure wait first. The
 * recorder and the device keep what the game asked of them until heard() or take() empties them,
 * which is why some calls ignore the result.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Battle/ObjectManager.h"
#include "FlowScreens.h"
#include "GUI/GUIManager.h"

namespace {

using Window = std::pair<int, int>;

// Turns a window size into the suffix of the test's name. It looks at the width alone, so a third
// window size would also be called "FourThree" and clash with the second.
std::string windowName(const ::testing::TestParamInfo<Window>& param)
{
    return param.param.first == 1280 ? "Wide" : "FourThree";
}

// Runs each test at both window sizes and opens a result screen the way the game does, by entering
// a map and ending it. GUIWin and GUILose pointers have no common type of their own in a
// conditional expression, so one side is cast to HBaseGUI and the other converts to match.
class GUIResultEntranceTest : public FlowScreens, public ::testing::WithParamInterface<Window> {
protected:
    // Shows the win or the lose screen after a battle on map 4.
    HBaseGUI* showResult(bool win)
    {
        game()->enterMap(4);
        game()->endGame(4, win);
        return win ? static_cast<HBaseGUI*>(gui()->guiWin.get()) : gui()->guiLose.get();
    }
};

TEST_P(GUIResultEntranceTest, BannerHalvesMeetOnTheCentreLineThenTheResultsAppear)
{
    useWindow(GetParam().first, GetParam().second);
    boot();
    const keel::Size size = visible();
    // One pass for each screen: both share the same entrance, and the tags used here mean the same
    // on both, 1 for the background, 2 for home and 10 upwards for the rings.
    for (const bool win : {true, false}) {
        HBaseGUI* screen = showResult(win);
        // Top and bottom halves: the first two untouchable pictures after the rings.
        HImage* top = screen->getImages()[6].get();
        HImage* bottom = screen->getImages()[7].get();
        HImage* home = screen->getImage(2);
        HImage* background = screen->getImage(1);
        EXPECT_EQ(background->getBoundingBox(), keel::Rect(0, 0, size.width, size.height));
        // Every showing starts with the halves just outside the edges and the results hidden.
        for (int showing = 0; showing < 2; ++showing) {
            EXPECT_NEAR(top->getBoundingBox().getMinY(), size.height, 0.01F) << win;
            EXPECT_NEAR(bottom->getBoundingBox().getMaxY(), 0.0F, 0.01F) << win;
            EXPECT_FALSE(home->isVisible()) << win;
            // The rings' angles are noted at the start because only the turn since then is
            // compared, whatever angle a ring begins at.
            const float turned0 = screen->getImage(10)->getRotation();
            const float turned1 = screen->getImage(11)->getRotation();
            tapNode(home);  // hidden buttons take no touches
            EXPECT_TRUE(screen->isShown()) << win;
            // Half a second in, the top half must be on its way: below its start at the full
            // height, but still above the centre line.
            headless.advance(0.5F);
            EXPECT_GT(top->getBoundingBox().getMinY(), size.height / 2.0F) << win;
            EXPECT_LT(top->getBoundingBox().getMinY(), size.height) << win;
            // Brings the total to 1.05 seconds. By now the lower edge of the top half and the
            // upper edge of the bottom half both lie on the centre line.
            headless.advance(0.55F);
            EXPECT_NEAR(top->getBoundingBox().getMinY(), size.height / 2.0F, 0.01F) << win;
            EXPECT_NEAR(bottom->getBoundingBox().getMaxY(), size.height / 2.0F, 0.01F) << win;
            EXPECT_NEAR(top->getPositionX(), size.width / 2.0F, 0.01F) << win;
            EXPECT_TRUE(home->isVisible()) << win;
            // The rings turn 36° a second, the even ones clockwise.
            EXPECT_NEAR(screen->getImage(10)->getRotation() - turned0, 37.8F, 1.0F) << win;
            EXPECT_NEAR(screen->getImage(11)->getRotation() - turned1, -37.8F, 1.0F) << win;
            // Only the first round replays and ends the map again, which shows the screen a second
            // time. The second round falls through to the clean-up below.
            if (showing == 0) {
                game()->replayGame();
                game()->endGame(4, win);
            }
        }
        // The screen is hidden and the battle cleared so that the other result starts from a fresh
        // map 4.
        screen->hideGUI(false);
        game()->clearMap();
    }
}

TEST_F(FlowScreens, EachResultScreenTintsTheWhiteRingsInItsOwnTwoTones)
{
    boot();
    // Even and odd refer to the ring's index: rings 0, 2 and 4 take the first tone, rings 1 and 3
    // the second.
    struct Tones {
        bool win;
        keel::Rgb even;
        keel::Rgb odd;
    };
    for (const Tones& t : {Tones{true, keel::Rgb(0x3f, 0xc2, 0xdc), keel::Rgb(0xe2, 0x92, 0x1c)},
                           Tones{false, keel::Rgb(0xe8, 0x48, 0x3c), keel::Rgb(0x55, 0x69, 0x7a)}}) {
        game()->enterMap(4);
        game()->endGame(4, t.win);
        HBaseGUI* screen = t.win ? static_cast<HBaseGUI*>(gui()->guiWin.get()) : gui()->guiLose.get();
        // The rings carry the tags 10 to 14, so the index doubles as the offset from tag 10. The
        // colours are set as the screen opens, so no time has to pass first.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(screen->getImage(10 + i)->getColor(), i % 2 == 0 ? t.even : t.odd) << t.win << " ring " << i;
        }
        screen->hideGUI(false);
        game()->clearMap();
    }
}

TEST_P(GUIResultEntranceTest, ButtonRowsSitAlongTheBottomAroundTheCentreLine)
{
    useWindow(GetParam().first, GetParam().second);
    boot();
    const float centre = visible().width / 2.0F;
    // The downcast holds because showResult(true) returns guiWin; showResult(false) further down
    // returns guiLose in the same way.
    GUIWin* win = static_cast<GUIWin*>(showResult(true));
    // The buttons and labels are measured once the entrance is over and they are in view.
    headless.advance(1.1F);
    // Home, share, rate, next from left to right, 20 apart, 20 around the centre line.
    const int order[] = {GUIWin::TAG_HOME, GUIWin::TAG_SHARE, GUIWin::TAG_RATE, GUIWin::TAG_NEXT};
    // Each gap is measured from the right edge of the button before, so the first button has no
    // gap to check.
    for (size_t i = 0; i < 4; ++i) {
        const keel::Rect box = win->getImage(order[i])->getBoundingBox();
        EXPECT_NEAR(box.getMinY(), 30.0F, 0.01F);
        if (i > 0) {
            const float gap = box.getMinX() - win->getImage(order[i - 1])->getBoundingBox().getMaxX();
            EXPECT_NEAR(gap, 20.0F, 0.01F) << i;
        }
    }
    // Fixes the whole row in place: share ends at centre - 10 and, with the gap of 20 checked
    // above, rate begins at centre + 10.
    EXPECT_NEAR(win->getImage(GUIWin::TAG_SHARE)->getBoundingBox().getMaxX(), centre - 10.0F, 0.01F);
    // Stars: the middle one 20 higher, the outer ones 150 to either side.
    const keel::Vec2 left = win->getImage(GUIWin::TAG_STAR)->getPosition();
    const keel::Vec2 middle = win->getImage(GUIWin::TAG_STAR + 1)->getPosition();
    EXPECT_EQ(middle, keel::Vec2(centre, visible().height / 2.0F + 250.0F));
    EXPECT_EQ(left, keel::Vec2(centre - 150.0F, visible().height / 2.0F + 230.0F));
    // Each earned star is three tags after its empty one. Checking the last pair shows that the
    // earned star covers its empty one exactly.
    EXPECT_EQ(win->getImage(GUIWin::TAG_STAR + 5)->getPosition(), win->getImage(GUIWin::TAG_STAR + 2)->getPosition());
    // The level 100 under the centre, the score 1.2 times as large and 10 under it.
    const HLabel* level = win->getLabels()[0].get();
    const HLabel* score = win->getLabels()[1].get();
    EXPECT_EQ(level->getPosition(), keel::Vec2(centre, visible().height / 2.0F - 100.0F));
    EXPECT_FLOAT_EQ(score->getScale(), 1.2F);
    EXPECT_FLOAT_EQ(score->getPositionX(), centre);
    // Compares bounding boxes rather than positions, because the score's scale of 1.2 makes its
    // box taller than the unscaled text.
    EXPECT_NEAR(score->getBoundingBox().getMaxY(), level->getBoundingBox().getMinY() - 10.0F, 0.01F);
    win->hideGUI(false);

    GUILose* lose = static_cast<GUILose*>(showResult(false));
    headless.advance(1.1F);
    const keel::Rect home = lose->getImage(GUILose::TAG_HOME)->getBoundingBox();
    const keel::Rect replay = lose->getImage(GUILose::TAG_REPLAY)->getBoundingBox();
    // Only two buttons here, 30 to either side of the centre line, so the space between them is 60
    // instead of the win screen's 20.
    EXPECT_NEAR(home.getMaxX(), centre - 30.0F, 0.01F);
    EXPECT_NEAR(replay.getMinX(), centre + 30.0F, 0.01F);
    EXPECT_NEAR(home.getMinY(), 30.0F, 0.01F);
    EXPECT_NEAR(replay.getMinY(), 30.0F, 0.01F);
    // The defeat title on the centre, the message under it at 0.85.
    EXPECT_EQ(lose->getImages()[8]->getPosition(), keel::Vec2(centre, visible().height / 2.0F));
    const HLabel* message = lose->getLabels()[0].get();
    EXPECT_EQ(message->getPosition(), keel::Vec2(centre, visible().height / 2.0F - 130.0F));
    EXPECT_FLOAT_EQ(message->getScale(), 0.85F);
}

INSTANTIATE_TEST_SUITE_P(Windows, GUIResultEntranceTest, ::testing::Values(Window{1280, 720}, Window{1024, 768}),
                         windowName);

// The parameter is the number of stars earned, from none to three.
class GUIWinStarsTest : public FlowScreens, public ::testing::WithParamInterface<int> {};

TEST_P(GUIWinStarsTest, TheEmptyStarsAlwaysShowAndOneEarnedStarPerStar)
{
    boot();
    // The arguments are the map index, the score and the stars earned. Opening the screen directly
    // needs no battle.
    gui()->guiWin->showGUI(2, 10, GetParam());
    headless.advance(1.1F);
    std::vector<bool> shown;
    // Reads the three empty stars first, then the three earned ones. Two stars, for example, give
    // true, true, true, true, true, false.
    for (int j = 0; j < 6; ++j) {
        shown.push_back(gui()->guiWin->getImage(GUIWin::TAG_STAR + j)->isVisible());
    }
    const int n = GetParam();
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, n >= 1, n >= 2, n >= 3}));
}

INSTANTIATE_TEST_SUITE_P(Stars, GUIWinStarsTest, ::testing::Values(0, 1, 2, 3));

TEST_F(FlowScreens, EachResultScreenSoundsOnceAsItOpensAndTheWinTitlePlaysWithTheResults)
{
    boot();
    // The effect each screen plays as it opens, once and not looped.
    const auto openingSound = [this]() {
        std::vector<std::string> sounds;
        for (const auto& e : recorder->getEvents()) {
            if (e.call == keel::RecordingAudioBackend::Call::PLAY_EFFECT) {
                sounds.push_back(e.file + (e.params.loop ? " loop" : " once"));
            }
        }
        recorder->clear();
        return sounds;
    };
    GUIWin* win = gui()->guiWin.get();
    HSheetAnimation* title = nullptr;
    // The second showing follows without hiding the screen, so the title must be stopped and
    // hidden again by showGUI() itself, and the sound must play once more.
    for (int showing = 0; showing < 2; ++showing) {
        // Called for its clearing alone, so that sounds from booting or from the previous round
        // don't count.
        openingSound();
        win->showGUI(2, 10, 2);
        EXPECT_EQ(openingSound(), std::vector<std::string>{"Audio/MissionComplete.mp3 once"});
        title = win->getSheetAnimations().front().get();
        // Still and hidden while the banner closes, then shown and running its one loop.
        EXPECT_FALSE(title->isVisible()) << showing;
        EXPECT_EQ(title->countRunningActions(), 0U) << showing;
        headless.advance(1.1F);
        EXPECT_TRUE(title->isVisible()) << showing;
        EXPECT_EQ(title->countRunningActions(), 1U) << showing;
    }
    win->hideGUI(false);

    openingSound();
    gui()->guiLose->showGUI(2);
    EXPECT_EQ(openingSound(), std::vector<std::string>{"Audio/Defeat.wav once"});
}

// One result and what it leads to. The map is an index, so 6 is the seventh map, and rated is
// stored as "Rate" before booting. An empty calls list means that no advertisement is asked for.
struct AfterCase {
    const char* name;
    bool win;
    int map;
    bool rated;
    std::vector<std::string> calls;  // asked of the device once the banner has closed
    bool rateDialog;
};

class GUIResultAfterTest : public FlowScreens, public ::testing::WithParamInterface<AfterCase> {};

TEST_P(GUIResultAfterTest, AdvertisementOrRateDialogOnceTheBannerHasClosed)
{
    const AfterCase& c = GetParam();
    CrossPlatform::setBoolForKey("Rate", c.rated);
    boot();
    // A value other than 0, so the check at the end can tell whether it was reset or left alone.
    game()->rewardType = 2;
    if (c.win) {
        gui()->guiWin->showGUI(c.map, 10, 2);
    } else {
        gui()->guiLose->showGUI(c.map);
    }
    // The request falls between 0.9 and 1.1 seconds. Nothing may be asked of the device while the
    // banner is still closing.
    headless.advance(0.9F);
    EXPECT_TRUE(device->take().empty()) << c.name;
    headless.advance(0.2F);
    EXPECT_EQ(device->take(), c.calls) << c.name;
    EXPECT_EQ(gui()->guiRate->isShown(), c.rateDialog) << c.name;
    // Whatever closes next is no reward.
    EXPECT_EQ(game()->rewardType, c.calls.empty() ? 2 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Results, GUIResultAfterTest,
    ::testing::Values(AfterCase{"WinFirstMap", true, 0, false, {"interstitial", "video "}, false},
                      AfterCase{"WinSeventhMapNotRated", true, 6, false, {}, true},
                      AfterCase{"WinSeventhMapRated", true, 6, true, {"interstitial", "video "}, false},
                      AfterCase{"LoseFirstMap", false, 0, false, {}, false},
                      AfterCase{"LoseSecondMap", false, 1, false, {"interstitial", "video "}, false}),
    [](const ::testing::TestParamInfo<AfterCase>& param) { return param.param.name; });

TEST_F(FlowScreens, AShownInterstitialNeedsNoVideo)
{
    boot();
    // With the interstitial refused, the game goes on to ask for a video, as the cases above
    // expect. Here it is shown, so the second request must not come.
    device->interstitialShows = true;
    gui()->guiWin->showGUI(3, 10, 2);
    headless.advance(1.1F);
    EXPECT_EQ(device->take(), std::vector<std::string>{"interstitial"});
}

// A share text as it stands in the localized strings and the message expected from it. Map index 4
// is shown as level 5, so "@score points on map @level" becomes "9 points on map 5".
struct ShareCase {
    const char* name;
    const char* message;  // "MESSAGE_SHARE" in the texts
    const char* shared;   // for score 9 on map index 4
};

class GUIWinShareTest : public FlowScreens, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(GUIWinShareTest, TheShareTextFillsInScoreLevelAndGame)
{
    // Texts of our own, searched before the content's.
    pictures.write("Localized_en", std::string("\"MESSAGE_SHARE\" = \"") + GetParam().message +
                                       "\";\n\"GAME_NAME_ANDROID\" = \"Fort\";\n"
                                       "\"LINK_SHARE_ANDROID\" = \"https://store.invalid/@packetId\";\n"
                                       "\"ANDROID_PACKET_ID\" = \"fort.app\";\n");
    boot();
    gui()->guiWin->showGUI(4, 9, 2);
    headless.advance(1.1F);
    // Drops the advertisement requests made as the banner closed, leaving the share call as the
    // single entry to compare.
    device->take();
    heard();
    tapNode(gui()->guiWin->getImage(GUIWin::TAG_SHARE));
    EXPECT_EQ(device->take(), std::vector<std::string>{std::string("share ") + GetParam().shared +
                                                       " | https://store.invalid/fort.app | "});
    EXPECT_EQ(heard(), std::vector<std::string>{"effect Audio/BtnTouch.wav"});
    // Neither sharing nor rating leaves the screen, so both buttons can be tapped one after the
    // other.
    tapNode(gui()->guiWin->getImage(GUIWin::TAG_RATE));
    EXPECT_EQ(device->take(), std::vector<std::string>{"rate"});
    EXPECT_TRUE(gui()->guiWin->isShown());
}

INSTANTIATE_TEST_SUITE_P(Texts, GUIWinShareTest,
                         ::testing::Values(ShareCase{"Placeholders", "@game: @score points on map @level",
                                                     "Fort: 9 points on map 5"},
                                           // Each placeholder is filled once, in the order score, level, game.
                                           ShareCase{"Twice", "@level and @level by @game", "5 and @level by Fort"},
                                           ShareCase{"None", "Come and play", "Come and play"}),
                         [](const ::testing::TestParamInfo<ShareCase>& param) { return param.param.name; });

TEST_F(FlowScreens, NextEntersTheFollowingMapAtTheSameDifficulty)
{
    // A tower information screen would stop the stepping further down from reaching the next
    // battle.
    for (const char* key : {"InfoTower1", "InfoTower2"}) {
        CrossPlatform::setBoolForKey(key, false);  // no tower information in between
    }
    boot();
    for (const bool hard : {true, false}) {
        // The next map was last played at the other difficulty.
        CrossPlatform::setBoolForKey("Hard2", !hard);
        // Map 1 is won at the difficulty set here, overriding whatever playMap() chose, so Next
        // has a known value to carry over.
        playMap(1);
        game()->isHard = hard;
        game()->endGame(1, true);
        headless.advance(1.1F);
        tapNode(gui()->guiWin->getImage(GUIWin::TAG_NEXT));
        EXPECT_FALSE(gui()->guiWin->isShown()) << hard;
        // The default is the opposite of the expected value, so a missing key fails just as a
        // wrong one does.
        EXPECT_EQ(CrossPlatform::getBoolForKey("Hard2", !hard), hard);
        EXPECT_TRUE(gui()->guiLoadingMap->isShown()) << hard;
        EXPECT_FALSE(gui()->guiControl->isShown()) << hard;  // the old battle is cleared
        // The loading screen has to finish before the object manager can be asked which map is
        // running.
        ASSERT_TRUE(stepUntil([this]() { return !gui()->guiLoadingMap->isShown(); }));
        EXPECT_EQ(ObjectManager::getInstance()->getIdMap(), 2) << hard;
        EXPECT_EQ(game()->isHard, hard);
        game()->clearMap();
    }
}

TEST_F(FlowScreens, AfterTheLastMapThereIsNoNext)
{
    // Index 19 is the last map, and storing it as the level opens everything up to it.
    CrossPlatform::setIntForKey("Level", 19);
    boot();
    playMap(19);
    game()->endGame(19, true);
    headless.advance(1.1F);
    GUIWin* win = gui()->guiWin.get();
    HImage* next = win->getImage(GUIWin::TAG_NEXT);
    EXPECT_FALSE(next->isVisible());
    EXPECT_TRUE(win->getImage(GUIWin::TAG_HOME)->isVisible());
    // Being hidden has to mean being dead to touches too: the tap must neither close the screen
    // nor start loading.
    tapNode(next);
    EXPECT_TRUE(win->isShown());
    EXPECT_FALSE(gui()->guiLoadingMap->isShown());
    // Map 18's win still leads on.
    win->hideGUI(false);
    game()->clearMap();
    // The same button node was hidden for map 19, so the win on map 18 must make it visible again.
    playMap(18);
    game()->endGame(18, true);
    headless.advance(1.1F);
    EXPECT_TRUE(next->isVisible());
}

TEST_F(FlowScreens, HomeAndReplayLeaveTheResultScreens)
{
    boot();
    playMap(3);
    game()->endGame(3, false);
    headless.advance(1.1F);
    // Replay goes straight back into map 3, without the loading screen, so the state can be
    // checked right after the tap.
    tapNode(gui()->guiLose->getImage(GUILose::TAG_REPLAY));
    EXPECT_FALSE(gui()->guiLose->isShown());
    EXPECT_EQ(game()->getState(), GameState::PLAYING);
    EXPECT_EQ(ObjectManager::getInstance()->getIdMap(), 3);

    // The replayed battle from above serves the lose round. Going home ends it, so playMap(3) at
    // the end of the loop starts another for the win round.
    for (const bool win : {false, true}) {
        game()->endGame(3, win);
        headless.advance(1.1F);
        HBaseGUI* screen = win ? static_cast<HBaseGUI*>(gui()->guiWin.get()) : gui()->guiLose.get();
        heard();
        // Tag 2 is the home button on both screens, which lets one loop handle them through the
        // base class.
        tapNode(screen->getImage(2));
        // The click, then the world map's own music.
        EXPECT_EQ(heard(),
                  (std::vector<std::string>{"effect Audio/BtnTouch.wav", "stop music", "music Audio/Home.mp3 loop"}));
        EXPECT_FALSE(screen->isShown());
        EXPECT_TRUE(gui()->guiWorldMap->isShown());
        EXPECT_EQ(game()->getState(), GameState::NONE);
        playMap(3);
    }
}

TEST_F(FlowScreens, TheLoseScreenShowsItsTitleMessageAndFlamesWithTheButtons)
{
    boot();
    gui()->guiLose->showGUI(2);
    GUILose* lose = gui()->guiLose.get();
    std::vector<keel::ParticleSystem*> flames;
    // The flames are picked out of the screen's children by type. They come in the order they were
    // added, which the position checks rely on: left first, then right.
    for (const auto& child : lose->getChildren()) {
        if (auto* flame = dynamic_cast<keel::ParticleSystem*>(child.get())) {
            flames.push_back(flame);
        }
    }
    ASSERT_EQ(flames.size(), 2U);
    EXPECT_EQ(labelTexts(lose), std::vector<std::string>{"Oh, You played well but you can do it better!"});
    const keel::Size size = visible();
    EXPECT_EQ(flames[0]->getPosition(), keel::Vec2(size.width / 2.0F - 20.0F, size.height / 2.0F + 120.0F));
    EXPECT_EQ(flames[1]->getPosition(), keel::Vec2(size.width / 2.0F + 20.0F, size.height / 2.0F + 120.0F));
    EXPECT_FALSE(flames[0]->isVisible());
    EXPECT_FALSE(lose->getLabels()[0]->isVisible());
    headless.advance(1.1F);
    EXPECT_TRUE(flames[0]->isVisible());
    EXPECT_TRUE(flames[1]->isVisible());
    EXPECT_TRUE(lose->getLabels()[0]->isVisible());
    // Being visible is not enough; the flame must also have emitted particles by the time the
    // buttons are there.
    EXPECT_GT(flames[0]->getParticleCount(), 0);
}

}  // namespace
