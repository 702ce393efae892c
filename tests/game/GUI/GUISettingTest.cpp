/*
 * Checks the settings dialog in its two forms, opened with showGUI(true) from the home screen and
 * showGUI(false) during a battle. Opening it over a battle pauses the game, and closing it puts
 * back the state from before, so a battle that was already paused stays paused. The tests compare
 * the visible tags and the layout, then tap buttons and read the effect from the game state, the
 * key-value store, the recorded sounds and the calls made on the device. heard() and take() empty
 * their records, so a bare call to either marks the point from which the next comparison counts.
 */
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "BuildSettings.h"
#include "FlowScreens.h"
#include "GUI/GUIManager.h"
#include "Game/GameUtility.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "Halyard/Utility/HUtility.h"
#include "io/KeyValueStore.h"

namespace {

using S = GUISetting;

// One way of opening the dialog, in one window size. With home false the test enters a battle
// first, so there is something to pause.
struct VariantCase {
    const char* name;
    bool home;
    int windowWidth;
    int windowHeight;
};

class GUISettingVariantTest : public FlowScreens, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(GUISettingVariantTest, ShowsItsButtonSetInsideTheDialogAndPausesOnlyABattle)
{
    const VariantCase& c = GetParam();
    useWindow(c.windowWidth, c.windowHeight);
    boot();
    if (!c.home) {
        game()->enterMap(5);
        // Without a running battle the PAUSED check below would prove nothing, so the test stops
        // here if map 5 is not being played.
        ASSERT_EQ(game()->getState(), GameState::PLAYING);
    }
    GUISetting* dialog = gui()->guiSetting.get();
    dialog->showGUI(c.home);
    EXPECT_EQ(game()->getState(), c.home ? GameState::NONE : GameState::PAUSED);

    // Music and sound are on after a fresh install: the "on" pictures show.
    const std::set<int> battle{S::TAG_BACKDROP, S::TAG_DIALOG,  S::TAG_CLOSE,     S::TAG_MUSIC_ON,   S::TAG_SOUND_ON,
                               S::TAG_RESUME,   S::TAG_RESTART, S::TAG_GET_MONEY, S::TAG_GET_HEALTH, S::TAG_EXIT};
    const std::set<int> home{S::TAG_BACKDROP, S::TAG_DIALOG, S::TAG_CLOSE,    S::TAG_MUSIC_ON, S::TAG_SOUND_ON,
                             S::TAG_SHARE,    S::TAG_RATE,   S::TAG_FEEDBACK, S::TAG_FAN_PAGE, S::TAG_OK};
    EXPECT_EQ(visibleTags(dialog), c.home ? home : battle);

    // Centred on the screen; every button inside the dialog.
    const keel::Size size = visible();
    const keel::Rect box = dialog->getImage(S::TAG_DIALOG)->getBoundingBox();
    EXPECT_NEAR(box.getMidX(), size.width / 2.0F, 0.01F);
    EXPECT_NEAR(box.getMidY(), size.height / 2.0F, 0.01F);
    // The backdrop covers the whole screen, so a touch beside the dialog lands on it.
    EXPECT_EQ(dialog->getImage(S::TAG_BACKDROP)->getBoundingBox(), keel::Rect(0, 0, size.width, size.height));
    // Collects the buttons seen so far. Each new one is compared with those before it, so every
    // pair is checked once.
    std::vector<keel::Rect> buttons;
    for (const auto& image : dialog->getImages()) {
        // Hidden buttons are skipped because they share places with visible ones, and the backdrop
        // and the dialog because they are not buttons.
        if (!image->isVisible() || image->tag == S::TAG_BACKDROP || image->tag == S::TAG_DIALOG) {
            continue;
        }
        const keel::Rect b = image->getBoundingBox();
        // The lower left and the upper right corner are enough: for upright rectangles, if both
        // lie in the dialog, the whole button does.
        EXPECT_TRUE(box.containsPoint(b.origin) && box.containsPoint(keel::Vec2(b.getMaxX(), b.getMaxY())))
            << "tag " << image->tag;
        // Neighbours may touch or overlap at their rims, but each can be tapped at its centre.
        for (const keel::Rect& other : buttons) {
            // Tested both ways round, since a large button can cover a small one's centre while
            // its own centre stays free.
            EXPECT_FALSE(b.containsPoint(keel::Vec2(other.getMidX(), other.getMidY()))) << "tag " << image->tag;
            EXPECT_FALSE(other.containsPoint(keel::Vec2(b.getMidX(), b.getMidY()))) << "tag " << image->tag;
        }
        buttons.push_back(b);
    }
    // Close sits in the dialog's top-right corner.
    const keel::Rect close = dialog->getImage(S::TAG_CLOSE)->getBoundingBox();
    EXPECT_NEAR(close.getMaxX(), box.getMaxX() - 10.0F, 0.01F);
    EXPECT_NEAR(close.getMaxY(), box.getMaxY() - 30.0F, 0.01F);

