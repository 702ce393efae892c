#include "GUI/GUIUpgradeTower.h"

#include <cmath>
#include <limits>
#include <string>

#include "Battle/ObjectManager.h"
#include "Data/DataManager.h"
#include "Data/DataTower.h"
#include "GUI/GUIManager.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "Halyard/Utility/HUtility.h"

namespace {

constexpr const char* FONT = "fonts/font.fnt";
const keel::Rgb GREEN(0, 255, 0);
constexpr float SELL_SHARE = 0.7F;
// Relative error of a figure computed from records read as single-precision numbers: far above
// their rounding (about 1e-7 a step), far below any fraction of a figure worth showing.
constexpr double FIGURE_TOLERANCE = 1e-5;

// The whole part of a figure; a figure bad content makes endless or out of range reads as the
// nearest the panel can show (0 for none at all), never as an undefined conversion.
int wholePart(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// The whole part of a figure computed from the records. They hold their decimal numbers in
// binary: a fire time of 0.4 is a hair above 0.4, so 4 × 9 / 0.4 comes out a hair below 90, and
// a slowing of 0.53 times 100 a hair below 53. A figure that close below a whole number is that
// number, or the panel would show 89 and 52 for them.
int wholeFigure(double figure)
{
    return wholePart(figure + std::fabs(figure) * FIGURE_TOLERANCE);
}

// Places `next` right of `left`, 10 apart, on the same line.
void placeRightOf(HImage* next, const HImage* left)
{
    next->setPosition(left->getPositionX() + left->getWidth() / 2.0F + 10.0F + next->getWidth() / 2.0F,
                      left->getPositionY());
}

}  // namespace

int GUIUpgradeTower::sellPrice(const DataTower& record)
{
    return wholePart(static_cast<double>(record.getCostBuild() * SELL_SHARE));
}

int GUIUpgradeTower::strength(const DataTower& record)
{
    const double damage = record.getDamage();
    const double barrels = record.getNumBarrel();
    const double range = record.getRange();
    const double fireTime = record.getFireTime();
    double figure = 0.0;
    switch (record.getType()) {
    case TowerType::ELECTRICITY:
        figure = damage * barrels * range * 5.0 / 0.034;
        break;
    case TowerType::FIRE:
        figure = damage * barrels * range * (1.0 / fireTime + 30.0) * 3.0;
        break;
    default:
        figure = damage * barrels * range / fireTime;
        break;
    }
    return wholeFigure(figure);
}

int GUIUpgradeTower::slowdown(const DataTower& record)
{
    return wholeFigure(static_cast<double>(record.getAffectSpeed()) * 100.0);
}

void GUIUpgradeTower::initGUI()
{
    btnUpgrade = addImage("GUI/GUIUpgrade/btn_upgrade.png", TAG_UPGRADE);
    btnUpgrade->setPosition(297.0F, btnUpgrade->getHeight() / 2.0F + 40.0F);
    btnUpgrade->pressEffect = true;
    btnSell = addImage("GUI/GUIUpgrade/btn_sell.png", TAG_SELL);
    placeRightOf(btnSell, btnUpgrade);
    btnSell->pressEffect = true;
    HImage* info = addImage("GUI/GUIUpgrade/btn_info.png", 0);  // a frame for the strength; does nothing
    placeRightOf(info, btnSell);

    labelName = addLabel("000", 0, FONT);
    labelName->setPosition(btnSell->getPositionX(), btnSell->getPositionY() + btnSell->getHeight() / 2.0F +
                                                        labelName->getHeight() / 2.0F + 10.0F);
    labelDamage = addLabel("000", 0, FONT);
    labelDamage->setAlignment(keel::TextHAlignment::CENTER);
    labelDamage->setScale(4.0F / 7.0F);
    labelDamage->setPosition(info->getPosition() + keel::Vec2(0.0F, -10.0F));
    labelUpgradeTime = addLabel("000", 0, FONT);
    labelUpgradeTime->setScale(18.0F / 35.0F);
    labelUpgradeTime->setPosition(btnUpgrade->getPosition() + keel::Vec2(25.0F, 34.0F));
    labelSellPrice = addLabel("000", 0, FONT);
    labelSellPrice->setScale(4.0F / 7.0F);
    labelSellPrice->setColor(GREEN);
    labelSellPrice->setPosition(btnSell->getPosition() + keel::Vec2(0.0F, -26.0F));
    labelUpgradePrice = addLabel("000", 0, FONT);
    labelUpgradePrice->setScale(4.0F / 7.0F);
    labelUpgradePrice->setColor(GREEN);
    labelUpgradePrice->setPosition(btnUpgrade->getPosition() + keel::Vec2(0.0F, -26.0F));

    for (int i = 0; i < STAR_COUNT; ++i) {
        HImage* star = addImage("GUI/GUIUpgrade/star.png", TAG_STAR + i);
        star->setPosition(info->getPosition() +
                          keel::Vec2(static_cast<float>(i) * (star->getWidth() + 1.2F) - 36.0F, 32.0F));
        star->setVisible(false);
    }
}

void GUIUpgradeTower::showGUI(Tower* newTower)
{
    if (isShown()) {
        hideGUI(false);
    }
    HBaseGUI::showGUI(nullptr);
    btnSell->setScale(1.0F);
    btnUpgrade->setScale(1.0F);

    tower = newTower;
    const DataTower* record = tower ? tower->dataTower : nullptr;
    hasNextLevel = record != nullptr &&
                   DataManager::getInstance()->getDataTower(record->getId(), record->getLevel() + 1) != nullptr;
    updateTowerInfo();
    scheduleUpdate();

    GUIControl* hud = GUIManager::getInstance()->guiControl;
    if (hud->isTutorial) {
        hud->setVisibleHand(true, 1, btnUpgrade->getParent()->convertToWorldSpace(btnUpgrade->getPosition()));
    }
}

void GUIUpgradeTower::update(float /*dt*/)
{
    if (tower) {
        updateTowerInfo();
    }
}

void GUIUpgradeTower::updateTowerInfo()
{
    if (!tower || tower->dataTower == nullptr || btnUpgrade == nullptr) {
        return;
    }
    const DataTower& record = *tower->dataTower;
    const int money = GUIManager::getInstance()->guiControl->getMoney();
    const bool ready = tower->state == Tower::STATE_READY;
    btnUpgrade->setOpacity(hasNextLevel && ready && record.getCostUpgrade() <= static_cast<float>(money) ? 255
                                                                                                         : DIMMED);
    btnSell->setOpacity(ready ? 255 : DIMMED);  // no selling while building or upgrading
    for (int i = 0; i < STAR_COUNT; ++i) {
        getImage(TAG_STAR + i)->setVisible(record.getLevel() >= i);
    }
    labelName->setString(record.getName());
    if (record.getType() == TowerType::ICE) {
        labelDamage->setString(HLocalizedString("LABEL_SLOWDOWN", "") + ":\n-" + HUtility::toString(slowdown(record)) +
                               "%");
    } else {
        labelDamage->setString(HLocalizedString("LABEL_DAMAGE", "") + ":\n" + HUtility::toString(strength(record)));
    }
    labelUpgradeTime->setString(HUtility::toString(record.getUpgradeTime()) + "s");
    labelSellPrice->setString("$" + HUtility::standardizeNumber(sellPrice(record)));
    labelUpgradePrice->setString("$" +
                                 HUtility::standardizeNumber(wholePart(static_cast<double>(record.getCostUpgrade()))));
}

void GUIUpgradeTower::onHideGUI()
{
    hasNextLevel = false;
    tower = nullptr;  // a sold tower goes with its list entry
}

void GUIUpgradeTower::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    GUIControl* hud = GUIManager::getInstance()->guiControl;
    if (image->getOpacity() != 255 || (hud->isTutorial && image->tag != TAG_UPGRADE)) {
        return;
    }
    const keel::Ref<Tower> touched = tower;
    if (!touched || touched->dataTower == nullptr) {
        return;
    }
    const DataTower& record = *touched->dataTower;
    switch (image->tag) {
    case TAG_SELL:
        HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
        hideGUI(false);
        hud->setMoney(hud->getMoney() + sellPrice(record));
        ObjectManager::getInstance()->removeTower(touched->id);
        break;
    case TAG_UPGRADE:
        HUtility::playSound("Audio/BtnTouch.wav", false, 1.0F);
        hideGUI(false);
        hud->setMoney(wholePart(static_cast<double>(static_cast<float>(hud->getMoney()) - record.getCostUpgrade())));
        touched->upgrade();
        if (hud->isTutorial) {
            hud->endTutorial();
        }
        break;
    default:
        break;
    }
}
