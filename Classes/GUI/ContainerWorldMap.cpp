/*
 * Builds the tappable map nodes once, then redraws their pictures and stars from the stored
 * progress whenever asked. initWorldMap has to run before updateState and showMapInfo, which find
 * each node by its tag and use the star holder, marker and glow made there. A touch arrives in
 * onTouchImage, which turns the tag back into a map index and passes it to showMapInfo.
 */
#include "GUI/ContainerWorldMap.h"

#include <string>

#include "GUI/GUIManager.h"
#include "Game/GameUtility.h"
#include "Halyard/Utility/HUtility.h"
#include "Platform/CrossPlatform.h"
#include "action/MoveBy.h"
#include "action/RepeatForever.h"
#include "action/Sequence.h"

namespace {

// The node places on the background (design units, its bottom-left corner the origin).
constexpr float NODE_PLACES[ContainerWorldMap::NUM_MAP][2] = {
    {230, 457},  {343, 365},  {421, 446},  {559, 381},  {559, 561},  {709, 301},  {824, 389},
    {986, 333},  {1109, 415}, {1317, 471}, {1350, 320}, {1492, 438}, {1655, 375}, {1884, 310},
    {1995, 377}, {2135, 323}, {2255, 204}, {2390, 285}, {2518, 428}, {2269, 414},
};

// Map 3 gives GUI/GUIHome/3.png when open and GUI/GUIHome/3_.png when closed.
std::string nodePicture(int map, bool open)
{
    // A closed map's picture has "_" after the number.
    return "GUI/GUIHome/" + std::to_string(map) + (open ? "" : "_") + ".png";
}

}  // namespace

bool ContainerWorldMap::init()
{
    if (!HContainer::init()) {
        return false;
    }
    // Scaled with the zoom about its corner, like the background.
    setAnchorPoint(keel::Vec2(0.0F, 0.0F));
    return true;
}

void ContainerWorldMap::initWorldMap()
{
    listPosition.clear();
    for (const auto& place : NODE_PLACES) {
        // The first node, at 457 in the table, ends up at y 507.
        listPosition.emplace_back(place[0], place[1] + NODE_SHIFT);
    }
    animSelect = addSheetAnimation("GUI/GUIHome/select_", 8, 0.2F, 0);
    animSelect->setVisible(false);
    for (int i = 0; i < NUM_MAP; ++i) {
        HImage* node = addImage(nodePicture(i, true).c_str(), TAG_NODE + i);
        node->setScale(NODE_SCALE);
        node->setAnchorPoint(keel::Vec2(0.5F, 0.5F));
        node->setPosition(listPosition[static_cast<size_t>(i)]);
        node->pressEffect = true;
    }
    // The local reference keeps the holder alive until it has been added; the member is a plain
    // pointer.
    keel::Ref<HContainer> stars = HContainer::create();
    starContainer = stars.get();
    starContainer->setAnchorPoint(keel::Vec2(0.0F, 0.0F));
    addContainer(starContainer, 0);
    imgSelect = addImage("GUI/GUIHome/select_stage.png", 0);
    // The marker hovers near the selected node and must not take touches meant for the nodes.
    imgSelect->touchEnabled = false;
    imgSelect->setVisible(false);
}

void ContainerWorldMap::updateState()
{
    // Stars are rebuilt from nothing on each call, so repeated calls do not stack them; the nodes
    // stay and only change picture.
    starContainer->clearComponents();
    for (int i = 0; i < NUM_MAP; ++i) {
        HImage* node = getImage(TAG_NODE + i);
        node->setScale(NODE_SCALE);
        const bool open = GameUtility::isUnlockMap(i);
        if (open) {
            const int stars = CrossPlatform::getIntForKey("Star" + std::to_string(i), 0);
            HImage* star = starContainer->addImage(("GUI/GUIHome/star_" + std::to_string(stars) + ".png").c_str(), 0);
            star->touchEnabled = false;
            // Takes the shift off again: under the first node, at y 507, the stars sit at 457.
            star->setPosition(node->getPositionX(), node->getPositionY() - NODE_SHIFT);
        }
        node->initWithName(nodePicture(i, open).c_str());
    }
}

// The map index must be 0 to 19, because the node found by its tag is used without a check.
keel::Vec2 ContainerWorldMap::showMapInfo(int map)
{
    GUIManager::getInstance()->guiMapInfo->showGUI(map);
    const keel::Vec2 place = getImage(TAG_NODE + map)->getPosition();
    imgSelect->setVisible(true);
    // Without this, each new selection would add another endless bob to the one already running.
    imgSelect->stopAllActions();
    imgSelect->runAction(keel::RepeatForever::create(keel::Sequence::create(
        keel::MoveBy::create(0.3F, keel::Vec2(0.0F, -50.0F)), keel::MoveBy::create(0.3F, keel::Vec2(0.0F, 50.0F)))));
    // Set afresh for each selection, so a bob cut short leaves no offset. For a node at y 507 the
    // marker rests at 677 and dips to 627.
    imgSelect->setPosition(place.x, place.y + 170.0F);
    animSelect->setPosition(place);
    animSelect->setVisible(true);
    animSelect->stopAllActions();
    animSelect->play();
    return place;
}

void ContainerWorldMap::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    // Node tags start at 200, so tag 205 selects map 5 and lower tags are ignored.
    if (image->tag < TAG_NODE) {
        return;
    }
    HUtility::playSound("Audio/BtnPlay.wav", false, 1.0F);
    showMapInfo(image->tag - TAG_NODE);
}