    // The battle's buttons in two columns 20 apart about the centre line: resume and restart
    // from 70 above the centre, get money and get health right under them, the switches 150
    // lower, exit 30 above the dialog's bottom edge. The home screen's take the same places.
    const auto at = [dialog](int tag) { return dialog->getImage(tag)->getBoundingBox(); };
    const float cx = size.width / 2.0F;
    EXPECT_NEAR(at(S::TAG_RESUME).getMaxX(), cx - 10.0F, 0.01F);
    EXPECT_NEAR(at(S::TAG_RESTART).getMinX(), cx + 10.0F, 0.01F);
    EXPECT_NEAR(at(S::TAG_RESUME).getMinY(), size.height / 2.0F + 70.0F, 0.01F);
    EXPECT_NEAR(at(S::TAG_RESTART).getMidY(), at(S::TAG_RESUME).getMidY(), 0.01F);
    EXPECT_NEAR(at(S::TAG_GET_MONEY).getMaxY(), at(S::TAG_RESUME).getMinY(), 0.01F);
    // A button is placed by two others: it shares its middle x with one and lies a given distance
    // under the middle of the other. Get money names itself as its row, so for it only the column
    // check says anything.
    const struct {
        int tag;
        int column;  // the button whose x it shares
        int row;     // the button whose y it shares
        float below;
    } grid[] = {
        {S::TAG_GET_MONEY, S::TAG_RESUME, S::TAG_GET_MONEY, 0.0F},
        {S::TAG_GET_HEALTH, S::TAG_RESTART, S::TAG_GET_MONEY, 0.0F},
        {S::TAG_MUSIC_ON, S::TAG_RESUME, S::TAG_GET_MONEY, 150.0F},
        {S::TAG_SOUND_ON, S::TAG_RESTART, S::TAG_GET_MONEY, 150.0F},
    };
    for (const auto& g : grid) {
        EXPECT_NEAR(at(g.tag).getMidX(), at(g.column).getMidX(), 0.01F) << "tag " << g.tag;
        EXPECT_NEAR(at(g.tag).getMidY(), at(g.row).getMidY() - g.below, 0.01F) << "tag " << g.tag;
    }
    EXPECT_NEAR(at(S::TAG_EXIT).getMidX(), cx, 0.01F);
    EXPECT_NEAR(at(S::TAG_EXIT).getMinY(), box.getMinY() + 30.0F, 0.01F);
    // Pairs of which one is shown at a time: the off and on pictures of a switch, and a home
    // button with its battle counterpart. Since the battle's places were checked above, equal
    // positions settle the home set as well.
    const std::pair<int, int> samePlace[] = {{S::TAG_MUSIC_OFF, S::TAG_MUSIC_ON},
                                             {S::TAG_SOUND_OFF, S::TAG_SOUND_ON},
                                             {S::TAG_SHARE, S::TAG_RESUME},
                                             {S::TAG_RATE, S::TAG_RESTART},
                                             {S::TAG_FEEDBACK, S::TAG_GET_MONEY},
                                             {S::TAG_FAN_PAGE, S::TAG_GET_HEALTH},
                                             {S::TAG_OK, S::TAG_EXIT}};
    for (const auto& [tag, other] : samePlace) {
        EXPECT_EQ(dialog->getImage(tag)->getPosition(), dialog->getImage(other)->getPosition()) << "tag " << tag;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, GUISettingVariantTest,
                         ::testing::Values(VariantCase{"HomeWide", true, 1280, 720},
                                           VariantCase{"BattleWide", false, 1280, 720},
                                           VariantCase{"HomeFourThree", true, 1024, 768},
                                           VariantCase{"BattleFourThree", false, 1024, 768}),
                         [](const ::testing::TestParamInfo<VariantCase>& param) { return param.param.name; });

// One way to close the dialog. Resume exists in the battle set and OK in the home set, so the tag
// has to suit the home flag.
struct LeaveCase {
    const char* name;
    int tag;  // touched; the backdrop is touched beside the dialog
    bool home;
};

class GUISettingLeaveTest : public FlowScreens, public ::testing::WithParamInterface<LeaveCase> {
protected:
    // Closes the dialog by the given button. The backdrop's centre lies under the dialog, so
    // tapping the node there would hit the dialog instead; a point near the screen's corner is
    // used.
    void leave(const LeaveCase& c)
    {
        if (c.tag == S::TAG_BACKDROP) {
            headless.tapDesign(keel::Vec2(20.0F, 20.0F));
        } else {
            tapNode(gui()->guiSetting->getImage(c.tag));
        }
    }
};

TEST_P(GUISettingLeaveTest, ResumesOnlyABattleThatWasPlaying)
{
    const LeaveCase& c = GetParam();
    boot();
    if (!c.home) {
        game()->enterMap(5);
    }
    // Playing, and paused before the dialog opened (the pause button).
    for (const GameState before : {GameState::PLAYING, GameState::PAUSED}) {
        if (!c.home) {
            game()->setState(before);
        }
        gui()->guiSetting->showGUI(c.home);
        heard();
        leave(c);
        EXPECT_FALSE(gui()->guiSetting->isShown()) << c.name;
        // From the home screen there is no battle, so the state must stay NONE through opening and
        // closing.
        EXPECT_EQ(game()->getState(), c.home ? GameState::NONE : before) << c.name;
        EXPECT_EQ(heard(), std::vector<std::string>{"effect Audio/BtnTouch.wav"}) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, GUISettingLeaveTest,
                         ::testing::Values(LeaveCase{"Close", S::TAG_CLOSE, false},
                                           LeaveCase{"Resume", S::TAG_RESUME, false},
                                           LeaveCase{"Backdrop", S::TAG_BACKDROP, false},
                                           LeaveCase{"Ok", S::TAG_OK, true},
                                           LeaveCase{"HomeClose", S::TAG_CLOSE, true}),
                         [](const ::testing::TestParamInfo<LeaveCase>& param) { return param.param.name; });

TEST_F(FlowScreens, SwitchesPlayTheRightMusicPersistAndAreShownWhenReopened)
{
    boot();
    GUISetting* dialog = gui()->guiSetting.get();
    // The music to return to depends on where the player is. After booting that is the home
    // screen; the second place starts a battle on map 5 first, and that battle stays on for the
    // sound checks after the loop.
    const struct {
        const char* where;
        bool home;
        const char* music;
    } places[] = {{"home", true, "Audio/Home.mp3"}, {"battle", false, "Audio/BackgroundMusic.mp3"}};
    for (const auto& place : places) {
        if (!place.home) {
            playMap(5);
        }
        dialog->showGUI(place.home);
        heard();
        tapNode(dialog->getImage(S::TAG_MUSIC_ON));
        // Reads the store directly with true as the default, so the result is false only if the
        // switch was really written.
        EXPECT_FALSE(keel::KeyValueStore::getInstance()->getBool("CanPlayBackgroundMusic", true)) << place.where;
        // The music stops before the click sounds. The click is an effect, so switching the music
        // off does not silence it.
        EXPECT_EQ(heard(), (std::vector<std::string>{"stop music", "effect Audio/BtnTouch.wav"})) << place.where;
        EXPECT_EQ(visibleTags(dialog).count(S::TAG_MUSIC_OFF), 1U) << place.where;
        EXPECT_EQ(visibleTags(dialog).count(S::TAG_MUSIC_ON), 0U) << place.where;
        // Closed and opened again, the dialog shows the stored switch.
        tapNode(dialog->getImage(S::TAG_CLOSE));
        dialog->showGUI(place.home);
        EXPECT_EQ(visibleTags(dialog).count(S::TAG_MUSIC_OFF), 1U) << place.where;
        // Drops the click of the close button, so the list below holds just what the switch itself
        // causes.
        heard();
        tapNode(dialog->getImage(S::TAG_MUSIC_OFF));
        EXPECT_TRUE(HUtility::isCanPlayBackgroundMusic()) << place.where;
        // Switching on starts the track for the current place, looped, before the click.
        EXPECT_EQ(heard(), (std::vector<std::string>{std::string("music ") + place.music + " loop",
                                                     "effect Audio/BtnTouch.wav"}))
            << place.where;
        tapNode(dialog->getImage(S::TAG_CLOSE));
    }

    // Sound off: stopped at once and the switch itself is silent; on again: it clicks.
    dialog->showGUI(false);
    heard();
    // Unlike the music switch, this one takes effect before its own click would sound, so stopping
    // the effects is the single thing recorded.
    tapNode(dialog->getImage(S::TAG_SOUND_ON));
    EXPECT_FALSE(HUtility::getInstance()->isCanPlaySound());
    EXPECT_FALSE(keel::KeyValueStore::getInstance()->getBool("CanPlaySound", true));
    EXPECT_EQ(heard(), std::vector<std::string>{"stop effects"});
    tapNode(dialog->getImage(S::TAG_CLOSE));  // silent too
    EXPECT_TRUE(heard().empty());
    dialog->showGUI(false);
    EXPECT_EQ(visibleTags(dialog).count(S::TAG_SOUND_OFF), 1U);
    // The sound is back on by the time the click is due, so this tap is heard while the one that
    // switched it off was not.
    tapNode(dialog->getImage(S::TAG_SOUND_OFF));
    EXPECT_TRUE(HUtility::getInstance()->isCanPlaySound());
    EXPECT_EQ(heard(), std::vector<std::string>{"effect Audio/BtnTouch.wav"});
}

// One reward button with the device's answers and the outcome. The two flags say whether each kind
// of advertisement would show, calls lists the requests in order, and rewardType is 1 for money, 2
// for health or -1 where the seeded value must remain.
struct RewardCase {
    const char* name;
    int tag;
    bool interstitial;  // whether the interstitial shows
    bool video;         // whether the rewarded video shows
    std::vector<std::string> calls;
    GameState state;
    int rewardType;  // -1: not written
};

class GUISettingRewardTest : public FlowScreens, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(GUISettingRewardTest, AskForAnAdvertisementLogTheClickAndClose)
{
    const RewardCase& c = GetParam();
    boot();
    game()->enterMap(5);
    // Seeded with a value that no reward uses, so a case can tell "not written" from a reward that
    // was set.
    game()->rewardType = -1;
    device->interstitialShows = c.interstitial;
    device->videoShows = c.video;
    gui()->guiSetting->showGUI(false);
    // Drops anything the device was asked for while entering the map and opening the dialog.
    device->take();
    tapNode(gui()->guiSetting->getImage(c.tag));
    // The interstitial comes first, and the video follows only if that did not show. The click is
    // logged last in each case, even when neither advertisement appeared.
    EXPECT_EQ(device->take(), c.calls) << c.name;
    EXPECT_FALSE(gui()->guiSetting->isShown()) << c.name;
    // Without any advertisement nothing is granted and the battle stays paused.
    EXPECT_EQ(game()->getState(), c.state) << c.name;
    // The reward type is set only when an advertisement shows. With both refused it stays at -1,
    // so a later close cannot hand out health.
    EXPECT_EQ(game()->rewardType, c.rewardType) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rewards, GUISettingRewardTest,
    ::testing::Values(RewardCase{"MoneyByInterstitial",
                                 S::TAG_GET_MONEY,
                                 true,
                                 true,
                                 {"interstitial", "analytics Click Ads/Money/"},
                                 GameState::PAUSED,
                                 1},
                      RewardCase{"MoneyByVideo",
                                 S::TAG_GET_MONEY,
                                 false,
                                 true,
                                 {"interstitial", "video rewardedVideoMoney", "analytics Click Ads/Money/"},
                                 GameState::PAUSED,
                                 1},
                      RewardCase{"HealthByVideo",
                                 S::TAG_GET_HEALTH,
                                 false,
                                 true,
                                 {"interstitial", "video rewardedVideoHealth", "analytics Click Ads/Health/"},
                                 GameState::PAUSED,
                                 2},
                      RewardCase{"HealthWithoutAdvertisement",
                                 S::TAG_GET_HEALTH,
                                 false,
                                 false,
                                 {"interstitial", "video rewardedVideoHealth", "analytics Click Ads/Health/"},
                                 GameState::PAUSED,
                                 -1}),
    [](const ::testing::TestParamInfo<RewardCase>& param) { return param.param.name; });

TEST_F(FlowScreens, RestartAsksForAnAdvertisementAfterEveryMapButTheFirst)
{
    // Keeps the tower information for map 1 from coming up over the battle.
    CrossPlatform::setBoolForKey("InfoTower1", false);
    boot();
    for (const int map : {0, 1}) {
        // Each round starts from a cleared game, so the restart on map 0 leaves nothing behind for
        // map 1.
        game()->clearMap();
        game()->enterMap(map);
        // The state is set outright, so the dialog opens over a playing battle on either map.
        game()->setState(GameState::PLAYING);
        gui()->guiSetting->showGUI(false);
        device->take();
        tapNode(gui()->guiSetting->getImage(S::TAG_RESTART));
        EXPECT_FALSE(gui()->guiSetting->isShown());
        // Map 0 restarts at once and goes on playing, with no request to the device; the rest of
        // the loop body is about the advertisement.
        if (map == 0) {
            EXPECT_TRUE(device->take().empty());
            EXPECT_EQ(game()->getState(), GameState::PLAYING);
            continue;
        }
        EXPECT_EQ(device->take(), (std::vector<std::string>{"interstitial", "video "}));
        // Nothing showed: paused until the HUD's resume; a closed advertisement resumes play.
        EXPECT_EQ(game()->getState(), GameState::PAUSED);
        // 0 means no reward, so the close reported next resumes the battle without granting
        // anything.
        EXPECT_EQ(game()->rewardType, 0);
        // Stands for the platform reporting that the player closed an advertisement, although in
        // this test none was shown.
        CrossPlatform::onCloseFullScreenAd();
        EXPECT_EQ(game()->getState(), GameState::PLAYING);
    }
}

TEST_F(FlowScreens, ExitGoesHomeAndTheHomeButtonsReachTheDevice)
{
    boot();
    game()->enterMap(5);
    gui()->guiSetting->showGUI(false);
    // Exit has to close the dialog, bring back the world map, hide the battle's controls and reset
    // the state to NONE. Leaving the state PAUSED would carry the old battle over to the home
    // screen.
    tapNode(gui()->guiSetting->getImage(S::TAG_EXIT));
    EXPECT_FALSE(gui()->guiSetting->isShown());
    EXPECT_TRUE(gui()->guiWorldMap->isShown());
    EXPECT_FALSE(gui()->guiControl->isShown());
    EXPECT_EQ(game()->getState(), GameState::NONE);

    gui()->guiSetting->showGUI(true);
    device->take();
    // The expected calls are built from the same settings and texts that the game uses, so a
    // changed link or address does not break the test.
    const std::pair<int, std::string> buttons[] = {
        {S::TAG_SHARE, "share  | " + GameUtility::getLinkGame() + " | "},
        {S::TAG_RATE, "rate"},
        {S::TAG_FEEDBACK, std::string("mail ") + halyard::BuildSettings::FEEDBACK_ADDRESS + " |  | "},
        {S::TAG_FAN_PAGE, "link " + HLocalizedString("LINK_FANPAGE", "")},
    };
    // Each tap must cause exactly one call and leave the dialog open, which is what lets the next
    // button be tapped without showing it again.
    for (const auto& [tag, call] : buttons) {
        tapNode(gui()->guiSetting->getImage(tag));
        EXPECT_EQ(device->take(), std::vector<std::string>{call}) << call;
        EXPECT_TRUE(gui()->guiSetting->isShown()) << call;
    }
}

}  // namespace
