#include "AppDelegate.h"

#include "app/Application.h"
#include "core/Log.h"
#include "scene/ColorLayer.h"
#include "scene/Scene.h"

// Interim: the real start-up (MainScene, GameManager) replaces this body.
void AppDelegate::onSurfaceAttributes(keel::SurfaceAttributes& attributes)
{
    attributes = keel::SurfaceAttributes{8, 8, 8, 8, 24, 8};
}

bool AppDelegate::onLaunched()
{
    keel::Application* app = keel::Application::getInstance();
    app->setAnimationInterval(1.0 / 60.0);
    app->getView().setDesignResolutionSize(1280.0F, 720.0F, keel::ResolutionPolicy::FIXED_WIDTH);
    auto scene = keel::Scene::create();
    scene->addChild(keel::ColorLayer::create(keel::Color4B(0, 0, 0, 255)));
    app->runWithScene(scene);
    return true;
}

void AppDelegate::onEnterBackground() { keel::Application::getInstance()->stopAnimation(); }

void AppDelegate::onEnterForeground() { keel::Application::getInstance()->startAnimation(); }
