/*
 * Delivers touches, wheel turns and key presses to the listeners registered for them. A touch that
 * begins is offered to the listeners in priority and draw order; those that accept it are recorded
 * as its claimants, and only they hear of its moves and its end. Call-backs may add or remove
 * listeners in the middle of a dispatch, so each walk runs over a copy, and the touch and key
 * walks check the registered flag again before each call. Wheel handlers and key listeners have
 * simpler lists of their own, without draw order or claims.
 */
#include "event/InputDispatcher.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "app/Application.h"
#include "core/Log.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace keel {

namespace {

// Numbers every drawn node of the running scene in draw order (later = drawn on top). An
// invisible node and its subtree are not drawn, so they get no number and are not asked.
void numberInDrawOrder(Node* node, std::unordered_map<const Node*, size_t>& order, size_t& next)
{
    if (!node->isVisible()) {
        return;
    }
    // The loops below stop at the first child with a z-order of 0 or more, so the children must be
    // sorted first.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawOrder(children[i].get(), order, next);
    }
    // A node is drawn between its negative and its other children: with children at -1 and 2, the
    // first gets 0, the node 1 and the last 2.
    order[node] = next++;
    for (; i < children.size(); ++i) {
        numberInDrawOrder(children[i].get(), order, next);
    }
}

}  // namespace

// Binds the listener to a node, whose place in the draw order then decides its turn. A listener
// that is already registered is left as it is.
void InputDispatcher::addTouchListener(const Ref<TouchListener>& listener, Node* target)
{
    assert(listener != nullptr && target != nullptr && "a touch listener needs a node");
    if (listener == nullptr || target == nullptr || listener->registered_) {
        return;
    }
    // One touch listener per node: a node that makes a fresh listener on every entry into the
    // scene (and may have left it without cleanup) ends up with the newest one only.
    std::vector<Ref<TouchListener>> earlier;
    // Gathered first, because removing a listener erases it from the list being walked here.
    for (const auto& l : touchListeners_) {
        if (l->target_ == target) {
            earlier.push_back(l);
        }
    }
    for (const auto& l : earlier) {
        removeTouchListener(l);
    }
    listener->target_ = target;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    // A listener added before its node runs starts paused and stays silent until
    // resumeListenersForTarget() is called for the node.
    listener->paused_ = !target->isRunning() || target->isPaused();
    touchListeners_.emplace_back(listener);
}

// Negative priorities are asked before all node-bound listeners and positive ones after them,
// lower numbers first.
void InputDispatcher::addTouchListenerWithFixedPriority(const Ref<TouchListener>& listener, int priority)
{
    assert(priority != 0 && "fixed priority 0 is reserved for node-bound listeners");
    if (listener == nullptr || listener->registered_) {
        return;
    }
    listener->target_ = nullptr;
    // Where assertions are compiled out, priority 0 is treated as 1 and so comes after the
    // node-bound listeners.
    listener->fixedPriority_ = priority == 0 ? 1 : priority;
    listener->registered_ = true;
    listener->paused_ = false;
    touchListeners_.emplace_back(listener);
}

// The target may be null; such a listener starts unpaused. Unlike touch listeners, several key
// listeners may share one node.
void InputDispatcher::addKeyListener(const Ref<KeyListener>& listener, Node* target)
{
    if (listener == nullptr || listener->registered_) {
        return;
    }
    listener->target_ = target;
    listener->registered_ = true;
    listener->paused_ = target != nullptr && (!target->isRunning() || target->isPaused());
    keyListeners_.emplace_back(listener);
}

void InputDispatcher::removeTouchListener(TouchListener* listener)
{
    if (listener == nullptr) {
        return;
    }
    const auto it = std::find(touchListeners_.begin(), touchListeners_.end(), Ref<TouchListener>(listener));
    if (it != touchListeners_.end()) {
        // Walks in progress hold their own copy of the list, and this flag is what makes them skip
        // the listener.
        listener->registered_ = false;
        touchListeners_.erase(it);
    }
    // Claims are dropped too, so the listener hears no more of fingers that are down; it gets no
    // onCancelled call.
    for (auto& [id, active] : activeTouches_) {
        auto& claimed = active.claimedBy;
        claimed.erase(std::remove(claimed.begin(), claimed.end(), Ref<TouchListener>(listener)), claimed.end());
    }
}

