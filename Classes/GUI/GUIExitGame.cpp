/*
 * Asks a question with an OK and a cancel button. initGUI adds the parts, and
 * updateOrientationChanged places them, so it needs the tagged images to exist already. showGUI
 * swaps the placeholder message for the caller's text, and onTouchImage tells the two buttons
 * apart by tag.
 */
#include "GUI/GUIExitGame.h"

#include "GUI/ScreenLayout.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "app/Application.h"

using screen_layout::halfWidth;

void GUIExitGame::initGUI()
{
    screen_layout::addBackdrop(this, 100, TAG_BACKDROP);
    HImage* dialog = addImage("GUI/GUIRate/dialog_bg.png", TAG_DIALOG);
    lblTitle = addLabel(HLocalizedString("TITLE_ANNOUNCEMENT", "").c_str(), 0, "fonts/font_game-export.txt");
    lblMessage = addLabel("Message", 0, "fonts/font.fnt");
    if (lblMessage != nullptr) {
        lblMessage->setAlignment(keel::TextHAlignment::CENTER);
        // Long text wraps 80 units short of the dialog's width: at 520 for a dialog 600 wide.
        lblMessage->setMaxLineWidth(dialog->getWidth() - 80.0F);
    }
    addImage("GUI/GUISetting/btn_ok.png", TAG_OK)->pressEffect = true;
    addImage("GUI/GUIRate/btn_cancel.png", TAG_CANCEL)->pressEffect = true;
}

void GUIExitGame::updateOrientationChanged()
{
    screen_layout::placeMessageDialog(getImage(TAG_BACKDROP), getImage(TAG_DIALOG), lblTitle, lblMessage);
    // Read only after placeMessageDialog, because both buttons are placed relative to the dialog.
    const keel::Vec2 centre = getImage(TAG_DIALOG)->getPosition();
    HImage* ok = getImage(TAG_OK);
    // Inner edges end 5 units from the centre line, so buttons 100 wide sit 55 to either side.
    ok->setPosition(centre.x - halfWidth(ok) - 5.0F, centre.y - 150.0F);
    HImage* cancel = getImage(TAG_CANCEL);
    cancel->setPosition(centre.x + halfWidth(cancel) + 5.0F, centre.y - 150.0F);
}

void GUIExitGame::showGUI(const std::string& text)
{
    HBaseGUI::showGUI(nullptr);
    if (lblMessage != nullptr) {
        lblMessage->setString(text);
    }
}

void GUIExitGame::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    switch (image->tag) {
    case TAG_CANCEL:
        hideGUI(false);
        break;
    case TAG_OK:
        // The loop ends after this frame and the program returns the code.
        keel::Application::getInstance()->quit(0);
        break;
    default:
        break;
    }
}
