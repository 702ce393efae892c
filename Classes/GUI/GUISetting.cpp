/*
 * Serves one dialog as two menus, by making all buttons once and showing either the battle's set
 * or the home screen's. showGUI records the game state, pauses a playing battle and reads the
 * music and sound settings into musicOn and soundOn, which showSwitches turns into visible
 * buttons. onTouchImage acts on the tag of the touched picture. Leaving goes two ways: close()
 * restores a playing state, while the actions that move on to something else call hideGUI directly
 * and leave the state to what follows.
 */
#include "GUI/GUISetting.h"

#include "Battle/ObjectManager.h"
#include "BuildSettings.h"
#include "GUI/GUIManager.h"
#include "GUI/ScreenLayout.h"
#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "Game/GameUtility.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "Platform/CrossPlatform.h"

using screen_layout::halfHeight;
using screen_layout::halfWidth;

namespace {

// Pictures and touch ids of the buttons, in the order they are made.
struct ButtonPicture {
    const char* picture;
    int tag;
};

// Music and sound share their on and off pictures, so only the tag tells which switch was touched.
constexpr ButtonPicture BUTTONS[] = {
    {"GUI/GUISetting/btn_resume.png", GUISetting::TAG_RESUME},
    {"GUI/GUISetting/btn_restart.png", GUISetting::TAG_RESTART},
    {"GUI/GUISetting/btn_on.png", GUISetting::TAG_MUSIC_ON},
    {"GUI/GUISetting/btn_on.png", GUISetting::TAG_SOUND_ON},
    {"GUI/GUISetting/btn_off.png", GUISetting::TAG_MUSIC_OFF},
    {"GUI/GUISetting/btn_off.png", GUISetting::TAG_SOUND_OFF},
    {"GUI/GUISetting/btn_getmoney.png", GUISetting::TAG_GET_MONEY},
    {"GUI/GUISetting/btn_gethealth.png", GUISetting::TAG_GET_HEALTH},
    {"GUI/GUISetting/btn_exit.png", GUISetting::TAG_EXIT},
    {"GUI/GUISetting/btn_close.png", GUISetting::TAG_CLOSE},
    {"GUI/GUIWin/btn_share.png", GUISetting::TAG_SHARE},
    {"GUI/GUIWin/btn_rate.png", GUISetting::TAG_RATE},
    {"GUI/GUISetting/btn_feedback.png", GUISetting::TAG_FEEDBACK},
    {"GUI/GUISetting/btn_fanpage.png", GUISetting::TAG_FAN_PAGE},
    {"GUI/GUISetting/btn_ok.png", GUISetting::TAG_OK},
};

// The battle's buttons and the home screen's, shown one set at a time.
constexpr int BATTLE_BUTTONS[] = {GUISetting::TAG_RESUME, GUISetting::TAG_RESTART, GUISetting::TAG_GET_MONEY,
                                  GUISetting::TAG_GET_HEALTH, GUISetting::TAG_EXIT};
// The close button and the four switch buttons are in neither list, because both menus have them.
constexpr int HOME_BUTTONS[] = {GUISetting::TAG_SHARE, GUISetting::TAG_RATE, GUISetting::TAG_FEEDBACK,
                                GUISetting::TAG_FAN_PAGE, GUISetting::TAG_OK};

}  // namespace

void GUISetting::initGUI()
{
    screen_layout::addBackdrop(this, 200, TAG_BACKDROP);
    addImage("GUI/GUISetting/dialog.png", TAG_DIALOG);
    for (const ButtonPicture& button : BUTTONS) {
        addImage(button.picture, button.tag)->pressEffect = true;
    }
}

