// A booted game entering a battle as the player does, for the tests of the battle screens: the
// generated content, with stand-ins at the manifest's sizes for the pictures it does not have
// yet, a device whose rewarded videos can be switched on, and helpers that think in screen
// coordinates (design units, y up) and turn them into touches.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../Game/BootedGame.h"
#include "../StandInPictures.h"
#include "Battle/ObjectManager.h"
#include "Data/DataManager.h"
#include "GUI/GUIManager.h"
#include "Game/GameConst.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HUtility.h"
#include "Platform/CrossPlatform.h"
#include "Platform/DesktopConnection.h"
#include "audio/RecordingAudioBackend.h"
#include "io/Files.h"

// The desktop device (its real settings store and analytics log) with advertisements that can
// be made available: a video "shown" answers true, as a device with a video to play does.
class VideoDevice : public DesktopConnection {
public:
    bool showUnityVideoAds(const std::string& zone) override
    {
        zones.push_back(zone);
        return hasVideo;
    }

    bool hasVideo = false;
    std::vector<std::string> zones;  // every zone asked for
};

class BattleScreens : public BootedGame {
protected:
    // Every picture the battle screens show.
    static std::vector<std::string> battlePictures()
    {
        std::vector<std::string> names = {"GUI/GUIControl/HeadBg.png",     "GUI/GUIControl/BottomBg.png",
                                          "GUI/GUIControl/MoneyBg.png",    "GUI/GUIControl/HealthBg.png",
                                          "GUI/GUIControl/NextWaveBg.png", "GUI/GUIControl/BtnPlay.png",
                                          "GUI/GUIControl/BtnPause.png",   "GUI/GUIControl/BtnSetting.png",
                                          "GUI/GUIControl/hand.png",       "GUI/GUIUpgrade/btn_upgrade.png",
                                          "GUI/GUIUpgrade/btn_sell.png",   "GUI/GUIUpgrade/btn_info.png",
                                          "GUI/GUIUpgrade/star.png",       "GUI/GUIGunInfo/bg.png",
                                          "GUI/GUIGunInfo/triangle.png",   "GUI/GUIGunInfo/light_gun.png",
                                          "GUI/GUISetting/btn_close.png",  "Tower/CircleFloor.png",
                                          "Tower/CircleRange.png",         "Tower/Rada.png"};
        for (int kind = 0; kind < 6; ++kind) {
            const std::string k = std::to_string(kind);
            names.push_back("GUI/GUIControl/BtnTower" + k + ".png");
            for (int level = 0; level < 5; ++level) {
                const std::string l = std::to_string(level);
                names.push_back("Tower/Tower" + k + "/Tower" + k + "_" + l + ".png");
                names.push_back("Tower/Tower" + k + "/Floor" + k + "_" + l + ".png");
            }
        }
        return names;
    }

    void SetUp() override
    {
        BootedGame::SetUp();
        keel::Files::getInstance()->setSearchPaths({pictures.path(), HALYARD_RESOURCES});
    }

    // Boots on a device with videos to show (off until `hasVideo` is set), and enters the map
    // with the introductions (money-and-health tutorial, tower information, first-map
    // tutorial) already seen unless asked for, so the battle and its opening zoom start at once.
    void enterBattle(int map, const std::map<std::string, keel::Rgba>& colors = {}, bool introductions = false)
    {
        const std::string id = std::to_string(map);
        std::vector<std::string> names = battlePictures();
        names.push_back("Map/Map" + id + "/ground.png");
        names.push_back("Map/Map" + id + "/mesh.png");
        // The circles are white pictures that the game tints, as the real ones are.
        std::map<std::string, keel::Rgba> tints = colors;
        for (const char* circle : {"Tower/CircleFloor.png", "Tower/CircleRange.png", "Tower/Rada.png"}) {
            tints.emplace(circle, keel::Rgba(255, 255, 255, 255));
        }
        halyard_test::writeStandInPictures(pictures, names, tints);
        auto owned = std::make_unique<VideoDevice>();
        device = owned.get();
        CrossPlatform::setConnection(std::move(owned));
        if (!introductions) {
            CrossPlatform::setBoolForKey("CanShowMoneyHealthTutorial", false);
            CrossPlatform::setBoolForKey("InfoTower" + id, false);
            CrossPlatform::setBoolForKey("CanShowTutorial", false);
        }
        boot();
        // The home screens go as the play button's map loading takes them away.
        gui()->guiMapInfo->hideGUI(false);
        gui()->guiWorldMap->hideGUI(false);
        game()->enterMap(map);
    }

    void TearDown() override { CrossPlatform::setConnection(nullptr); }

