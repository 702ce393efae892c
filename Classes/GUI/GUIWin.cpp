/*
 * Shows the result of a won battle in two steps. showGUI stores the map, score and stars, hides
 * the results and sends the banner halves flying in; when they have met, finishEff reveals the
 * results and opens either the rating request or an advertisement. The stored numbers have to be
 * set first, because setVisibleComponents reads the stars and map, and shareText the score and
 * map, long after showGUI has returned. Touches are told apart by tag, and leaving for home or the
 * next map hides this screen before the game manager takes over.
 */
#include "GUI/GUIWin.h"

#include <initializer_list>
#include <string>

#include "Battle/ObjectManager.h"
#include "GUI/GUIManager.h"
#include "GUI/ScreenLayout.h"
#include "Game/GameManager.h"
#include "Game/GameUtility.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "Platform/CrossPlatform.h"
#include "core/Log.h"

using screen_layout::halfHeight;
using screen_layout::halfWidth;

void GUIWin::initGUI()
{
    // A victory's rings: cyan and amber, the palette's tone.cyan and tone.amber.
    screen_layout::addResultBackdrop(this, TAG_BACKGROUND, TAG_RING, keel::Rgb(0x3f, 0xc2, 0xdc),
                                     keel::Rgb(0xe2, 0x92, 0x1c), "GUI/GUIWin/win_0.png", "GUI/GUIWin/win_1.png",
                                     TAG_BANNER, imgTop, imgBottom);
    // Indices 0 to 2 are the empty stars and 3 to 5 the earned ones; this order puts the earned
    // ones on top.
    for (int j = 0; j < 6; ++j) {
        addImage(j < 3 ? "GUI/GUIWin/star_1_over.png" : "GUI/GUIWin/star_1.png", TAG_STAR + j)->touchEnabled = false;
    }
    animTitle = addSheetAnimation("GUI/GUIWin/misson_complete_", 5, 0.2F, 0);
    btnHome = addImage("GUI/GUIWin/btn_home.png", TAG_HOME);
    btnShare = addImage("GUI/GUIWin/btn_share.png", TAG_SHARE);
    btnRate = addImage("GUI/GUIWin/btn_rate.png", TAG_RATE);
    btnNext = addImage("GUI/GUIWin/btn_next.png", TAG_NEXT);
    for (HImage* button : {btnHome, btnShare, btnRate, btnNext}) {
        button->pressEffect = true;
    }
    lblLevel = addLabel("Level: 0", 0, "fonts/font_game-export.txt");
    lblScore = addLabel("Score: 0", 1, "fonts/font_game-export.txt");
    // A label may be missing, so each use of the two labels is guarded.
    if (lblScore != nullptr) {
        lblScore->setScale(1.2F);
    }
}

// Share and rate are placed first, beside the centre, because home and next are measured from
// them. With cx = 640 and buttons 100 wide, share lands at 580, home at 460, rate at 700 and next
// at 820, which leaves gaps of 20.
void GUIWin::updateOrientationChanged()
{
    const keel::Size size = HUtility::getVisibleSize();
    const float cx = size.width / 2.0F;
    const float cy = size.height / 2.0F;
    // Every showing flies the banner in from the edges afresh.
    screen_layout::placeResultBackdrop(this, TAG_BACKGROUND, TAG_RING, imgTop, imgBottom);
    for (int j = 0; j < 6; ++j) {
        // k runs -1, 0, 1 for both groups of three, so earned star j covers empty star j - 3. For
        // j = 5, k is 1: 150 right of the centre and 230 up, 20 lower than the middle star.
        const int k = j % 3 - 1;
        getImage(TAG_STAR + j)->setPosition(cx + 150.0F * static_cast<float>(k), cy + (k == 0 ? 250.0F : 230.0F));
    }
    animTitle->setPosition(cx, cy);
    btnShare->setPosition(cx - halfWidth(btnShare) - 10.0F, halfHeight(btnShare) + 30.0F);
    btnRate->setPosition(cx + halfWidth(btnRate) + 10.0F, btnShare->getPositionY());
    btnHome->setPosition(btnShare->getPositionX() - halfWidth(btnShare) - halfWidth(btnHome) - 20.0F,
                         btnShare->getPositionY());
    btnNext->setPosition(btnRate->getPositionX() + halfWidth(btnRate) + halfWidth(btnNext) + 20.0F,
                         btnShare->getPositionY());
    // The score hangs below the level text and takes its height from it, so it is placed only when
    // both exist.
    if (lblLevel != nullptr) {
        lblLevel->setPosition(cx, cy - 100.0F);
        if (lblScore != nullptr) {
            lblScore->setPosition(cx, lblLevel->getPositionY() - halfHeight(lblLevel) - halfHeight(lblScore) - 10.0F);
        }
    }
}