void InputDispatcher::removeKeyListener(KeyListener* listener)
{
    if (listener == nullptr) {
        return;
    }
    const auto it = std::find(keyListeners_.begin(), keyListeners_.end(), Ref<KeyListener>(listener));
    if (it != keyListeners_.end()) {
        listener->registered_ = false;
        keyListeners_.erase(it);
    }
}

// Drops everything bound to the node: touch listeners, key listeners and wheel handlers. The
// matches are gathered before removal, since removing changes the lists.
void InputDispatcher::removeListenersForTarget(const Node* target)
{
    if (target == nullptr) {
        return;
    }
    std::vector<Ref<TouchListener>> touches;
    for (const auto& l : touchListeners_) {
        if (l->target_ == target) {
            touches.push_back(l);
        }
    }
    for (const auto& l : touches) {
        removeTouchListener(l);
    }
    std::vector<Ref<KeyListener>> keys;
    for (const auto& l : keyListeners_) {
        if (l->target_ == target) {
            keys.push_back(l);
        }
    }
    for (const auto& l : keys) {
        removeKeyListener(l);
    }
    removeWheelHandlers(target);
}

void InputDispatcher::addWheelHandler(Node* target, WheelHandler handler)
{
    assert(target != nullptr && handler && "a wheel handler needs its node and a function");
    if (target == nullptr || !handler) {
        return;
    }
    wheelHandlers_.emplace_back(target, std::move(handler));
}

void InputDispatcher::removeWheelHandlers(const Node* target)
{
    wheelHandlers_.erase(std::remove_if(wheelHandlers_.begin(), wheelHandlers_.end(),
                                        [target](const auto& entry) { return entry.first == target; }),
                         wheelHandlers_.end());
}

// Asks the handlers newest first until one returns true, which ends the walk and is reported to
// the caller. The location is only passed on; whether the pointer is over the node is left to the
// handler.
bool InputDispatcher::dispatchWheel(const Vec2& worldLocation, float delta)
{
    // A copy: a handler may add or remove handlers.
    const auto handlers = wheelHandlers_;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        // Skip nodes an earlier handler removed (and perhaps destroyed).
        const bool stillThere = std::any_of(wheelHandlers_.begin(), wheelHandlers_.end(),
                                            [&](const auto& entry) { return entry.first == it->first; });
        if (!stillThere) {
            continue;
        }
        // Holds the node for the length of the call, as the handler may remove it from the scene.
        const Ref<Node> node(it->first);
        if (!node->isRunning() || node->isPaused()) {
            continue;
        }
        if (it->second(worldLocation, delta)) {
            return true;
        }
    }
    return false;
}

// Keeps new touches and keys from the node's listeners. A finger already claimed still reports its
// moves and its end, because dispatchTouch() does not check this flag for claimants.
void InputDispatcher::pauseListenersForTarget(const Node* target)
{
    for (const auto& l : touchListeners_) {
        if (l->target_ == target) {
            l->paused_ = true;
        }
    }
    for (const auto& l : keyListeners_) {
        if (l->target_ == target) {
            l->paused_ = true;
        }
    }
}

void InputDispatcher::resumeListenersForTarget(const Node* target)
{
    for (const auto& l : touchListeners_) {
        if (l->target_ == target) {
            l->paused_ = false;
        }
    }
    for (const auto& l : keyListeners_) {
        if (l->target_ == target) {
            l->paused_ = false;
        }
    }
}

// Forgets all listeners and fingers without any cancel call. Clearing the flags lets the listeners
// be registered again and makes a walk in progress skip them.
void InputDispatcher::removeAllListeners()
{
    wheelHandlers_.clear();
    for (const auto& l : touchListeners_) {
        l->registered_ = false;
    }
    for (const auto& l : keyListeners_) {
        l->registered_ = false;
    }
    touchListeners_.clear();
    keyListeners_.clear();
    activeTouches_.clear();
}

