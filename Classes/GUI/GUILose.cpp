/*
 * Presents a defeat in two stages. showGUI hides the title, message, buttons and flames and sends
 * the banner halves in; when they have landed, finishEff reveals the rest and may ask for an
 * advertisement. A tap on home or replay then hides the screen and hands over to GameManager.
 * mapIndex carries the map from the first stage to the second.
 */
#include "GUI/GUILose.h"

#include <initializer_list>

#include "GUI/ScreenLayout.h"
#include "Game/GameManager.h"
#include "Game/GameUtility.h"

using screen_layout::halfHeight;
using screen_layout::halfWidth;

namespace {

keel::Ref<keel::ParticleSystem> makeFlame()
{
    // Null if the effect cannot be loaded, so the code that uses a flame tests it first.
    keel::Ref<keel::ParticleSystem> flame = keel::ParticleSystem::create("Particle/EyeFire.plist");
    if (flame) {
        flame->setPositionType(keel::ParticleSystem::PositionType::FREE);
        flame->setDuration(keel::ParticleSystem::DURATION_INFINITY);
    }
    return flame;
}

}  // namespace

void GUILose::initGUI()
{
    // A defeat's rings: alarm red and cold steel, the palette's red.mid and tone.steel.
    screen_layout::addResultBackdrop(this, TAG_BACKGROUND, TAG_RING, keel::Rgb(0xe8, 0x48, 0x3c),
                                     keel::Rgb(0x55, 0x69, 0x7a), "GUI/GUILose/lose_0.png", "GUI/GUILose/lose_1.png",
                                     TAG_PICTURE, imgTop, imgBottom);
    // Shares TAG_PICTURE with the banner pictures, a tag that onTouchImage ignores.
    imgDefeat = addImage("GUI/GUILose/LOSE.png", TAG_PICTURE);
    lblMessage = addLabel("Oh, You played well but you can do it better!", 0, "fonts/font_game-export.txt");
    if (lblMessage != nullptr) {
        lblMessage->setScale(0.85F);
    }
    btnHome = addImage("GUI/GUIWin/btn_home.png", TAG_HOME);
    btnHome->pressEffect = true;
    btnReplay = addImage("GUI/GUILose/btn_replay.png", TAG_REPLAY);
    btnReplay->pressEffect = true;
    leftFlame = makeFlame();
    rightFlame = makeFlame();
    for (keel::ParticleSystem* flame : {leftFlame.get(), rightFlame.get()}) {
        if (flame != nullptr) {
            addChild(flame);
        }
    }
}

void GUILose::updateOrientationChanged()
{
    const keel::Size size = HUtility::getVisibleSize();
    const float cx = size.width / 2.0F;
    const float cy = size.height / 2.0F;
    screen_layout::placeResultBackdrop(this, TAG_BACKGROUND, TAG_RING, imgTop, imgBottom);
    imgDefeat->setPosition(cx, cy);
    if (lblMessage != nullptr) {
        lblMessage->setPosition(cx, cy - 130.0F);
    }
    // The buttons' inner edges lie 30 units from the centre line: buttons 100 wide are centred 80
    // to either side.
    btnHome->setPosition(cx - halfWidth(btnHome) - 30.0F, halfHeight(btnHome) + 30.0F);
    btnReplay->setPosition(cx + halfWidth(btnReplay) + 30.0F, btnHome->getPositionY());
    if (leftFlame) {
        leftFlame->setPosition(cx - 20.0F, cy + 120.0F);
    }
    if (rightFlame) {
        rightFlame->setPosition(cx + 20.0F, cy + 120.0F);
    }
}

void GUILose::showGUI(int map)
{
    HUtility::playSound("Audio/Defeat.wav", false, 1.0F);
    // Stored because finishEff runs only after the banner's flight, when the argument is gone.
    mapIndex = map;
    HBaseGUI::showGUI(nullptr);
    // Must come before the flight starts; finishEff undoes it.
    setVisibleComponents(false);
    screen_layout::turnRings(this, TAG_RING);
    keel::Ref<GUILose> self(this);
    screen_layout::flyBannerIn(imgTop, imgBottom, [self]() { self->finishEff(); });
}

void GUILose::setVisibleComponents(bool visible)
{
    // The element type is spelled out because the pointers have different classes, and a plain
    // braced list could not deduce a common one. The rings and banner halves are left out, so they
    // stay visible during the flight.
    for (keel::Node* node : std::initializer_list<keel::Node*>{btnHome, btnReplay, imgDefeat, lblMessage,
                                                               leftFlame.get(), rightFlame.get()}) {
        if (node != nullptr) {
            node->setVisible(visible);
        }
    }
}

void GUILose::finishEff()
{
    setVisibleComponents(true);
    // No advertisement after losing the first map.
    if (mapIndex > 0 && !GameUtility::isNoAdsVersion()) {
        // Map index 0 never gets here; index 1 and up do, unless this is the version without
        // advertisements.
        GameManager::getInstance()->showPlainAd();
    }
}

void GUILose::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    if (image->tag != TAG_HOME && image->tag != TAG_REPLAY) {
        return;
    }
    HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
    // Hidden before GameManager is called, so the change of screen or the new game starts with
    // this one out of the way.
    hideGUI(false);
    if (image->tag == TAG_HOME) {
        GameManager::getInstance()->goHome();
    } else {
        GameManager::getInstance()->replayGame();
    }
}
