/*
 * Runs the home screen: a scroll view carries the map picture, and a separate container carries
 * the nodes above it. The container is not part of the scrolled content, so the two scroll
 * callbacks copy the picture's position, and on zooming the scale, to keep each node on its place.
 * showGUI refreshes the nodes, selects the player's level and then scrolls to the position that
 * selection returns.
 */
#include "GUI/GUIWorldMap.h"

#include <algorithm>

#include "GUI/GUIManager.h"
#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "Halyard/Utility/HUtility.h"
#include "Platform/CrossPlatform.h"
#include "action/MoveTo.h"
#include "action/RepeatForever.h"
#include "action/Sequence.h"
#include "core/Log.h"

void GUIWorldMap::initGUI()
{
    const keel::Size size = HUtility::getVisibleSize();
    imgBackground = HImage::create("Map/bg.jpg");
    // Anchored at its bottom-left corner, so its position can be copied straight to the node
    // container.
    imgBackground->setAnchorPoint(keel::Vec2(0.0F, 0.0F));
    imgBackground->touchEnabled = false;
    scrollView = keel::ScrollView::create(size, imgBackground.get());
    scrollView->setDelegate(this);
    scrollView->setMinScale(1.0F);
    scrollView->setMaxScale(GameConst::ZOOM_OUT_MAX);
    scrollView->setPosition(0.0F, 0.0F);
    addChild(scrollView.get());

    // The local reference keeps the new container alive until addContainer has listed it; the
    // member is only a plain pointer.
    keel::Ref<ContainerWorldMap> overlay = ContainerWorldMap::create();
    containerWorldMap = overlay.get();
    containerWorldMap->initWorldMap();
    addContainer(containerWorldMap, 0);
    containerWorldMap->setPosition(0.0F, 0.0F);

    imgRuler = addImage("GUI/GUIHome/ruler.png", TAG_PICTURE);
    // With the anchor at the bottom-right corner, a position of (width, 0) sets the ruler flush
    // with the right edge.
    imgRuler->setAnchorPoint(keel::Vec2(1.0F, 0.0F));
    imgBar = addImage("GUI/GUIHome/bar1.png", TAG_PICTURE);
    btnMoreGames = addImage("GUI/GUIHome/btn_moregame_1.png", TAG_MORE_GAMES);
    btnMoreGames->pressEffect = true;
    btnSetting = addImage("GUI/GUIHome/btn_seting_select.png", TAG_SETTING);
    btnSetting->pressEffect = true;
}

void GUIWorldMap::updateOrientationChanged()
{
    const keel::Size size = HUtility::getVisibleSize();
    scrollView->setViewSize(size);
    // The running slide aims at the old width and would pull the ruler back there; showGUI starts
    // it again with the current one.
    imgRuler->stopAllActions();
    imgRuler->setPosition(size.width, 0.0F);
    imgBar->setPosition(imgBar->getWidth() / 2.0F, size.height - imgBar->getHeight() / 2.0F);
    btnMoreGames->setPosition(btnMoreGames->getWidth() / 2.0F, size.height / 2.0F);
    btnSetting->setPosition(size.width - btnSetting->getWidth() / 2.0F - 20.0F,
                            size.height - btnSetting->getHeight() / 2.0F - 10.0F);
}

void GUIWorldMap::showGUI()
{
    HUtility::stopPlayBackgroundMusic();
    HUtility::playBackgroundMusic("Audio/Home.mp3", true);
    HBaseGUI::showGUI(nullptr);
    // The nodes take up the stored progress before one of them is selected below.
    containerWorldMap->updateState();
    const keel::Size size = HUtility::getVisibleSize();
    // Slides down by 50 over a second and snaps back, for ever.
    imgRuler->stopAllActions();
    imgRuler->runAction(
        keel::RepeatForever::create(keel::Sequence::create(keel::MoveTo::create(1.0F, keel::Vec2(size.width, -50.0F)),
                                                           keel::MoveTo::create(0.0F, keel::Vec2(size.width, 0.0F)))));

    const int level = GameManager::getInstance()->getLevel();
    const keel::Vec2 place = containerWorldMap->showMapInfo(level);
    // The selected node in the middle of the view; the last few near the right edge instead.
    float offsetX = level >= LEVEL_SCROLL_RIGHT ? size.width - place.x - 250.0F : size.width / 2.0F - place.x;
    // Keeps the map's left edge from coming into view. On a view 1280 wide, a node at 200 gives
    // 440, cut to 0; a node at 1000 gives -360 and sits in the middle. From LEVEL_SCROLL_RIGHT on,
    // a node at 2500 gives -1470 and sits 250 from the right edge.
    offsetX = std::min(offsetX, 0.0F);
    scrollView->setContentOffset(keel::Vec2(offsetX, 0.0F), true);
    GUIManager::getInstance()->guiAds->showGUI();
}

void GUIWorldMap::onHideGUI()
{
    GUIAds* ads = GUIManager::getInstance()->guiAds.get();
    // The panel may not be up at this point, so it is hidden only if shown.
    if (ads->isShown()) {
        ads->hideGUI(false);
    }
}

void GUIWorldMap::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    switch (image->tag) {
    case TAG_MORE_GAMES:
        HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
        keel::log("more game");
        CrossPlatform::openLink(HLocalizedString("LINK_MORE_GAMES_ANDROID", ""));
        break;
    case TAG_SETTING:
        HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
        GUIManager::getInstance()->guiSetting->showGUI(true);
        break;
    // The ruler and the title bar share TAG_PICTURE and end here without a sound.
    default:
        break;
    }
}

void GUIWorldMap::scrollViewDidScroll(keel::ScrollView* /*view*/)
{
    containerWorldMap->setPosition(imgBackground->getPosition());
}

void GUIWorldMap::scrollViewDidZoom(keel::ScrollView* view)
{
    const keel::Vec2 offset = view->getContentOffset();
    // Zooming can leave a gap at the left or bottom edge: an offset of (30, -20) becomes (0, -20).
    // This comes before the copying below, so the nodes get the corrected position.
    view->setContentOffset(keel::Vec2(std::min(offset.x, 0.0F), std::min(offset.y, 0.0F)), false);
    containerWorldMap->setPosition(imgBackground->getPosition());
    containerWorldMap->setScale(view->getZoomScale());
}
