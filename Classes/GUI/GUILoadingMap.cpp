/*
 * Supplies the steps that GUILoading leaves to its screens. GUILoading::showGUI calls
 * initComponents, which shuts the doors, and update then calls setPercentage until the target is
 * reached and completeLoading takes over. That starts the doors' slide, and completeEff hides the
 * screen at its end. The door positions are only right together with the anchors set in initGUI.
 */
#include "GUI/GUILoadingMap.h"

#include "Halyard/Utility/HUtility.h"
#include "action/CallbackAction.h"
#include "action/MoveBy.h"
#include "action/RepeatForever.h"
#include "action/RotateBy.h"
#include "action/Sequence.h"

namespace {

// The anchor x that lies `inside` units in from the door's left edge; the centre for a door
// without a picture.
float anchorFromLeft(const HImage* door, float inside)
{
    const float width = door->getContentSize().width;
    return width > 0.0F ? inside / width : 0.5F;
}

}  // namespace

void GUILoadingMap::initGUI()
{
    leftDoor = addImage("GUI/GUILoadingMap/door_1.png", 0);
    rightDoor = addImage("GUI/GUILoadingMap/door_2.png", 0);
    spinner = addImage("GUI/GUILoadingMap/loading.png", 0);
    lblLoading = addLabel("Loading 0%", 0, "fonts/font.fnt");
    // Scaling leaves the anchor point in place. For doors 500 wide the anchors are 472.5 / 500 =
    // 0.945 on the left door and 27.5 / 500 = 0.055 on the right one.
    leftDoor->setAnchorPoint(
        keel::Vec2(anchorFromLeft(leftDoor, leftDoor->getContentSize().width - DOOR_OVERLAP), 0.5F));
    rightDoor->setAnchorPoint(keel::Vec2(anchorFromLeft(rightDoor, DOOR_OVERLAP), 0.5F));
}

void GUILoadingMap::updateOrientationChanged()
{
    const keel::Size size = HUtility::getVisibleSize();
    // Both doors fill the screen's height, whatever its shape.
    const float doorHeight = leftDoor->getContentSize().height;
    const float scale = doorHeight > 0.0F ? size.height / doorHeight : 1.0F;
    leftDoor->setScale(scale);
    rightDoor->setScale(scale);
    // A window reshaped while the doors open lets them open: closing them again would cut off
    // the call that hides this screen, leaving it over the battle.
    const bool opening = isShown() && leftDoor->countRunningActions() > 0;
    if (!opening) {
        closeDoors();
    }
    spinner->setPosition(size.width - spinner->getWidth() / 2.0F - 50.0F, spinner->getHeight() / 2.0F + 50.0F);
    if (lblLoading != nullptr) {
        lblLoading->setPosition(spinner->getPositionX() - 150.0F, spinner->getPositionY() - 10.0F);
    }
}

void GUILoadingMap::closeDoors()
{
    const keel::Size size = HUtility::getVisibleSize();
    leftDoor->stopAllActions();
    rightDoor->stopAllActions();
    // Each x matches the anchor's own offset in the picture, so at scale 1 the doors' outer edges
    // meet the screen's edges.
    leftDoor->setPosition(leftDoor->getContentSize().width - DOOR_OVERLAP, size.height / 2.0F);
    rightDoor->setPosition(size.width - rightDoor->getContentSize().width + DOOR_OVERLAP, size.height / 2.0F);
}

void GUILoadingMap::initComponents()
{
    spinner->setVisible(true);
    // completeLoading hides the spinner without stopping it, so an endless turn left from an
    // earlier showing must go before a new one is added.
    spinner->stopAllActions();
    spinner->setRotation(0.0F);
    spinner->runAction(keel::RepeatForever::create(keel::RotateBy::create(1.0F, 360.0F)));
    if (lblLoading != nullptr) {
        lblLoading->setVisible(true);
    }
    closeDoors();
    // Replaces the 50 that GUILoading::showGUI sets just before this call. While pictures are
    // still loading, the percentage reaches 50 after 2.5 s, 60 after 4.5 s and 70 after 9.5 s.
    speed = 20.0F;
    HUtility::playSound("Audio/OpenDoor.wav", false, 1.0F);
}

void GUILoadingMap::setPercentage(float percentage)
{
    if (lblLoading != nullptr) {
        lblLoading->setString(percentageText(percentage));
    }
}

void GUILoadingMap::completeLoading()
{
    // Runs first, while the doors still cover the screen. The base version is not called, as it
    // would hide the screen before the doors could open.
    runCallback();
    spinner->setVisible(false);
    if (lblLoading != nullptr) {
        lblLoading->setVisible(false);
    }
    const float half = HUtility::getVisibleSize().width / 2.0F;
    keel::Ref<GUILoadingMap> self(this);
    // Only the left door reports the end, since both slides take the same time.
    leftDoor->runAction(keel::Sequence::create(keel::MoveBy::create(DOOR_OPEN_TIME, keel::Vec2(-half, 0.0F)),
                                               keel::CallbackAction::create([self]() { self->completeEff(); })));
    rightDoor->runAction(keel::MoveBy::create(DOOR_OPEN_TIME, keel::Vec2(half, 0.0F)));
}

void GUILoadingMap::completeEff()
{
    hideGUI(false);
}
