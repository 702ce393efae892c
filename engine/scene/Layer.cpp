/*
 * A node the size of the visible area that relays key events to its own virtual handlers.
 * Switching the keyboard on creates one listener and registers it under this layer, so the
 * pausing, resuming and removal in the node lifecycle cover it too.
 */
#include "scene/Layer.h"

#include "app/Application.h"

namespace keel {

Ref<Layer> Layer::create()
{
    return makeObject<Layer>();
}

bool Layer::init()
{
    setPositionAtCorner(true);
    // The anchor is still the pivot for scaling and rotation, although the position names the
    // corner.
    setAnchorPoint(Vec2(0.5F, 0.5F));
    setContentSize(Application::getInstance()->getView().getVisibleSize());
    return true;
}

bool Layer::onTouchBegan(Touch* /*touch*/)
{
    return false;
}
void Layer::onTouchMoved(Touch* /*touch*/) {}
void Layer::onTouchEnded(Touch* /*touch*/) {}
void Layer::onTouchCancelled(Touch* /*touch*/) {}
void Layer::onKeyPressed(KeyCode /*code*/) {}
void Layer::onKeyReleased(KeyCode /*code*/) {}

void Layer::setKeyboardEnabled(bool enabled)
{
    InputDispatcher& dispatcher = Application::getInstance()->getInputDispatcher();
    if (!enabled) {
        if (keyListener_) {
            dispatcher.removeKeyListener(keyListener_);
            keyListener_ = nullptr;
        }
        return;
    }
    if (keyListener_) {
        return;
    }
    keyListener_ = KeyListener::create();
    keyListener_->onKeyPressed = [this](KeyCode code) { onKeyPressed(code); };
    keyListener_->onKeyReleased = [this](KeyCode code) { onKeyReleased(code); };
    dispatcher.addKeyListener(keyListener_, this);
}

void Layer::onEnter()
{
    // A cleanup dropped the key listener; entering again brings it back.
    if (keyListener_ && !keyListener_->isRegistered()) {
        // Registered before the base call, so that resumeListenersForTarget in Node::onEnter
        // already finds it.
        Application::getInstance()->getInputDispatcher().addKeyListener(keyListener_, this);
    }
    Node::onEnter();
}

}  // namespace keel
