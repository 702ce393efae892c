#include "AppDelegate.h"

#include "Game/GameManager.h"
#include "MainScene.h"
#include "Platform/CrossPlatform.h"
#include "app/Application.h"

void AppDelegate::onSurfaceAttributes(keel::SurfaceAttributes& attributes)
{
    attributes = keel::SurfaceAttributes{8, 8, 8, 8, 24, 8};
}

bool AppDelegate::onLaunched()
{
    keel::Application* app = keel::Application::getInstance();
    keel::View& view = app->getView();
    if (view.getTitle().empty()) {
        view.setTitle("Halyard");
    }
    app->setAnimationInterval(1.0 / 60.0);
    view.setDesignResolutionSize(1280.0F, 720.0F, keel::ResolutionPolicy::FIXED_WIDTH);
    // A resized window is the desktop's orientation change.
    app->setResizeCallback([]() { CrossPlatform::onOrientationChanged(); });
    app->runWithScene(MainScene::scene());
    return true;
}

// The frame loop stops before the game pauses its music, and restarts before the music resumes.
void AppDelegate::onEnterBackground()
{
    keel::Application::getInstance()->stopAnimation();
    GameManager::getInstance()->applicationEnterBackground();
}

void AppDelegate::onEnterForeground()
{
    keel::Application::getInstance()->startAnimation();
    GameManager::getInstance()->applicationEnterForeground();
}
