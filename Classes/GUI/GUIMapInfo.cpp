/*
 * Describes one map on a bar and starts its battle. The components are made in initGUI and placed
 * in updateOrientationChanged, while showGUI rewrites the texts and rebuilds the icons for the map
 * it is given. It keeps the map's index in idMap, which the play button later hands to the game
 * manager. The difficulty is held by the game manager: setHard writes it there, both when a map is
 * shown and when a difficulty button is touched.
 */
#include "GUI/GUIMapInfo.h"

#include <string>
#include <utility>

#include "Data/DataManager.h"
#include "GUI/ScreenLayout.h"
#include "Game/GameManager.h"
#include "Game/GameUtility.h"
#include "Platform/CrossPlatform.h"
#include "core/Log.h"

using screen_layout::halfHeight;
using screen_layout::halfWidth;

namespace {

constexpr int TOWER_PLACES = 6;

// Tower place k, counted from the right.
keel::Vec2 towerPlace(float width, int k)
{
    // At a width of 1280, place 0 is at x = 810 and place 5 at x = 425: the row grows leftwards,
    // 77 a step.
    return keel::Vec2(width - 470.0F - 77.0F * static_cast<float>(k), 113.0F);
}

}  // namespace

void GUIMapInfo::initGUI()
{
    addImage("GUI/GUIMapInfo/bar2.png", TAG_PICTURE)->touchEnabled = false;
    lblMapName = addLabel("Map Name", 0, "fonts/font.fnt");
    lblScore = addLabel("Score", 0, "fonts/font.fnt");
    lblHealth = addLabel("Health", 0, "fonts/font.fnt");
    lblWave = addLabel("Wave", 0, "fonts/font.fnt");
    // The local reference keeps the new container alive until it has been handed to addContainer;
    // the member is a plain pointer and keeps nothing alive.
    keel::Ref<HContainer> icons = HContainer::create();
    containerIcons = icons.get();
    containerIcons->setAnchorPoint(keel::Vec2(0.0F, 0.0F));
    addContainer(containerIcons, 0);
    btnPlay = addSheetAnimation("GUI/GUIMapInfo/btn_play_", 2, 0.2F, TAG_PLAY);
    btnPlay->setContentSize(keel::Size(PLAY_WIDTH, PLAY_HEIGHT));
    btnNormal = addImage("GUI/GUIMapInfo/btn_normal.png", TAG_NORMAL);
    btnHard = addImage("GUI/GUIMapInfo/btn_hard.png", TAG_HARD);
    for (HImage* button : {btnNormal, btnHard}) {
        button->setScale(1.1F);
        button->pressEffect = true;
    }
}

void GUIMapInfo::updateOrientationChanged()
{
    const keel::Size size = HUtility::getVisibleSize();
    HImage* bar = getImage(TAG_PICTURE);
    bar->setPosition(size.width / 2.0F, halfHeight(bar) + 5.0F);
    // The texts stand at fixed places on the bar, which always spans the design width.
    const std::pair<HLabel*, keel::Vec2> places[] = {{lblMapName, keel::Vec2(303.0F, 58.0F)},
                                                     {lblScore, keel::Vec2(762.0F, 17.0F)},
                                                     {lblHealth, keel::Vec2(608.0F, 17.0F)},
                                                     {lblWave, keel::Vec2(463.0F, 17.0F)}};
    for (const auto& [label, place] : places) {
        if (label != nullptr) {
            label->setPosition(place);
        }
    }
    btnPlay->setContentSize(keel::Size(PLAY_WIDTH, PLAY_HEIGHT));
    btnPlay->setPosition(size.width - 135.0F, 72.0F);
    // Measured from the play button, so that one must be placed first. At a width of 1280 it is
    // centred at 1145 and its touch area begins at 1015.5; the difficulty buttons' centres lie
    // half a button plus 5 left of that.
    const float x = btnPlay->getPositionX() - PLAY_WIDTH / 2.0F - halfWidth(btnNormal) - 5.0F;
    btnNormal->setPosition(x, btnPlay->getPositionY() + halfHeight(btnNormal));
    btnHard->setPosition(x, btnPlay->getPositionY() - halfHeight(btnHard) - 2.0F);
}