void GUISetting::updateOrientationChanged()
{
    const keel::Size size = HUtility::getVisibleSize();
    const float cx = size.width / 2.0F;
    const float cy = size.height / 2.0F;
    screen_layout::coverScreen(getImage(TAG_BACKDROP));
    HImage* dialog = getImage(TAG_DIALOG);
    dialog->setPosition(cx, cy);
    const float dw = dialog->getWidth();
    const float dh = dialog->getHeight();

    HImage* close = getImage(TAG_CLOSE);
    close->setPosition(cx + dw / 2.0F - halfWidth(close) - 10.0F, cy + dh / 2.0F - halfHeight(close) - 30.0F);
    HImage* resume = getImage(TAG_RESUME);
    // Resume and restart stand 10 either side of the centre line: buttons 200 wide would have
    // their centres at cx - 110 and cx + 110.
    resume->setPosition(cx - halfWidth(resume) - 10.0F, cy + halfHeight(resume) + 70.0F);
    HImage* restart = getImage(TAG_RESTART);
    restart->setPosition(cx + halfWidth(restart) + 10.0F, resume->getPositionY());
    HImage* getMoney = getImage(TAG_GET_MONEY);
    // Each row is measured from the row above it, so the order of these steps matters: resume,
    // then get money, then the switches.
    getMoney->setPosition(resume->getPositionX(), resume->getPositionY() - halfHeight(resume) - halfHeight(getMoney));
    HImage* getHealth = getImage(TAG_GET_HEALTH);
    getHealth->setPosition(restart->getPositionX(), getMoney->getPositionY());
    HImage* musicOnButton = getImage(TAG_MUSIC_ON);
    musicOnButton->setPosition(resume->getPositionX(), getMoney->getPositionY() - 150.0F);
    HImage* soundOnButton = getImage(TAG_SOUND_ON);
    soundOnButton->setPosition(getHealth->getPositionX(), musicOnButton->getPositionY());
    // On and off lie exactly on each other, which works because showSwitches leaves just one of
    // the two visible.
    getImage(TAG_MUSIC_OFF)->setPosition(musicOnButton->getPosition());
    getImage(TAG_SOUND_OFF)->setPosition(soundOnButton->getPosition());
    HImage* exit = getImage(TAG_EXIT);
    exit->setPosition(cx, cy - dh / 2.0F + halfHeight(exit) + 30.0F);
    // The home screen's buttons take the places of the battle's.
    getImage(TAG_SHARE)->setPosition(resume->getPosition());
    getImage(TAG_RATE)->setPosition(restart->getPosition());
    getImage(TAG_FEEDBACK)->setPosition(getMoney->getPosition());
    getImage(TAG_FAN_PAGE)->setPosition(getHealth->getPosition());
    // A home button takes over a finished position, so these lines must come after the battle's
    // buttons are placed.
    getImage(TAG_OK)->setPosition(exit->getPosition());
}

void GUISetting::showGUI(bool home)
{
    if (isShown()) {
        hideGUI(false);
    }
    GameManager* game = GameManager::getInstance();
    // Must be read before the pause below; read after it, the state would be PAUSED and close()
    // would not resume the battle.
    stateOnOpen = game->getState();
    if (stateOnOpen == GameState::PLAYING) {
        game->setState(GameState::PAUSED);
    }
    HBaseGUI::showGUI(nullptr);
    // Read afresh at each showing, so that the switches start from the settings in force.
    soundOn = HUtility::getInstance()->isCanPlaySound();
    musicOn = HUtility::isCanPlayBackgroundMusic();
    showSwitches();
    // The two sets share the same places, so one must be hidden whenever the other is visible.
    for (const int tag : BATTLE_BUTTONS) {
        getImage(tag)->setVisible(!home);
    }
    for (const int tag : HOME_BUTTONS) {
        getImage(tag)->setVisible(home);
    }
    getImage(TAG_CLOSE)->setVisible(true);
}

void GUISetting::showSwitches()
{
    getImage(TAG_MUSIC_ON)->setVisible(musicOn);
    getImage(TAG_MUSIC_OFF)->setVisible(!musicOn);
    getImage(TAG_SOUND_ON)->setVisible(soundOn);
    getImage(TAG_SOUND_OFF)->setVisible(!soundOn);
}

