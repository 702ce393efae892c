/*
 * Checks the tower panel in two halves. The first calls the static figure functions strength,
 * slowdown and sellPrice on hand-made records, with no game running. The second drives a real
 * battle through touches: a tower is dragged onto the map, the panel is opened by tapping the
 * tower's spot, and its buttons are tapped at their place on the screen. Expected labels and
 * prices there come from the game's own records through those same functions, so the figure tests
 * have to hold before the panel tests mean much. Panel and button state is read after a frame has
 * run wherever a change of money or of tower state has to reach the buttons.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "../StandInPictures.h"
#include "BattleScreens.h"
#include "Data/DataTower.h"
#include "GUI/GUIUpgradeTower.h"
#include "Halyard/Utility/HLocalizedString.h"

namespace {

using keel::Vec2;

// --- the figures of a record -------------------------------------------------------------------

DataTower::Stats stats(TowerType type, float damage, int barrels, float range, float fireTime)
{
    // Only the kind and the four figures that the strength cases vary are filled in; build cost
    // and slowing are left as Stats makes them.
    DataTower::Stats s;
    s.type = type;
    s.damage = damage;
    s.numBarrel = barrels;
    s.range = range;
    s.fireTime = fireTime;
    return s;
}

// The name spells out the formula and is printed when a case fails; strength is the whole number
// expected after the cut.
struct StrengthCase {
    const char* name;
    DataTower::Stats stats;
    int strength;
};

// The kind picks the formula, and the result is cut, not rounded. Electricity ignores its fire
// time: 2 × 8 × 5 / 0.034 is 2352.94 and gives 2352. Fire gives 1 × 6 × (1 / 0.5 + 30) × 3 = 576.
// A plain cast would lose one from products that land just under a whole number, so strength has
// to absorb that tiny error and still turn 142.5 into 142. A fire time of zero has to end at the
// largest int, since converting an infinite float to int is undefined in C++.
TEST(GUIUpgradeTowerFigures, StrengthByKind)
{
    const StrengthCase cases[] = {
        {"gun: damage × barrels × range / fire time", stats(TowerType::GUN, 10, 2, 3, 0.5F), 120},
        {"tank as the gun", stats(TowerType::TANK, 7, 1, 4, 0.3F), 93},  // 93.33 truncated
        {"electricity: × 5 / 0.034, whatever the fire time", stats(TowerType::ELECTRICITY, 2, 1, 8, 9.0F), 2352},
        {"fire: × (1 / fire time + 30) × 3", stats(TowerType::FIRE, 1, 1, 6, 0.5F), 576},
        // Figures whose decimal records come out a hair below a whole number in binary.
        {"gun 4 × 9 / 0.4", stats(TowerType::GUN, 4, 1, 9, 0.4F), 90},
        {"rocket 12 × 11 / 1.2", stats(TowerType::ROCKET, 12, 1, 11, 1.2F), 110},
        {"rocket 40 × 4 × 15 / 1.2", stats(TowerType::ROCKET, 40, 4, 15, 1.2F), 2000},
        {"electricity 11 × 8.5 × 5 / 0.034", stats(TowerType::ELECTRICITY, 11, 1, 8.5F, 1.0F), 13750},
        {"fire 3 × 6 × (1 / 0.6 + 30) × 3", stats(TowerType::FIRE, 3, 1, 6, 0.6F), 1710},
        {"a fraction is still cut", stats(TowerType::GUN, 6, 1, 9.5F, 0.4F), 142},  // 142.5
        // Bad content must not make an undefined figure.
        {"no fire time", stats(TowerType::GUN, 10, 1, 3, 0.0F), 2147483647},
    };
    for (const StrengthCase& c : cases) {
        EXPECT_EQ(GUIUpgradeTower::strength(DataTower(0, 0, c.stats)), c.strength) << c.name;
    }
}

// The share is multiplied by 100 and cut, with the same allowance for binary error as strength:
// 0.53 must give 53, not 52, while 0.355 is a true 35.5 and stays 35.
TEST(GUIUpgradeTowerFigures, TheSlowingInWholePerCent)
{
    // 0.53 and 0.59 come out a hair below 53 and 59 in binary.
    const std::pair<float, int> cases[] = {{0.35F, 35}, {0.3F, 30},   {0.5F, 50}, {0.53F, 53},
                                           {0.59F, 59}, {0.355F, 35}, {0.0F, 0},  {1.0F, 100}};
    for (const auto& [affect, percent] : cases) {
        DataTower::Stats s;
        s.type = TowerType::ICE;
        s.affectSpeed = affect;
        EXPECT_EQ(GUIUpgradeTower::slowdown(DataTower(0, 0, s)), percent) << affect;
    }
}

// 85 × 0.7 is 59.5 and pays 59; a cost of 1 gives 0.7 and so pays nothing. 730 must give the full
// 511.
TEST(GUIUpgradeTowerFigures, TheRefundIsSeventyPercentOfTheBuildCostTruncated)
{
    const std::pair<float, int> cases[] = {{100.0F, 70}, {85.0F, 59}, {730.0F, 511}, {1.0F, 0}, {0.0F, 0}};
    for (const auto& [costBuild, refund] : cases) {
        DataTower::Stats s;
        s.costBuild = costBuild;
        EXPECT_EQ(GUIUpgradeTower::sellPrice(DataTower(0, 0, s)), refund) << costBuild;
    }
}

// --- the panel over a battle ---------------------------------------------------------------------

class GUIUpgradeTowerTest : public BattleScreens {
protected:
    GUIUpgradeTower* panel() { return gui()->guiUpgradeTower; }
    HImage* upgradeButton() { return panel()->getImage(GUIUpgradeTower::TAG_UPGRADE); }
    HImage* sellButton() { return panel()->getImage(GUIUpgradeTower::TAG_SELL); }
    int starsShown()
    {
        // Star tags run on from TAG_STAR, so the index finds the picture. The count shown is the
        // tower's level, counted from 0, plus one.
        int shown = 0;
        for (int i = 0; i < GUIUpgradeTower::STAR_COUNT; ++i) {
            shown += panel()->getImage(GUIUpgradeTower::TAG_STAR + i)->isVisible() ? 1 : 0;
        }
        return shown;
    }

    // A gun tower built on the battlefield by a drag; its panel open once it is ready.
    Tower* buildGun()
    {
        enterBattle(4);
        settle();
        spot = findSpot(0, true, {20, 20});
        dragTower(0, spot);
        // A function that returns a value cannot use ASSERT, so a failed drag is only recorded
        // here and null is returned; callers must check the pointer before using it.
        EXPECT_EQ(battle()->listTower.size(), 1U);
        return battle()->listTower.empty() ? nullptr : battle()->listTower[0].get();
    }
    void waitUntilReady(Tower* tower)
    {
        // Gives up after 600 steps so that a tower that never becomes ready fails the test instead
        // of hanging it. A tower that is ready already costs no step, so after an upgrade tap this
        // waits only because the tap itself has changed the state.
        for (int frame = 0; frame < 60 * 10 && tower->state != Tower::STATE_READY; ++frame) {
            headless.step();
        }
        // ASSERT leaves only this helper; the calling test carries on after a failure.
        ASSERT_EQ(tower->state, Tower::STATE_READY);
    }

    // Where the tower stands, in map coordinates; it goes through screenOfMap before it can be
    // tapped. It must be set before the first tap on the tower.
    Vec2 spot;
};

TEST_F(GUIUpgradeTowerTest, ANewGunShowsOneStarItsFiguresAndDimmedButtonsWhileBuilding)
{
    Tower* tower = buildGun();
    ASSERT_NE(tower, nullptr);
    // The panel opens for a tower still under construction too, which is what lets the dimmed
    // state be seen.
    tapAt(screenOfMap(spot));
    ASSERT_TRUE(panel()->isShown());
    EXPECT_TRUE(panel()->hasNextLevel);
    const DataTower* gun = record(0, 0);
    EXPECT_EQ(starsShown(), 1);
    EXPECT_EQ(panel()->labelName->getString(), gun->getName());
    EXPECT_EQ(panel()->labelDamage->getString(),
              HLocalizedString("LABEL_DAMAGE", "") + ":\n" + std::to_string(GUIUpgradeTower::strength(*gun)));
    EXPECT_EQ(panel()->labelUpgradeTime->getString(), HUtility::toString(gun->getUpgradeTime()) + "s");
    EXPECT_EQ(panel()->labelSellPrice->getString(), "$" + std::to_string(GUIUpgradeTower::sellPrice(*gun)));
    EXPECT_EQ(panel()->labelUpgradePrice->getString(), "$" + std::to_string(static_cast<int>(gun->getCostUpgrade())));

    // Building: neither button lights nor reacts.
    ASSERT_EQ(tower->state, Tower::STATE_BUILDING);
    EXPECT_EQ(upgradeButton()->getOpacity(), GUIUpgradeTower::DIMMED);
    EXPECT_EQ(sellButton()->getOpacity(), GUIUpgradeTower::DIMMED);
    // Read after the tower has been paid for, so any later difference could only come from the two
    // taps below.
    const int money = hud()->getMoney();
    tapAt(onScreen(sellButton()));
    tapAt(onScreen(upgradeButton()));
    EXPECT_EQ(battle()->listTower.size(), 1U);
    EXPECT_EQ(hud()->getMoney(), money);
    EXPECT_TRUE(panel()->isShown());

    // The frame the tower is ready both light up.
    waitUntilReady(tower);
    // The wait ends as soon as the state changes; one more step lets the panel refresh from it,
    // whichever of the two is updated first.
    headless.step();
    EXPECT_EQ(upgradeButton()->getOpacity(), 255);
    EXPECT_EQ(sellButton()->getOpacity(), 255);
}

TEST_F(GUIUpgradeTowerTest, TheButtonsStarsAndLabelsStandWhereTheLayoutPutsThem)
{
    Tower* tower = buildGun();
    ASSERT_NE(tower, nullptr);
    tapAt(screenOfMap(spot));
    ASSERT_TRUE(panel()->isShown());
    const auto manifest = halyard_test::readPictureManifest();
    // Sizes come from the picture manifest and not from the panel's own images, so the expected
    // places do not depend on what is being checked. A name missing from the manifest throws.
    const auto size = [&](const char* name) { return manifest.at(std::string("GUI/GUIUpgrade/") + name).size; };
    const keel::Size upgrade = size("btn_upgrade.png");
    const keel::Size sell = size("btn_sell.png");
    const keel::Size info = size("btn_info.png");
    const keel::Size star = size("star.png");
    // The three buttons on one line, 10 apart, the upgrade button's centre at x 297.
    const Vec2 atUpgrade(297.0F, upgrade.height / 2.0F + 40.0F);
    // Centre to centre is half of each width plus the gap. With an upgrade button 100 wide and a
    // sell button 80 wide, the sell button would stand at 297 + 50 + 10 + 40 = 397.
    const Vec2 atSell(atUpgrade.x + upgrade.width / 2.0F + 10.0F + sell.width / 2.0F, atUpgrade.y);
    const Vec2 atInfo(atSell.x + sell.width / 2.0F + 10.0F + info.width / 2.0F, atUpgrade.y);
    EXPECT_EQ(upgradeButton()->getPosition(), atUpgrade);
    EXPECT_EQ(sellButton()->getPosition(), atSell);
    // The info button is the image with tag 0, so it is searched for in the list. The loop does
    // not stop at a match: were there several, the last would be taken.
    const HImage* infoButton = nullptr;
    for (const keel::Ref<HImage>& image : panel()->getImages()) {
        if (image->tag == 0) {
            infoButton = image;
        }
    }
    ASSERT_NE(infoButton, nullptr);
    EXPECT_EQ(infoButton->getPosition(), atInfo);
    EXPECT_TRUE(upgradeButton()->pressEffect);
    EXPECT_TRUE(sellButton()->pressEffect);
    EXPECT_FALSE(infoButton->pressEffect);
    for (int i = 0; i < GUIUpgradeTower::STAR_COUNT; ++i) {
        const Vec2 at = panel()->getImage(GUIUpgradeTower::TAG_STAR + i)->getPosition();
        // Star 0 stands 36 left of the info button's centre, and each further star one star width
        // plus 1.2 to the right.
        EXPECT_FLOAT_EQ(at.x, atInfo.x + static_cast<float>(i) * (star.width + 1.2F) - 36.0F) << "star " << i;
        EXPECT_FLOAT_EQ(at.y, atInfo.y + 32.0F) << "star " << i;
    }

    // One row for each label: its expected centre, its scale and its colour, with what naming it
    // in a failure.
    struct LabelPlace {
        const char* what;
        const HLabel* label;
        Vec2 at;
        float scale;
        keel::Rgb color;
    };
    const keel::Rgb white(255, 255, 255);
    const keel::Rgb green(0, 255, 0);
    const HLabel* name = panel()->labelName;
    const LabelPlace places[] = {
        {"name", name, {atSell.x, atSell.y + sell.height / 2.0F + name->getHeight() / 2.0F + 10.0F}, 1.0F, white},
        {"strength", panel()->labelDamage, atInfo + Vec2(0, -10), 4.0F / 7.0F, white},
        {"upgrade time", panel()->labelUpgradeTime, atUpgrade + Vec2(25, 34), 18.0F / 35.0F, white},
        {"refund", panel()->labelSellPrice, atSell + Vec2(0, -26), 4.0F / 7.0F, green},
        {"upgrade price", panel()->labelUpgradePrice, atUpgrade + Vec2(0, -26), 4.0F / 7.0F, green},
    };
    for (const LabelPlace& p : places) {
        EXPECT_NEAR(p.label->getPositionX(), p.at.x, 1e-3F) << p.what;
        EXPECT_NEAR(p.label->getPositionY(), p.at.y, 1e-3F) << p.what;
        EXPECT_FLOAT_EQ(p.label->getScaleX(), p.scale) << p.what;
        EXPECT_EQ(p.label->getColor(), p.color) << p.what;
    }
    EXPECT_EQ(panel()->labelDamage->getHorizontalAlignment(), keel::TextHAlignment::CENTER);
}

// Tries both sides of the limit: one coin short stays dimmed, the exact price is enough. The tower
// is made ready first, because building alone would also dim the button.
TEST_F(GUIUpgradeTowerTest, TheUpgradeLightsUpTheFrameTheMoneyReachesItsPrice)
{
    Tower* tower = buildGun();
    ASSERT_NE(tower, nullptr);
    waitUntilReady(tower);
    tapAt(screenOfMap(spot));
    const int price = static_cast<int>(record(0, 0)->getCostUpgrade());
    hud()->setMoney(price - 1);
    // The panel notices the new amount only when a frame runs, so each change of money is followed
    // by a step.
    headless.step();
    EXPECT_EQ(upgradeButton()->getOpacity(), GUIUpgradeTower::DIMMED);
    tapAt(onScreen(upgradeButton()));
    EXPECT_EQ(tower->state, Tower::STATE_READY);  // a dimmed button ignores the touch
    EXPECT_EQ(hud()->getMoney(), price - 1);

    hud()->setMoney(price);
    headless.step();
    EXPECT_EQ(upgradeButton()->getOpacity(), 255);
}

TEST_F(GUIUpgradeTowerTest, UpgradingPaysAndStartsTheCountdownThenTheNextLevelShowsTwoStars)
{
    Tower* tower = buildGun();
    ASSERT_NE(tower, nullptr);
    waitUntilReady(tower);
    tapAt(screenOfMap(spot));
    const int money = hud()->getMoney();
    // Earlier taps may have played the same sound, so only the difference is compared.
    const int clicks = plays("Audio/BtnTouch.wav");
    tapAt(onScreen(upgradeButton()));
    EXPECT_FALSE(panel()->isShown());
    EXPECT_EQ(hud()->getMoney(), money - static_cast<int>(record(0, 0)->getCostUpgrade()));
    EXPECT_EQ(tower->state, Tower::STATE_UPGRADING);
    EXPECT_EQ(plays("Audio/BtnTouch.wav"), clicks + 1);

    waitUntilReady(tower);
    // The record is swapped by the time the upgrade has finished, and the refund below then
    // follows the build cost of the new level.
    ASSERT_EQ(tower->dataTower, record(0, 1));
    tapAt(screenOfMap(spot));
    ASSERT_TRUE(panel()->isShown());
    EXPECT_EQ(starsShown(), 2);
    EXPECT_EQ(panel()->labelSellPrice->getString(), "$" + std::to_string(GUIUpgradeTower::sellPrice(*record(0, 1))));
    // The buttons come back at their own size after the last bounce.
    EXPECT_FLOAT_EQ(upgradeButton()->getScaleX(), 1.0F);
}

TEST_F(GUIUpgradeTowerTest, SellingRefundsSeventyPercentOfTheCurrentLevelAndRemovesTheTower)
{
    Tower* tower = buildGun();
    ASSERT_NE(tower, nullptr);
    waitUntilReady(tower);
    tapAt(screenOfMap(spot));
    // Taken before the sale, which pays at once; the tower pointer is not used after the tap, as
    // the sale takes the tower off the list.
    const int money = hud()->getMoney();
    tapAt(onScreen(sellButton()));
    EXPECT_FALSE(panel()->isShown());
    EXPECT_EQ(hud()->getMoney(), money + GUIUpgradeTower::sellPrice(*record(0, 0)));
    EXPECT_TRUE(battle()->listTower.empty());
    EXPECT_EQ(panel()->tower, nullptr);  // the sold tower is let go
}

TEST_F(GUIUpgradeTowerTest, AnIceTowerShowsItsSlowingAndTheLastLevelCannotBeUpgraded)
{
    enterBattle(4);
    settle();
    // The tower bar holds weapon numbers, and dragTower wants the slot while findSpot and record
    // want the number 2. If the ice tower is not in the bar, find returns the end and the index
    // equals the size, which the check below catches.
    const size_t ice = static_cast<size_t>(std::find(hud()->listWeapon.begin(), hud()->listWeapon.end(), 2) -
                                           hud()->listWeapon.begin());
    ASSERT_LT(ice, hud()->listWeapon.size());
    // Enough for the tower and its four upgrades, so that lack of money cannot be what dims the
    // button at the last level.
    hud()->setMoney(100000);
    spot = findSpot(2, true, {20, 20});
    dragTower(ice, spot);
    ASSERT_EQ(battle()->listTower.size(), 1U);
    Tower* tower = battle()->listTower[0];
    waitUntilReady(tower);
    tapAt(screenOfMap(spot));
    EXPECT_EQ(panel()->labelDamage->getString(), HLocalizedString("LABEL_SLOWDOWN", "") + ":\n-" +
                                                     std::to_string(GUIUpgradeTower::slowdown(*record(2, 0))) + "%");

    // Four upgrades lead from level 0 to level 4. Each tap closes the panel, so the tower has to
    // be tapped again once it is ready, and the short pause lets the reopened panel settle before
    // the next touch.
    for (int level = 0; level < 4; ++level) {
        tapAt(onScreen(upgradeButton()));
        waitUntilReady(tower);
        tapAt(screenOfMap(spot));
        headless.advance(0.3F);
    }
    ASSERT_EQ(tower->dataTower, record(2, 4));
    EXPECT_FALSE(panel()->hasNextLevel);
    EXPECT_EQ(starsShown(), 5);
    EXPECT_EQ(upgradeButton()->getOpacity(), GUIUpgradeTower::DIMMED);
    const int money = hud()->getMoney();
    tapAt(onScreen(upgradeButton()));
    EXPECT_EQ(hud()->getMoney(), money);
    EXPECT_EQ(tower->state, Tower::STATE_READY);
}

// The panel points at a tower that goes away with the battle, so going home has to close it and
// clear the pointer before another frame runs.
TEST_F(GUIUpgradeTowerTest, LeavingTheBattleWithThePanelOpenClosesIt)
{
    Tower* tower = buildGun();
    ASSERT_NE(tower, nullptr);
    tapAt(screenOfMap(spot));
    ASSERT_TRUE(panel()->isShown());
    game()->goHome();
    EXPECT_FALSE(panel()->isShown());
    EXPECT_EQ(panel()->tower, nullptr);
    headless.step(3);  // no refresh of a tower that is gone
}

}  // namespace