void GUIMapInfo::showGUI(int map)
{
    idMap = map;
    // A bar already on screen is refilled in place, so going from one map to another does not show
    // it a second time.
    if (!isShown()) {
        HBaseGUI::showGUI(nullptr);
    }
    const DataMap* dataMap = DataManager::getInstance()->getDataMap(map);
    // An unknown map is logged and still shown, with 0 waves, 0 health and six locks.
    if (dataMap == nullptr) {
        keel::log("GUIMapInfo: no map %d", map);
    }
    // Keys and file names use the index counted from 0, the label counts from 1: map 0 reads
    // "Score0" and "Hard0" and is shown as 1.
    const std::string key = std::to_string(map);
    const std::pair<HLabel*, int> numbers[] = {
        {lblMapName, map + 1},
        {lblWave, dataMap != nullptr ? dataMap->getNumWave() : 0},
        {lblHealth, dataMap != nullptr ? dataMap->getHealth() : 0},
        {lblScore, CrossPlatform::getIntForKey("Score" + key, 0)},
    };
    for (const auto& [label, value] : numbers) {
        if (label != nullptr) {
            label->setString(HUtility::toString(value));
        }
    }
    // This also sets the game manager's difficulty, so showing a map is enough to select its
    // stored choice, normal if none is stored.
    setHard(CrossPlatform::getBoolForKey("Hard" + key, false));

    // The icons of the map shown before must go first, or the new ones would pile up on them.
    containerIcons->clearComponents();
    const keel::Size size = HUtility::getVisibleSize();
    int k = 0;
    if (dataMap != nullptr) {
        for (const int tower : dataMap->getListWeapon()) {
            if (k >= TOWER_PLACES) {
                break;
            }
            HImage* icon =
                containerIcons->addImage(("GUI/GUIControl/BtnTower" + std::to_string(tower) + ".png").c_str(), 0);
            icon->setScale(0.75F);
            icon->setPosition(towerPlace(size.width, k++));
        }
    }
    // k goes on from where the towers stopped: with two towers in places 0 and 1, locks take
    // places 2 to 5.
    for (; k < TOWER_PLACES; ++k) {
        HImage* lock = containerIcons->addImage("GUI/GUIMapInfo/lock_gun.png", 0);
        lock->setPosition(towerPlace(size.width, k));
    }
    HImage* miniMap = containerIcons->addImage(("Map/MiniMap/map_mini_" + key + ".jpg").c_str(), 0);
    miniMap->setPosition(118.0F, 76.0F);

    // Paused first because the map shown before may have left the animation running; only an open
    // map starts it again.
    btnPlay->pause();
    const bool open = GameUtility::isUnlockMap(map);
    if (open) {
        btnPlay->play();
    }
    btnPlay->touchEnabled = open;
    btnPlay->setOpacity(open ? 255 : DIMMED);
    miniMap->setOpacity(open ? 255 : DIMMED);
}

void GUIMapInfo::setHard(bool hard)
{
    GameManager::getInstance()->isHard = hard;
    btnNormal->setOpacity(hard ? DIMMED : 255);
    btnHard->setOpacity(hard ? 255 : DIMMED);
}

bool GUIMapInfo::onTouchBegan(keel::Touch* touch)
{
    // Each animation frame resets the sprite's size to the frame's; the touch area is put back
    // before every hit test.
    btnPlay->setContentSize(keel::Size(PLAY_WIDTH, PLAY_HEIGHT));
    return HBaseGUI::onTouchBegan(touch);
}

void GUIMapInfo::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    // The bar picture, the tower icons and the mini map carry tag 0 and are ignored here.
    if (image->tag != TAG_NORMAL && image->tag != TAG_HARD) {
        return;
    }
    HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
    setHard(image->tag == TAG_HARD);
}

void GUIMapInfo::onTouchSheetAnimation(HSheetAnimation* animation, keel::Touch* /*touch*/)
{
    if (animation->tag != TAG_PLAY) {
        return;
    }
    HUtility::playSound("Audio/BtnPlay.wav", false, 1.0F);
    // No check for a closed map is needed here, since showGUI has turned the button's touch off
    // for one.
    GameManager::getInstance()->gotoMap(idMap);
}
