// Routes touches and keys to listeners.
//
// Touch order: listeners with a fixed priority below 0 first (lowest first), then listeners
// tied to nodes, the node drawn on top first (reverse draw order of the running scene:
// z-order, then insertion, through nested parents), then fixed priorities above 0. Skipped:
// a disabled listener, and one whose node is not running, is paused, or is not drawn (the
// node or an ancestor invisible). A finger claimed by a swallowing listener goes no further;
// a declined finger goes on to the next listener.
//
// Every finger is offered on its own (single-touch listeners), so a second finger that goes
// down while the first is held is asked of every listener again. Each finger keeps the
// listeners that claimed it until it ends or is cancelled, and they hear its moves and end
// even if their node has since paused or left the scene, so no press stays pending; a
// listener removed meanwhile hears nothing more. Listeners added during a touch's began walk
// are first asked for the next finger.
//
// A node has at most one touch listener: adding another replaces the first. The game's
// containers make a new listener on every entry into the scene and drop it on cleanup;
// a container removed without cleanup and added again so still has exactly one.
//
// Mouse-wheel handlers (the scroll view's zoom under the cursor) are tied to a node: the one
// added last is asked first, only while its node runs and is not paused, and a handler that
// returns true consumes the wheel step. They go with the node's other listeners.
//
// The dispatcher holds a Ref to each listener; a node's listeners are dropped when the node
// is cleaned up or destroyed. Listeners may be added or removed from inside a call-back.
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "core/Ref.h"
#include "core/Vec2.h"
#include "event/KeyCode.h"
#include "event/KeyListener.h"
#include "event/Touch.h"
#include "event/TouchListener.h"

namespace keel {

class Node;

class InputDispatcher {
public:
    enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

    InputDispatcher() = default;
    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;

    // Priority follows the node's place in the draw order; replaces the node's earlier listener.
    void addTouchListener(const Ref<TouchListener>& listener, Node* target);
    // Priority is the number: lower is asked first; must not be 0 (0 is the scene graph's).
    void addTouchListenerWithFixedPriority(const Ref<TouchListener>& listener, int priority);
    void addKeyListener(const Ref<KeyListener>& listener, Node* target);
    void removeTouchListener(TouchListener* listener);
    void removeKeyListener(KeyListener* listener);
    void removeListenersForTarget(const Node* target);
    void pauseListenersForTarget(const Node* target);
    void resumeListenersForTarget(const Node* target);
    void removeAllListeners();

    // `delta` is in wheel steps, positive away from the user (zoom in), fractional for
    // precise trackpads; the location is the cursor in world design units.
    using WheelHandler = std::function<bool(const Vec2& worldLocation, float delta)>;
    void addWheelHandler(Node* target, WheelHandler handler);
    void removeWheelHandlers(const Node* target);
    // True when a handler consumed it.
    bool dispatchWheel(const Vec2& worldLocation, float delta);

    // Touch input in world design units (the backend converts window pixels).
    void dispatchTouch(TouchPhase phase, int touchId, const Vec2& worldLocation, const Vec2& viewLocation);
    void dispatchKey(KeyCode code, bool pressed);
    // Cancels every finger that is down (the app went to the background).
    void cancelAllTouches();
    // Gives a finger to one of the listeners that claimed it: every other claimant hears it
    // cancelled and nothing more of it. A scroll view calls this when a finger starts to
    // drag, so what lies below does not also take the finger as a tap. Nothing happens when
    // the keeper does not hold the finger.
    void takeTouch(const Touch* touch, TouchListener* keeper);

    size_t getTouchListenerCount() const;
    size_t getTouchListenerCountForTarget(const Node* target) const;
    size_t getKeyListenerCount() const { return keyListeners_.size(); }

private:
    struct ActiveTouch {
        Ref<Touch> touch;
        std::vector<Ref<TouchListener>> claimedBy;
    };

    std::vector<TouchListener*> orderedTouchListeners() const;

    std::vector<Ref<TouchListener>> touchListeners_;
    std::vector<Ref<KeyListener>> keyListeners_;
    std::vector<std::pair<Node*, WheelHandler>> wheelHandlers_;  // nodes not owned
    std::unordered_map<int, ActiveTouch> activeTouches_;
};

}  // namespace keel