    // Lets the opening zoom and the glide to the starting view run out.
    void settle() { headless.advance(3.2F); }

    GUIControl* hud() { return gui()->guiControl; }
    HLayer* layer(int id) { return HLayerMgr::getInstance()->getLayer(id); }
    ObjectManager* battle() { return ObjectManager::getInstance(); }
    const DataMap* dataMap() { return DataManager::getInstance()->getDataMap(battle()->getIdMap()); }
    const DataTower* record(int kind, int level = 0) { return DataManager::getInstance()->getDataTower(kind, level); }

    // Where a node's anchor lies on the screen.
    static keel::Vec2 onScreen(const keel::Node* node)
    {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // The screen position of a point of the battlefield.
    keel::Vec2 screenOfMap(const keel::Vec2& mapPoint) { return layer(1)->convertToWorldSpace(mapPoint); }

    void tapAt(const keel::Vec2& screen, int finger = 0) { headless.tapDesign(screen, finger); }
    void down(const keel::Vec2& screen, int finger = 0) { headless.touchDown(headless.designToPixel(screen), finger); }
    void move(const keel::Vec2& screen, int finger = 0) { headless.touchMove(headless.designToPixel(screen), finger); }
    void up(const keel::Vec2& screen, int finger = 0) { headless.touchUp(headless.designToPixel(screen), finger); }

    // Where a finger must be for the tower it drags to be drawn at `target` (screen): the
    // inverse of GUIControl::dragPoint.
    static keel::Vec2 fingerFor(const keel::Vec2& target)
    {
        const keel::Size visible = HUtility::getVisibleSize();
        const float y = (target.y + 100.0F) / (1.0F + 200.0F / visible.height);
        // Right of three quarters of the width the shift grows towards the edge; left of it,
        // it is a plain 150 units.
        float x = (target.x + 600.0F) / (1.0F + 600.0F / visible.width);
        if (x < 0.75F * visible.width) {
            x = target.x + 150.0F;
        }
        return {x, y};
    }

    // A spot of the battlefield, shown in the middle of the screen, where a tower of the kind
    // may (or, with `buildable` false, may not) stand; the first found from `fromCell`.
    keel::Vec2 findSpot(int kind, bool buildable, keel::Vec2 fromCell = {0, 0})
    {
        const float size = record(kind)->getSize();
        for (int y = static_cast<int>(fromCell.y); y < DataMap::MESH_ROWS; ++y) {
            for (int x = y == static_cast<int>(fromCell.y) ? static_cast<int>(fromCell.x) : 0;
                 x < DataMap::MESH_COLUMNS; ++x) {
                const keel::Vec2 cell(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F);
                const keel::Vec2 map(cell.x * GameConst::CELL_WIDTH, cell.y * GameConst::CELL_HEIGHT);
                const keel::Vec2 screen = screenOfMap(map);
                const keel::Vec2 finger = fingerFor(screen);
                const keel::Size visible = HUtility::getVisibleSize();
                // Clear of the HUD's bars, and reachable by a finger on the screen.
                if (screen.y < 180.0F || screen.y > visible.height - 160.0F || finger.x < 20.0F ||
                    finger.x > visible.width - 20.0F || finger.y < 140.0F || finger.y > visible.height - 120.0F) {
                    continue;
                }
                const bool free = dataMap()->isBuildableCircle(cell, size) &&
                                  !battle()->isOverlapTower(size * GameConst::CELL_WIDTH, map);
                if (free == buildable) {
                    return map;
                }
            }
        }
        ADD_FAILURE() << "no " << (buildable ? "buildable" : "unbuildable") << " spot on the screen";
        return {};
    }

    // Drags a tower from the HUD's button `index` to the battlefield point `mapPoint`, in
    // small steps; the finger stays down unless `release`.
    void dragTower(size_t index, const keel::Vec2& mapPoint, bool release = true)
    {
        const keel::Vec2 from = onScreen(hud()->listBtnTower.at(index));
        const keel::Vec2 to = fingerFor(screenOfMap(mapPoint));
        down(from);
        for (int i = 1; i <= 8; ++i) {
            headless.step();
            move(from + (to - from) * (static_cast<float>(i) / 8.0F));
        }
        if (release) {
            up(to);
        }
    }

    // How often a sound was played since the fixture began.
    int plays(const std::string& file) const
    {
        const auto& events = recorder->getEvents();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
            return e.call == keel::RecordingAudioBackend::Call::PLAY_EFFECT && e.file == file;
        }));
    }

    keel::test::TempDir pictures;
    VideoDevice* device = nullptr;  // owned by CrossPlatform
};
