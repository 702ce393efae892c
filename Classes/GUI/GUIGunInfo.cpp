/*
 * Pages through a list of tower kinds. showGUI stores the list and picks its first entry,
 * updateInfo redraws what depends on idTower, and a tap on close moves index and idTower on
 * together before calling updateInfo again. initGUI builds the fixed parts, while the pictures in
 * containerTowers are thrown away and rebuilt for each kind.
 */
#include "GUI/GUIGunInfo.h"

#include <string>

#include "Data/DataManager.h"
#include "Data/DataTower.h"
#include "GUI/GUIManager.h"
#include "Game/GameManager.h"
#include "Halyard/HCellColor.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "Halyard/Utility/HUtility.h"
#include "core/Log.h"

namespace {

constexpr const char* FONT = "fonts/font.fnt";

// The HUD's tower buttons: their spacing and their distance from the right edge.
constexpr float BUTTON_GAP = 8.0F;
constexpr float BUTTON_MARGIN = 65.0F;

}  // namespace

void GUIGunInfo::initGUI()
{
    const keel::Size visible = HUtility::getVisibleSize();
    const float w = visible.width;

    keel::Ref<HCellColor> dim = HCellColor::create(visible, keel::Rgba(0, 0, 0, 200), false);
    // Tag 0 differs from TAG_CLOSE, so a tap that lands on the dimming has no effect in
    // onTouchImage.
    dim->tag = 0;
    addImage(dim);
    imgDim = dim;

    imgBg = addImage("GUI/GUIGunInfo/bg.png", 0);
    const float boardWidth = imgBg->getWidth();
    const float boardHeight = imgBg->getHeight();
    // Keeps a margin of 20 units to the right edge and 160 below: the centre of a board 600 wide
    // is 320 from the right edge.
    imgBg->setPosition(w - boardWidth / 2.0F - 20.0F, boardHeight / 2.0F + 160.0F);
    const keel::Vec2 board = imgBg->getPosition();
    imgTriangle = addImage("GUI/GUIGunInfo/triangle.png", 0);
    imgTriangle->setPosition(board.x, board.y - boardHeight / 2.0F - imgTriangle->getHeight() / 2.0F + 10.0F);

    keel::Ref<HContainer> towers = HContainer::create();
    // The container's origin is the board's centre, so updateInfo can give the tower pictures as
    // offsets from there.
    towers->setPosition(board);
    addContainer(towers, 0);
    containerTowers = towers;

    labelTitle = addLabel("000", 0, FONT);
    labelTitle->setScale(1.3F);
    labelTitle->setPosition(board.x, board.y + 130.0F);
    labelInfo = addLabel("000", 0, FONT);  // replaced by updateInfo before it is seen
    labelInfo->setMaxLineWidth(boardWidth - 70.0F);
    labelInfo->setPosition(w - boardWidth / 2.0F, board.y + 30.0F);

    HImage* close = addImage("GUI/GUISetting/btn_close.png", TAG_CLOSE);
    close->setPosition(board.x + boardWidth / 2.0F - close->getWidth() / 2.0F - 20.0F,
                       board.y + boardHeight / 2.0F - close->getHeight() / 2.0F - 20.0F);
}

void GUIGunInfo::updateOrientationChanged()
{
    // The dimming covers whatever the window's shape makes the visible area.
    const keel::Size visible = HUtility::getVisibleSize();
    imgDim->setWidth(visible.width);
    imgDim->setHeight(visible.height);
    imgDim->setPosition(visible.width / 2.0F, visible.height / 2.0F);
}

void GUIGunInfo::showGUI(const std::vector<int>& ids)
{
    // front() below needs at least one entry. Returning here also leaves the previous list and
    // index untouched.
    if (ids.empty()) {
        keel::log("GUIGunInfo: no tower to introduce");
        return;
    }
    HBaseGUI::showGUI(nullptr);
    index = 0;
    listIdTower.assign(ids.begin(), ids.end());
    idTower = listIdTower.front();
    updateInfo();
    GUIManager::getInstance()->guiControl->setVisibleHand(false, 0, keel::Vec2());
}

void GUIGunInfo::updateInfo()
{
    const float w = HUtility::getVisibleSize().width;
    const int t = idTower;
    // The arrow moves 95 units left for each kind: kind 1 is 225 from the right edge, kind 2 is
    // 320.
    imgTriangle->setPositionX(w - (static_cast<float>(t) * 95.0F + 130.0F));

    // Without this the pictures of the previous kind would stay on the board among the new ones.
    containerTowers->clearComponents();
    // Offset of the first level's picture from the board's centre. On a board 800 wide, kind 1
    // starts at -300 and its fifth picture, four steps of 148 further, is at 292.
    const float left = -imgBg->getWidth() / 2.0F + (t == 1 || t == 3 ? 100.0F : 80.0F);
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        const DataTower* record = DataManager::getInstance()->getDataTower(t, level);
        if (record == nullptr) {
            // Every introduced kind has five levels; a missing one leaves its place empty.
            keel::log("GUIGunInfo: no tower %d level %d (\"%s\")", t, level,
                      DataManager::towerFileName(t, level).c_str());
            continue;
        }
        if (level == 0) {
            labelTitle->setString(record->getName());
        }
        const keel::Vec2 at(left + 148.0F * static_cast<float>(level), -110.0F);
        // The floor is added before the tower, at the same spot; an empty file name skips only
        // that picture.
        for (const std::string& picture : {record->getImgFloor(), record->getImg()}) {
            if (picture.empty()) {
                continue;
            }
            HImage* image = containerTowers->addImage(picture.c_str(), 0);
            image->setPosition(at);
            image->setScale(1.1F);
        }
    }
    labelInfo->setString(HLocalizedString(("INFO_TOWER_" + std::to_string(t)).c_str(), ""));

    // A copy of the HUD's button of the kind, with a glow, over the real one.
    HImage* button = containerTowers->addImage(("GUI/GUIControl/BtnTower" + std::to_string(t) + ".png").c_str(), 0);
    const float bw = button->getWidth();
    // Counted from the right edge: for kind 2 and a button 80 wide, the centre is 2 * 88 + 40 + 65
    // = 281 units in.
    const keel::Vec2 onScreen(w - (static_cast<float>(t) * (bw + BUTTON_GAP) + bw / 2.0F + BUTTON_MARGIN),
                              button->getHeight() / 2.0F);
    // The copy is a child of the container, which sits at the board, so the screen position has to
    // be converted to the container's own coordinates.
    const keel::Vec2 at = containerTowers->convertToNodeSpace(onScreen);
    button->setPosition(at);
    containerTowers->addImage("GUI/GUIGunInfo/light_gun.png", 0)->setPosition(at);
}

void GUIGunInfo::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    if (image->tag != TAG_CLOSE) {
        return;
    }
    HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
    // The unsigned size is cast so that the comparison stays signed. With three kinds, index runs
    // 0, 1, 2, and the tap at 2 goes on to close the pop-up.
    if (index < static_cast<int32_t>(listIdTower.size()) - 1) {
        ++index;
        idTower = listIdTower[static_cast<size_t>(index)];
        updateInfo();
        return;
    }
    hideGUI(false);
    GameManager::getInstance()->setState(GameState::PLAYING);
    GUIManager::getInstance()->guiBackground->startAnimationZoom();
}
