/*
 * Supplies the picture, bar, text and speed of a loading screen whose members and progress are
 * inherited from GUILoading.
 */
#include "GUI/GUISplash.h"

#include "Halyard/Utility/HUtility.h"

void GUISplash::initGUI()
{
    imgBackground = addImage("GUISplash/Loading.jpg", 0);
    imgBarBackground = addImage("GUISplash/loading_bg.png", 0);
    progressBar = addProgressBar("GUISplash/loading_full.png", 0);
    label = addLabel("Loading 0%", 0, "fonts/font.fnt");
}

void GUISplash::updateOrientationChanged()
{
    const keel::Size size = HUtility::getVisibleSize();
    imgBackground->setPosition(size.width / 2.0F, size.height / 2.0F);
    imgBarBackground->setPosition(size.width / 2.0F, size.height / 2.0F - 200.0F);
    // The full bar lies exactly on its background, so its filled part covers the empty one.
    progressBar->setPosition(imgBarBackground->getPosition());
    if (label != nullptr) {
        label->setPosition(imgBarBackground->getPositionX(), imgBarBackground->getPositionY() - 100.0F);
    }
}

void GUISplash::initComponents()
{
    // At this rate, going from 0 to 100 would take 10 seconds.
    speed = 10.0F;
}