void GUISetting::close()
{
    hideGUI(false);
    // A dialog opened in any other state, such as an already paused battle, leaves the state
    // alone.
    if (stateOnOpen == GameState::PLAYING) {
        GameManager::getInstance()->setState(GameState::PLAYING);
    }
}

void GUISetting::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    GameManager* game = GameManager::getInstance();
    const int tag = image->tag;
    // The switches click after switching, so a sound just turned off stays silent.
    if (tag != TAG_MUSIC_ON && tag != TAG_MUSIC_OFF && tag != TAG_SOUND_ON && tag != TAG_SOUND_OFF &&
        tag != TAG_DIALOG) {
        HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
    }
    switch (tag) {
    // A touch on the backdrop counts as closing. The dialog picture has its own tag, so a touch
    // between the buttons does not close it.
    case TAG_CLOSE:
    case TAG_RESUME:
    case TAG_BACKDROP:
    case TAG_OK:
        close();
        break;
    case TAG_GET_HEALTH:
        // The dialog is hidden without close(), so it does not itself resume the battle around the
        // advertisement. The same holds for the money button.
        game->showRewardedAd(GameConst::UNITY_ADS_ZONE_HEALTH, 2);
        CrossPlatform::logGoogleAnalytic("Click Ads", "Health", "");
        hideGUI(false);
        break;
    case TAG_GET_MONEY:
        game->showRewardedAd(GameConst::UNITY_ADS_ZONE_MONEY, 1);
        CrossPlatform::logGoogleAnalytic("Click Ads", "Money", "");
        hideGUI(false);
        break;
    case TAG_RESTART:
        hideGUI(false);
        game->replayGame();
        // No advertisement after restarting the first map; closing one resumes play.
        if (ObjectManager::getInstance()->getIdMap() >= 1 && !GameUtility::isNoAdsVersion()) {
            // The pause follows replayGame() so that it applies to the restarted battle while the
            // advertisement is up.
            game->setState(GameState::PAUSED);
            game->showPlainAd();
        }
        break;
    case TAG_MUSIC_ON:
    case TAG_MUSIC_OFF:
        // Both tags flip the same flag, since only the button matching the current setting can be
        // seen.
        musicOn = !musicOn;
        showSwitches();
        HUtility::setCanPlayBackgroundMusic(musicOn);
        if (musicOn) {
            // The dialog opens over the home screen and over a battle, so the track is chosen by
            // whether the world map is showing.
            const bool home = GUIManager::getInstance()->guiWorldMap->isShown();
            HUtility::playBackgroundMusic(home ? "Audio/Home.mp3" : "Audio/BackgroundMusic.mp3", true);
        } else {
            HUtility::stopPlayBackgroundMusic();
        }
        HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
        break;
    case TAG_SOUND_ON:
    case TAG_SOUND_OFF:
        soundOn = !soundOn;
        showSwitches();
        // The new setting goes in before the click below is asked for, so turning sound on is
        // confirmed by a click.
        HUtility::getInstance()->setCanPlaySound(soundOn);
        if (!soundOn) {
            // Sounds already running are stopped as well, not just those still to come.
            HUtility::stopPlayAllSound();
        }
        HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
        break;
    case TAG_EXIT:
        // Exit does not use close(), which would set a battle playing again just before going
        // home.
        hideGUI(false);
        game->goHome();
        break;
    case TAG_SHARE:
        // Share, rate, feedback and fan page leave the dialog open; the player returns to it and
        // closes it separately.
        CrossPlatform::shareScore("", GameUtility::getLinkGame(), "");
        break;
    case TAG_RATE:
        CrossPlatform::rateApp();
        break;
    case TAG_FEEDBACK:
        CrossPlatform::sendMail(halyard::BuildSettings::FEEDBACK_ADDRESS, "", "");
        break;
    case TAG_FAN_PAGE:
        // The address comes from the localized texts, so it can differ by language.
        CrossPlatform::openLink(HLocalizedString("LINK_FANPAGE", ""));
        break;
    // The dialog picture ends here, with neither a click nor an effect.
    default:
        break;
    }
}
