#include "GameSingletons.h"

#include <memory>

#include "Battle/BattleParticles.h"
#include "Battle/ObjectManager.h"
#include "Data/DataManager.h"
#include "GUI/GUIManager.h"
#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "Halyard/HEffectMgr.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HDownloadFile.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "Halyard/Utility/HUtility.h"
#include "Platform/CrossPlatform.h"

namespace halyard_test {

void resetGameSingletons()
{
    // Every singleton of the game, those that hold nodes of the layers before the layers.
    GUIManager::resetInstance();
    ObjectManager::resetInstance();
    GameManager::resetInstance();
    DataManager::resetInstance();
    HDownloadFile::resetInstance();
    HEffectMgr::resetInstance();
    HUtility::resetInstance();
    HLayerMgr::resetInstance();  // and its rootScene

    // The rest of the game's process-wide state.
    resetLocalizedStrings();
    battle::forgetParticleFiles();
    CrossPlatform::setConnection(nullptr);
    // The mesh as the design width of 1280 has it, until GameManager::initConst runs again.
    GameConst::CELL_WIDTH = 10.0F;
    GameConst::CELL_HEIGHT = 10.0F;
    GameConst::OFFSET_X = 0.0F;
    GameConst::OFFSET_Y = 0.0F;
}

}  // namespace halyard_test
