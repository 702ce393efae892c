// A full-screen node that can take input: touch handlers to bind a TouchListener to, and a
// key listener switched on with setKeyboardEnabled. Sized to the visible area; its anchor
// is ignored for positioning, so position is its bottom-left corner.
#pragma once

#include "event/KeyCode.h"
#include "event/KeyListener.h"
#include "scene/Node.h"

namespace keel {

class Touch;

class Layer : public Node {
public:
    static Ref<Layer> create();
    bool init() override;

    // Touch handlers for a TouchListener to call; the defaults decline and ignore.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    // Key releases reach onKeyReleased while the layer runs.
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return keyListener_ != nullptr; }
    virtual void onKeyPressed(KeyCode code);
    virtual void onKeyReleased(KeyCode code);

    void onEnter() override;

private:
    Ref<KeyListener> keyListener_;
};

}  // namespace keel
