// A booted game entering a battle as the player does, for the tests of the battle screens: the
// generated content, with stand-ins at the manifest's sizes for the pictures it does not have
// yet, and helpers to read the battlefield's layers.
#pragma once

#include <string>
#include <vector>

#include "../Game/BootedGame.h"
#include "../StandInPictures.h"
#include "Halyard/HLayerMgr.h"
#include "Platform/CrossPlatform.h"
#include "io/Files.h"

class BattleScreens : public BootedGame {
protected:
    void SetUp() override
    {
        BootedGame::SetUp();
        keel::Files::getInstance()->setSearchPaths({sounds.path(), pictures.path(), HALYARD_RESOURCES});
    }

    // Boots and enters the map with its introductions (money-and-health tutorial, tower
    // information) already seen, so the battle and its opening zoom start at once.
    void enterBattle(int map, const std::map<std::string, keel::Rgba>& colors = {})
    {
        const std::string id = std::to_string(map);
        halyard_test::writeStandInPictures(pictures, {"Map/Map" + id + "/ground.png", "Map/Map" + id + "/mesh.png"},
                                           colors);
        CrossPlatform::setBoolForKey("CanShowMoneyHealthTutorial", false);
        CrossPlatform::setBoolForKey("InfoTower" + id, false);
        boot();
        // The home screens go as the play button's map loading takes them away.
        gui()->guiMapInfo->hideGUI(false);
        gui()->guiWorldMap->hideGUI(false);
        game()->enterMap(map);
    }

    HLayer* layer(int id) { return HLayerMgr::getInstance()->getLayer(id); }

    keel::test::TempDir pictures;
};
