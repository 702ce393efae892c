/*
 * Shows a map's ground picture in a scroll view and keeps the mesh picture and the battle layers
 * aligned with it. initGUI builds the parts, and showGUI loads one map into them and resets what
 * the last battle left behind. Later movement comes back through the scroll view's delegate calls,
 * which both end in followGround. startAnimationZoom plays the opening: a zoom, then a scroll to
 * the map's own position and, in the tutorial, the pointing hand.
 */
#include "GUI/GUIBackground.h"

#include "Data/DataManager.h"
#include "GUI/GUIManager.h"
#include "Game/GameConst.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HUtility.h"
#include "core/Log.h"
#include "scene/SpriteFrameCache.h"

namespace {

constexpr const char* FINISH_ZOOM_KEY = "finishZoom";

// The layers that carry map coordinates: battlefield objects and short-lived effects.
constexpr int BATTLE_LAYERS[] = {1, 4};

}  // namespace

void GUIBackground::initGUI()
{
    setAnchorPoint(keel::Vec2());
    setPosition(keel::Vec2());

    keel::Ref<HImage> ground = HImage::create();
    // The ground leaves touches alone so that dragging and zooming reach the scroll view.
    ground->touchEnabled = false;
    imageGround = ground;

    if (scrollView) {
        removeChild(scrollView, true);  // rebuilt after a clearing hide
    }
    // The ground becomes the view's content, so scrolling moves this image itself; followGround
    // reads the result from it.
    scrollView = keel::ScrollView::create(HUtility::getVisibleSize(), ground);
    addChild(scrollView);
    scrollView->setDelegate(this);
    scrollView->setMinScale(1.0F);
    scrollView->setMaxScale(GameConst::ZOOM_OUT_MAX);
    scrollView->setPosition(keel::Vec2());

    keel::Ref<HImage> mesh = HImage::create();
    mesh->tag = 0;
    addImage(mesh);
    imageMesh = mesh;
}

void GUIBackground::updateOrientationChanged()
{
    scrollView->setViewSize(HUtility::getVisibleSize());
}

void GUIBackground::onHideGUI()
{
    // Lets go of the pictures while the battlefield is hidden; the image objects stay, and showGUI
    // loads them again by name.
    if (imageGround != nullptr) {
        imageGround->setTexture(nullptr);
    }
    if (imageMesh != nullptr) {
        imageMesh->setTexture(nullptr);
    }
}

void GUIBackground::showGUI(int map)
{
    // Kept for finishZoom, which runs later and looks the map up again.
    idMap = map;
    // Has to come before the images are used, since after a clearing hide they must be built again
    // first.
    HBaseGUI::showGUI(HLayerMgr::getInstance()->getLayer(0));

    const DataMap* data = DataManager::getInstance()->getDataMap(map);
    const float width = HUtility::getVisibleSize().width;
    if (data == nullptr) {
        keel::log("GUIBackground: no map %d", map);
        imageGround->setTexture(nullptr);
        imageMesh->setTexture(nullptr);
    } else {
        imageGround->initWithName(data->getImgGround().c_str());
        if (data->getImgMesh().empty()) {
            imageMesh->setTexture(nullptr);
        } else {
            imageMesh->initWithName(data->getImgMesh().c_str());
            imageMesh->setAnchorPoint(keel::Vec2());
        }
    }
    const float groundWidth = imageGround->getContentSize().width;
    // Guards the division when the ground has no size. A ground 2272 wide in a view 1136 wide gets
    // scale 0.5; the height takes the same factor, whatever the view's height.
    if (groundWidth > 0.0F) {
        imageGround->setScale(width / groundWidth);  // the ground fills the visible width
    }
    imageGround->setAnchorPoint(keel::Vec2());
    imageGround->setPosition(keel::Vec2());
    // The mesh leaves the last battle's zoom behind too, or it would lie off the new ground
    // until the view next moves.
    imageMesh->setPosition(keel::Vec2());
    imageMesh->setScale(imageGround->getScaleX(), imageGround->getScaleY());
    imageMesh->setVisible(false);

    // Measured after scaling: a ground of 2272 by 1280 at scale 0.5 gives 1136 by 640.
    const keel::Size size = imageGround->getBoundingBox().size;
    setContentSize(size);
    setPosition(keel::Vec2());
    // The battle layers take this node's anchor, scale and position, so their coordinates start at
    // the ground's corner and no zoom from an earlier battle remains.
    for (int id : BATTLE_LAYERS) {
        HLayer* layer = HLayerMgr::getInstance()->getLayer(id);
        layer->setContentSize(size);
        layer->setAnchorPoint(getAnchorPoint());
        layer->setScale(getScaleX(), getScaleY());
        layer->setPosition(getPosition());
    }

    if (data != nullptr) {
        // Done after both images have been set up by these names, so that the frame cache does not
        // go on holding the pictures.
        keel::SpriteFrameCache* frames = keel::SpriteFrameCache::getInstance();
        frames->removeFrame(data->getImgGround());
        frames->removeFrame(data->getImgMesh());
    }
}