// Builds the order in which a new touch is offered: negative priorities, then node-bound listeners
// from the topmost node down, then positive priorities. With priorities -2, 1 and -1 and nodes
// drawn as 0 and 4, the result is -2, -1, node 4, node 0, 1. Draw numbers are computed afresh on
// each call.
std::vector<TouchListener*> InputDispatcher::orderedTouchListeners() const
{
    std::unordered_map<const Node*, size_t> drawOrder;
    if (Scene* scene = Application::getInstance()->getRunningScene()) {
        size_t next = 0;
        numberInDrawOrder(scene, drawOrder, next);
    }
    std::vector<TouchListener*> negative;
    std::vector<std::pair<size_t, TouchListener*>> graph;
    std::vector<TouchListener*> positive;
    for (const auto& l : touchListeners_) {
        if (l->target_ == nullptr) {
            (l->fixedPriority_ < 0 ? negative : positive).push_back(l.get());
            continue;
        }
        const auto it = drawOrder.find(l->target_);
        // A node that is invisible, under an invisible parent or outside the running scene has no
        // draw number, so its listener is not asked.
        if (it != drawOrder.end()) {
            graph.emplace_back(it->second, l.get());
        }
    }
    const auto byPriority = [](const TouchListener* a, const TouchListener* b) {
        return a->fixedPriority_ < b->fixedPriority_;
    };
    // The sort is stable, so listeners of equal priority keep the order they were added in.
    std::stable_sort(negative.begin(), negative.end(), byPriority);
    std::stable_sort(positive.begin(), positive.end(), byPriority);
    // Drawn on top first; listeners of one node keep the order they were added in.
    std::stable_sort(graph.begin(), graph.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<TouchListener*> ordered = negative;
    for (const auto& [order, l] : graph) {
        ordered.push_back(l);
    }
    ordered.insert(ordered.end(), positive.begin(), positive.end());
    return ordered;
}

// Handles one event of one finger. A begin creates the touch record and collects claimants; the
// other phases update the record and go to the claimants alone.
void InputDispatcher::dispatchTouch(TouchPhase phase, int touchId, const Vec2& worldLocation, const Vec2& viewLocation)
{
    if (phase == TouchPhase::BEGAN) {
        if (activeTouches_.count(touchId) > 0) {
            // A begin without an end for the same finger: finish the old one first.
            dispatchTouch(TouchPhase::CANCELLED, touchId, worldLocation, viewLocation);
        }
        ActiveTouch active;
        active.touch = makeObject<Touch>();
        active.touch->begin(touchId, worldLocation, viewLocation);
        // This reference keeps the touch alive even if a call-back ends it and its record is
        // erased.
        const Ref<Touch> touch = active.touch;
        activeTouches_[touchId] = active;
        // Keep every listener alive through the walk; call-backs may remove them.
        std::vector<Ref<TouchListener>> ordered;
        for (TouchListener* l : orderedTouchListeners()) {
            ordered.emplace_back(l);
        }
        for (const auto& l : ordered) {
            // Checked at each turn rather than up front, since an earlier call-back may have
            // paused, disabled or removed this listener. One without onBegan can never claim a
            // touch.
            if (!l->registered_ || l->paused_ || !l->enabled_ || !l->onBegan) {
                continue;
            }
            if (l->target_ != nullptr && (!l->target_->isRunning() || l->target_->isPaused())) {
                continue;
            }
            if (l->onBegan(touch)) {
                // Looked up again because the call-back may have cancelled the touch or removed
                // its own listener; a claim is recorded only while both still exist.
                const auto it = activeTouches_.find(touchId);
                if (it != activeTouches_.end() && l->registered_) {
                    it->second.claimedBy.push_back(l);
                }
                // Swallowing takes effect only after onBegan accepted the touch. Otherwise the
                // walk goes on, so one finger can have several claimants.
                if (l->swallow_) {
                    break;
                }
            }
        }
        return;
    }

    const auto it = activeTouches_.find(touchId);
    if (it == activeTouches_.end()) {
        return;  // a move or end of a finger nobody saw go down
    }
    const Ref<Touch> touch = it->second.touch;
    touch->moveTo(worldLocation, viewLocation);
    // A copy, because call-backs may change the claims or erase the record.
    const std::vector<Ref<TouchListener>> claimed = it->second.claimedBy;
    if (phase != TouchPhase::MOVED) {
        // Erased before the call-backs run, so one that starts a touch with the same id gets a
        // fresh record that is not removed afterwards.
        activeTouches_.erase(it);
    }
    for (const auto& l : claimed) {
        if (!l->registered_) {
            continue;  // removed by an earlier call-back of this same event
        }
        if (phase == TouchPhase::MOVED) {
            // An earlier listener may have taken the finger during this move.
            const auto still = activeTouches_.find(touchId);
            // Comparing the touch as well as the id catches a finger that ended and began again
            // during this walk.
            if (still == activeTouches_.end() || still->second.touch != touch ||
                std::find(still->second.claimedBy.begin(), still->second.claimedBy.end(), l) ==
                    still->second.claimedBy.end()) {
                continue;
            }
        }
        switch (phase) {
        case TouchPhase::MOVED:
            if (l->onMoved) {
                l->onMoved(touch);
            }
            break;
        case TouchPhase::ENDED:
            if (l->onEnded) {
                l->onEnded(touch);
            }
            break;
        case TouchPhase::CANCELLED:
            if (l->onCancelled) {
                l->onCancelled(touch);
            }
            break;
        case TouchPhase::BEGAN:
            break;
        }
    }
}

// Gives a touch to one of its claimants alone and cancels it for the others. If A, B and C claimed
// it and B keeps it, A and then C get onCancelled, and later events reach only B. Nothing happens
// unless the keeper has already claimed this touch.
void InputDispatcher::takeTouch(const Touch* touch, TouchListener* keeper)
{
    if (touch == nullptr || keeper == nullptr) {
        return;
    }
    const auto it = activeTouches_.find(touch->getId());
    // The id may by now belong to a newer touch, so the object itself must match.
    if (it == activeTouches_.end() || it->second.touch.get() != touch) {
        return;
    }
    auto& claimed = it->second.claimedBy;
    if (std::find(claimed.begin(), claimed.end(), Ref<TouchListener>(keeper)) == claimed.end()) {
        return;
    }
    const std::vector<Ref<TouchListener>> others = [&] {
        std::vector<Ref<TouchListener>> out;
        for (const auto& l : claimed) {
            if (l.get() != keeper) {
                out.push_back(l);
            }
        }
        return out;
    }();
    // Narrowed before the cancel calls, so a move being dispatched at that moment skips the
    // listeners that lost the finger.
    claimed.assign(1, Ref<TouchListener>(keeper));
    const Ref<Touch> keep(it->second.touch);
    for (const auto& l : others) {
        if (l->registered_ && l->onCancelled) {
            l->onCancelled(keep);
        }
    }
}

// Ends every active touch at its last known location. The ids are copied first because each cancel
// erases a record; an id that a call-back has already ended is ignored by dispatchTouch().
void InputDispatcher::cancelAllTouches()
{
    std::vector<std::pair<int, Ref<Touch>>> down;
    for (const auto& [id, active] : activeTouches_) {
        down.emplace_back(id, active.touch);
    }
    for (const auto& [id, touch] : down) {
        dispatchTouch(TouchPhase::CANCELLED, id, touch->getLocation(), touch->getLocationInView());
    }
}

// Every registered, unpaused listener gets the key in the order of adding; none can consume it.
// Listeners added by a call-back wait for the next event.
void InputDispatcher::dispatchKey(KeyCode code, bool pressed)
{
    const std::vector<Ref<KeyListener>> listeners = keyListeners_;
    for (const auto& l : listeners) {
        if (!l->registered_ || l->paused_) {
            continue;
        }
        const auto& callback = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (callback) {
            callback(code);
        }
    }
}

size_t InputDispatcher::getTouchListenerCount() const
{
    return touchListeners_.size();
}

// Paused listeners count as well. A node has at most one, while a null target counts the
// fixed-priority listeners.
size_t InputDispatcher::getTouchListenerCountForTarget(const Node* target) const
{
    return static_cast<size_t>(std::count_if(touchListeners_.begin(), touchListeners_.end(),
                                             [target](const Ref<TouchListener>& l) { return l->target_ == target; }));
}

}  // namespace keel
