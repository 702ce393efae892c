/*
 * Walks the player through two hints over the HUD and then passes control on. The member step is
 * the whole state: showGUI sets it to 0, the first touch on the next button makes it 1 and the
 * second closes the screen. updateTutorialState turns it into a text and an arrow position, and
 * runs again after each layout. On closing, this class also sets the game state, paused behind the
 * tower information or playing.
 */
#include "GUI/GUIMoneyHealthTutorial.h"

#include <vector>

#include "Battle/ObjectManager.h"
#include "GUI/GUIManager.h"
#include "GUI/ScreenLayout.h"
#include "Game/GameManager.h"
#include "Platform/CrossPlatform.h"

using screen_layout::halfHeight;
using screen_layout::halfWidth;

void GUIMoneyHealthTutorial::initGUI()
{
    screen_layout::addBackdrop(this, 100, TAG_BACKDROP);
    imgPopup = addImage("GUI/GUIMoneyHealthTutorial/popup_new_2.png", TAG_PICTURE);
    imgArrow = addImage("GUI/GUIMoneyHealthTutorial/arrow.png", TAG_PICTURE);
    addImage("GUI/GUIMoneyHealthTutorial/btn_next_new.png", TAG_NEXT)->pressEffect = true;
    lblMessage = addLabel("Message", 0, "fonts/font.fnt");
    if (lblMessage != nullptr) {
        lblMessage->setAlignment(keel::TextHAlignment::CENTER);
    }
}

void GUIMoneyHealthTutorial::updateOrientationChanged()
{
    const keel::Size size = HUtility::getVisibleSize();
    screen_layout::coverScreen(getImage(TAG_BACKDROP));
    imgPopup->setPosition(halfWidth(imgPopup) + 200.0F, size.height - halfHeight(imgPopup) - 90.0F);
    const keel::Vec2 popup = imgPopup->getPosition();
    if (lblMessage != nullptr) {
        lblMessage->setPosition(popup.x, popup.y + 20.0F);
    }
    HImage* next = getImage(TAG_NEXT);
    next->setPosition(popup.x + halfWidth(imgPopup) - halfWidth(next) - 30.0F, popup.y - halfHeight(imgPopup) + 50.0F);
    // The arrow's height is taken from the popup, so this has to follow the popup's placing.
    updateTutorialState();
}

void GUIMoneyHealthTutorial::showGUI()
{
    HBaseGUI::showGUI(nullptr);
    // The same instance serves every showing, so the step left by an earlier one must be cleared
    // before the text and arrow are set.
    step = 0;
    updateTutorialState();
    // The HUD's own pointing hand is taken away, leaving this screen's arrow as the pointer.
    GUIManager::getInstance()->guiControl->setVisibleHand(false, 0, keel::Vec2());
}

void GUIMoneyHealthTutorial::updateTutorialState()
{
    if (lblMessage != nullptr) {
        lblMessage->setString(step == 0 ? "Touch here to get\nmore money" : "Touch here to get\nmore health");
    }
    // The arrow stands on the popup's top edge and points up at the HUD's panel.
    imgArrow->setPosition(step == 0 ? ARROW_X_MONEY : ARROW_X_HEALTH,
                          imgPopup->getPositionY() + halfHeight(imgPopup) + halfHeight(imgArrow) - 10.0F);
}

void GUIMoneyHealthTutorial::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    // The popup, the arrow and the backdrop have other tags, so touching them does not advance the
    // tutorial.
    if (image->tag != TAG_NEXT) {
        return;
    }
    HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
    if (step == 0) {
        step = 1;
        updateTutorialState();
        return;
    }
    hideGUI(false);
    GameManager* game = GameManager::getInstance();
    GUIManager* gui = GUIManager::getInstance();
    const int map = ObjectManager::getInstance()->getIdMap();
    const std::vector<int> towers = game->getInfoTower(map);
    if (!towers.empty()) {
        // The battle stays paused while the tower information is open; the other branch starts it
        // at once.
        game->setState(GameState::PAUSED);
        gui->guiGunInfo->showGUI(towers);
        CrossPlatform::setBoolForKey("InfoTower" + std::to_string(map), false);
    } else {
        game->setState(GameState::PLAYING);
        gui->guiBackground->startAnimationZoom();
    }
}
