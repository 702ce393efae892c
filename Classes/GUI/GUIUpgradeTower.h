// The upgrade and sell panel of a placed tower, along the bottom-left of the battle: the
// tower's name, its level as stars, its strength (or its slowing, for an ice tower), the
// upgrade's time and price and the refund for selling. Upgrade pays and starts the tower's
// upgrade countdown; sell refunds 70 % of the current level's build cost (truncated) and
// removes the tower. While shown it refreshes every frame, so its buttons light up as soon as
// the player can afford the upgrade and the tower is ready; a dimmed button ignores touches.
// Shown on layer 2 by the HUD when a tower is touched; any sell or upgrade hides it.
#pragma once

#include "Battle/Tower.h"
#include "Halyard/HBaseGUI.h"
#include "Halyard/HLabel.h"
#include "core/Ref.h"

class DataTower;

class GUIUpgradeTower : public HBaseGUI {
public:
    // Component tags.
    static constexpr int TAG_SELL = 1;
    static constexpr int TAG_UPGRADE = 2;
    static constexpr int TAG_STAR = 10;  // + the star's index, 0 to 4
    static constexpr int STAR_COUNT = 5;
    static constexpr uint8_t DIMMED = 100;

    static keel::Ref<GUIUpgradeTower> create() { return keel::makeObject<GUIUpgradeTower>(); }

    // What selling a tower of this record refunds: 70 % of its build cost, truncated.
    static int sellPrice(const DataTower& record);
    // The strength figure the panel shows for a record (not for ice towers), truncated.
    static int strength(const DataTower& record);
    // The slowing an ice tower's panel shows, in whole per cent.
    static int slowdown(const DataTower& record);

    void initGUI() override;
    void showGUI(Tower* tower);
    // Buttons, stars and labels from the tower's state, its record and the HUD's money.
    void updateTowerInfo();
    void update(float dt) override;
    void onHideGUI() override;
    void onTouchImage(HImage* image, keel::Touch* touch) override;

    // The tower the panel is about while it is shown. A reference, so that a tower removed
    // while the panel is up (the battle cleared) is never read after it is gone.
    keel::Ref<Tower> tower;
    HLabel* labelName = nullptr;
    HLabel* labelDamage = nullptr;
    HLabel* labelUpgradeTime = nullptr;
    HLabel* labelSellPrice = nullptr;
    HLabel* labelUpgradePrice = nullptr;
    bool hasNextLevel = false;  // a record of the next level exists (set when shown)

private:
    HImage* btnUpgrade = nullptr;
    HImage* btnSell = nullptr;
};