void GUIBackground::setEnableScroll(bool enable)
{
    // There is no view to switch until initGUI has run.
    if (scrollView) {
        scrollView->setTouchEnabled(enable);
    }
}

void GUIBackground::setMeshVisible(bool visible)
{
    if (imageMesh != nullptr) {
        imageMesh->setVisible(visible);
    }
}

void GUIBackground::startAnimationZoom()
{
    if (!scrollView) {
        return;  // never shown
    }
    scrollView->setZoomScale(1.0F);
    scrollView->animateZoomScale(GameConst::ZOOM_OUT_MAX, ZOOM_DURATION);
    // Waits exactly as long as the zoom lasts, so the scroll in finishZoom starts afterwards and
    // the two animations do not compete for the ground's position.
    scheduleOnce([this](float dt) { finishZoom(dt); }, ZOOM_DURATION, FINISH_ZOOM_KEY);
}

void GUIBackground::finishZoom(float /*dt*/)
{
    const DataMap* data = DataManager::getInstance()->getDataMap(idMap);
    // An unknown map only skips the scroll; the tutorial hand still appears.
    if (data != nullptr) {
        scrollView->animateContentOffset(data->getPos(), SCROLL_DURATION);
    }
    GUIControl* hud = GUIManager::getInstance()->guiControl;
    if (hud->isTutorial) {
        hud->setVisibleHand(true, 0, keel::Vec2());
    }
}

void GUIBackground::scrollViewDidScroll(keel::ScrollView* /*view*/)
{
    // A plain scroll leaves the zoom unchanged, so only positions are copied.
    followGround(false);
}

void GUIBackground::scrollViewDidZoom(keel::ScrollView* view)
{
    // The ground's lower-left corner never moves inside the screen.
    keel::Vec2 offset = view->getContentOffset();
    // An offset above 0 would leave a gap at the left or bottom edge. For example, (30, -20)
    // becomes (0, -20).
    if (offset.x > 0.0F) {
        offset.x = 0.0F;
    }
    if (offset.y > 0.0F) {
        offset.y = 0.0F;
    }
    // Applied without animation, so followGround reads the corrected position straight away.
    view->setContentOffset(offset, false);
    followGround(true);
}

// Copies the ground's position, and on request the view's zoom, to the battle layers and the mesh.
// Skipping one of them would make towers, effects or the mesh drift off the ground.
void GUIBackground::followGround(bool withScale)
{
    if (imageGround == nullptr) {
        return;
    }
    const keel::Vec2 at = imageGround->getPosition();
    const float zoom = scrollView->getZoomScale();
    for (int id : BATTLE_LAYERS) {
        HLayer* layer = HLayerMgr::getInstance()->getLayer(id);
        layer->setPosition(at);
        if (withScale) {
            layer->setScale(zoom);
        }
    }
    imageMesh->setPosition(at);
    if (withScale) {
        imageMesh->setScale(zoom);
    }
}
