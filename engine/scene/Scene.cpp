/*
 * Builds a centre-anchored root node whose content size is the application view's visible size,
 * read once in init().
 */
#include "scene/Scene.h"

#include "app/Application.h"

namespace keel {

Ref<Scene> Scene::create()
{
    return makeObject<Scene>();
}

bool Scene::init()
{
    setPositionAtCorner(true);
    setAnchorPoint(Vec2(0.5F, 0.5F));
    setContentSize(Application::getInstance()->getView().getVisibleSize());
    return true;
}

}  // namespace keel
