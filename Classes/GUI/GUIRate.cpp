/*
 * Asks for a rating through a dialog with two buttons. Both close it, but only the rate button
 * stores the "Rate" flag; later leaves that flag as it was. The shared message-dialog layout
 * places the backdrop, dialog and texts, and the buttons are then placed from the dialog's centre.
 */
#include "GUI/GUIRate.h"

#include "GUI/ScreenLayout.h"
#include "Game/GameUtility.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "Platform/CrossPlatform.h"

using screen_layout::halfWidth;

void GUIRate::initGUI()
{
    screen_layout::addBackdrop(this, 100, TAG_BACKDROP);
    HImage* dialog = addImage("GUI/GUIRate/dialog_bg.png", TAG_DIALOG);
    lblTitle = addLabel(GameUtility::getGameName().c_str(), 0, "fonts/font_game-export.txt");
    lblMessage = addLabel(HLocalizedString("MESSAGE_RATE", "").c_str(), 0, "fonts/font.fnt");
    if (lblMessage != nullptr) {
        // Leaves 40 free on each side when the text is centred: a dialog 600 wide wraps its
        // message at 520.
        lblMessage->setMaxLineWidth(dialog->getWidth() - 80.0F);
    }
    addImage("GUI/GUIWin/btn_rate.png", TAG_RATE)->pressEffect = true;
    addImage("GUI/GUIRate/btn_later.png", TAG_LATER)->pressEffect = true;
}

void GUIRate::updateOrientationChanged()
{
    screen_layout::placeMessageDialog(getImage(TAG_BACKDROP), getImage(TAG_DIALOG), lblTitle, lblMessage);
    // Read only after the dialog has been placed, as both buttons are measured from it.
    const keel::Vec2 centre = getImage(TAG_DIALOG)->getPosition();
    HImage* rate = getImage(TAG_RATE);
    rate->setPosition(centre.x + halfWidth(rate) + 20.0F, centre.y - 150.0F);
    HImage* later = getImage(TAG_LATER);
    later->setPosition(centre.x - halfWidth(later) - 20.0F, rate->getPositionY());
}

void GUIRate::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    switch (image->tag) {
    case TAG_RATE:
        HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
        CrossPlatform::rateApp();
        hideGUI(false);
        CrossPlatform::setBoolForKey("Rate", true);
        break;
    case TAG_LATER:
        HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
        hideGUI(false);
        break;
    // A touch on the dialog picture or the backdrop leaves the dialog open.
    default:
        break;
    }
}
