/*
 * Builds the game's scene and passes engine events on to the game: the frame tick goes to
 * GameManager, and a released back key opens the exit dialog with a localized question. The order
 * of steps in scene() matters, because the layer manager and the game's start build on what was
 * set up before them.
 */
#include "MainScene.h"

#include "GUI/GUIManager.h"
#include "Game/GameManager.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "app/Application.h"
#include "core/Log.h"

keel::Ref<keel::Scene> MainScene::scene()
{
    keel::Ref<keel::Scene> scene = keel::Scene::create();
    keel::Ref<MainScene> layer = MainScene::create();
    scene->addChild(layer);
    // The scene must be known before the layer manager exists: creating it adds the five layers
    // to the scene, and they must lie above this layer.
    HLayerMgr::rootScene = scene.get();
    HLayerMgr::getInstance()->mainLayer = layer.get();
    // Comes last, so that the game starts with the root scene and the main layer already
    // registered in the layer manager.
    GameManager::getInstance()->initGame();
    return scene;
}

keel::Ref<MainScene> MainScene::create()
{
    return keel::makeObject<MainScene>();
}

bool MainScene::init()
{
    setKeyboardEnabled(true);
    scheduleUpdate();
    return keel::ColorLayer::init(keel::Rgba(0, 0, 0, 255));
}

void MainScene::onKeyReleased(keel::KeyCode code)
{
    if (code != keel::KeyCode::BACK) {
        return;
    }
    keel::log("You pressed back button");
    GUIManager* gui = GUIManager::getInstance();
    if (gui->guiSplash->isShown()) {
        return;
    }
    gui->guiExitGame->showGUI(HLocalizedString("MESSAGE_CONFIRM_EXIT_GAME", ""));
}

void MainScene::update(float dt)
{
    GameManager::getInstance()->update(dt);
}

void MainScene::updateOrientationChanged()
{
    setContentSize(keel::Application::getInstance()->getView().getVisibleSize());
}
