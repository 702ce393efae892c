/*
 * Runs a timed offer on a single node: showGUI resets the node and starts its action sequence, and
 * onTouchImage turns a tap on OK into an advertisement request. The picture and the button are
 * placed around the node's origin, so updateOrientationChanged has to move only the node.
 */
#include "GUI/GUIGetHealth.h"

#include "GUI/ScreenLayout.h"
#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "Halyard/HLayerMgr.h"
#include "action/Blink.h"
#include "action/CallbackAction.h"
#include "action/Delay.h"
#include "action/FadeOut.h"
#include "action/Sequence.h"

void GUIGetHealth::initGUI()
{
    imgBackground = addImage("GUI/GUIGetHealth/bg.png", TAG_BACKGROUND);
    btnOk = addImage("GUI/GUIGetHealth/btn_ok.png", TAG_OK);
    btnOk->pressEffect = true;
    imgBackground->setPosition(0.0F, 0.0F);
    btnOk->setPosition(0.0F, -screen_layout::halfHeight(btnOk) - 20.0F);
    setAnchorPoint(keel::Vec2(0.0F, 0.0F));
}

void GUIGetHealth::updateOrientationChanged()
{
    setPosition(525.0F, HUtility::getVisibleSize().height - 120.0F);
}

void GUIGetHealth::showGUI()
{
    // A faded offer still counts as shown, so a repeated call skips this and just restarts the
    // sequence.
    if (!isShown()) {
        HBaseGUI::showGUI(HLayerMgr::getInstance()->getLayer(3));
    }
    setOpacity(255);
    setVisible(true);
    // Ends a sequence still running, which would otherwise hide the renewed offer too early.
    stopAllActions();
    // Lets the node's fade reach its picture and button.
    setCascadeOpacityEnabled(true);
    keel::Ref<GUIGetHealth> self(this);
    runAction(keel::Sequence::create(keel::Blink::create(BLINK_TIME, BLINKS), keel::Delay::create(WAIT_TIME),
                                     keel::FadeOut::create(FADE_TIME),
                                     // Faded out: out of sight and out of reach of touches.
                                     keel::CallbackAction::create([self]() { self->setVisible(false); })));
}

void GUIGetHealth::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    if (image->tag != TAG_OK) {
        return;
    }
    HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
    GameManager::getInstance()->showRewardedAd(GameConst::UNITY_ADS_ZONE_HEALTH, 2);
    hideGUI(false);
}