void GUIWin::showGUI(int map, int newScore, int newStars)
{
    HUtility::playSound("Audio/MissionComplete.mp3", false, 1.0F);
    stars = newStars;
    mapIndex = map;
    score = newScore;
    HBaseGUI::showGUI(nullptr);
    if (lblLevel != nullptr) {
        // Map indices count from 0 but the player's levels from 1: map 6 reads "Level: 7".
        lblLevel->setString("Level: " + HUtility::toString(map + 1));
    }
    if (lblScore != nullptr) {
        lblScore->setString("Score: " + HUtility::toString(newScore));
    }
    screen_layout::turnRings(this, TAG_RING);
    setVisibleComponents(false);
    // The callback holds a reference, so the screen stays alive until the flight is over even if
    // its other owners let go.
    keel::Ref<GUIWin> self(this);
    screen_layout::flyBannerIn(imgTop, imgBottom, [self]() { self->finishEff(); });
}

void GUIWin::setVisibleComponents(bool visible)
{
    for (keel::Node* node : std::initializer_list<keel::Node*>{lblLevel, lblScore, btnHome, btnShare, btnRate}) {
        if (node != nullptr) {
            node->setVisible(visible);
        }
    }
    // The last map has no next one.
    btnNext->setVisible(visible && mapIndex < GameManager::LAST_MAP);
    animTitle->setVisible(visible);
    if (visible) {
        animTitle->play();
    } else {
        animTitle->pause();
    }
    // With 2 stars, j = 3 needs 1 and j = 4 needs 2, so both show; j = 5 needs 3 and stays hidden.
    for (int j = 0; j < 6; ++j) {
        // The empty stars always show with the results; earned star n only for n stars or more.
        getImage(TAG_STAR + j)->setVisible(visible && (j < 3 || stars >= j - 2));
    }
}

void GUIWin::finishEff()
{
    setVisibleComponents(true);
    // A missing "Rate" entry counts as not rated. The return keeps the advertisement from opening
    // on top of the rating request.
    if (!CrossPlatform::getBoolForKey("Rate", false) && mapIndex == MAP_ASKING_RATE) {
        GUIManager::getInstance()->guiRate->showGUI();
        return;
    }
    if (mapIndex >= 0 && !GameUtility::isNoAdsVersion()) {
        GameManager::getInstance()->showPlainAd();
    }
}

std::string GUIWin::shareText() const
{
    // The translated text carries the placeholders. The game's name goes in last, so nothing
    // inside it is taken for a score or level placeholder.
    std::string text = HLocalizedString("MESSAGE_SHARE", "");
    text = HUtility::replaceString(text, "@score", HUtility::toString(score));
    text = HUtility::replaceString(text, "@level", HUtility::toString(mapIndex + 1));
    return HUtility::replaceString(text, "@game", GameUtility::getGameName());
}

void GUIWin::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    const int tag = image->tag;
    // Relies on the four button tags being consecutive: the backdrop, banner, rings and stars fall
    // outside the range and make no sound.
    if (tag < TAG_HOME || tag > TAG_NEXT) {
        return;
    }
    HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
    GameManager* game = GameManager::getInstance();
    switch (tag) {
    case TAG_HOME:
        hideGUI(false);
        game->goHome();
        break;
    case TAG_SHARE:
        CrossPlatform::shareScore(shareText(), GameUtility::getLinkGame(), "");
        break;
    case TAG_RATE:
        CrossPlatform::rateApp();
        break;
    case TAG_NEXT: {
        // A second guard beside the hidden button: past the last map the screen stays up and
        // nothing is cleared.
        const int next = ObjectManager::getInstance()->getIdMap() + 1;
        if (next > GameManager::LAST_MAP) {
            keel::log("no map after map %d", next - 1);
            break;
        }
        CrossPlatform::setBoolForKey("Hard" + std::to_string(next), game->isHard);
        hideGUI(false);
        // clearMap releases the sheets of the map the object manager still holds, so it must run
        // before the next map is entered.
        game->clearMap();
        game->gotoMap(next);
        break;
    }
    default:
        break;
    }
}
