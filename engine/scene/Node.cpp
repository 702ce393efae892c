/*
 * Keeps the tree of nodes and turns position, anchor, scale and rotation into transforms for
 * drawing and point conversion. Setters just mark state as stale: a transform is rebuilt when next
 * needed, and children are sorted on the next visit. Entering and leaving walk the tree and resume
 * or pause what the application's scheduler, action manager and input dispatcher hold for a node,
 * which is keyed by its plain pointer. Drawing carries the world transform, opacity and colour
 * down from parent to child and emits into the draw list.
 */
#include "scene/Node.h"

#include <algorithm>
#include <cassert>

#include "action/Action.h"
#include "app/Application.h"
#include "core/Log.h"
#include "render/DrawList.h"
#include "scene/Scene.h"

namespace keel {

namespace {

// One counter serves all parents, so a later arrival has the larger number whichever parent it
// joins. Counting starts at 1, which leaves 0 to nodes that were never added.
uint64_t nextOrderOfArrival()
{
    static uint64_t counter = 0;
    return ++counter;
}

// Strict ordering for the sort. Two children at z 0 with arrivals 5 and 9 draw in that order, the
// later one on top.
bool drawsBefore(const Ref<Node>& a, const Ref<Node>& b)
{
    if (a->getLocalZOrder() != b->getLocalZOrder()) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    }
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// Treats bytes as fractions of 255 and rounds to nearest by adding 127 before dividing. 3 and 128
// give (384 + 127) / 255 = 2, where plain truncation would give 1. A factor of 255 leaves the
// other value unchanged.
uint8_t multiplyOpacity(uint8_t a, uint8_t b)
{
    return static_cast<uint8_t>((a * b + 127) / 255);
}

Rgb multiplyColor(const Rgb& a, const Rgb& b)
{
    return {multiplyOpacity(a.r, b.r), multiplyOpacity(a.g, b.g), multiplyOpacity(a.b, b.b)};
}

}  // namespace

Ref<Node> Node::create()
{
    return makeObject<Node>();
}

bool Node::init()
{
    return true;
}

Node::~Node()
{
    for (auto& child : children_) {
        // A child can outlive its parent through another Ref, so its plain back pointer must not
        // be left behind.
        child->parent_ = nullptr;
    }
    // A node that was never cleaned up must not leave dangling registrations behind.
    Application* app = Application::getInstance();
    app->getScheduler().unscheduleAllForTarget(this);
    app->getInputDispatcher().removeListenersForTarget(this);
}

// --- hierarchy -------------------------------------------------------------------------

void Node::addChild(const Ref<Node>& child)
{
    // Keeps the child's own z-order. Null is passed along with a default, so the last overload is
    // the one place that rejects it.
    addChild(child, child != nullptr ? child->localZOrder_ : 0);
}

void Node::addChild(const Ref<Node>& child, int localZOrder)
{
    addChild(child, localZOrder, child != nullptr ? child->tag_ : INVALID_TAG);
}

void Node::addChild(const Ref<Node>& child, int localZOrder, int tag)
{
    assert(child != nullptr && "addChild needs a node");
    assert((child == nullptr || child->parent_ == nullptr) && "the child already has a parent; remove it first");
    assert(!isAncestorOrSelf(child) && "a node cannot become a child of itself or of its own descendant");
    // Repeats the asserted conditions, so a build with asserts disabled ignores the call.
    // Accepting an ancestor would close a loop in the parent chain, and the walks up to the root
    // would never end.
    if (child == nullptr || child->parent_ != nullptr || isAncestorOrSelf(child)) {
        return;
    }
    child->tag_ = tag;
    insertChild(child, localZOrder);
    // Entering comes last, when the parent link is in place, so the child's hook can already reach
    // its parent and scene.
    if (running_) {
        child->onEnter();
    }
}

void Node::insertChild(Node* child, int localZOrder)
{
    children_.emplace_back(child);
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    // A fresh number on every insertion: a node removed and added again at the same z lands on top
    // of its equals.
    child->orderOfArrival_ = nextOrderOfArrival();
    childrenSorted_ = false;
}

void Node::detachChild(size_t index, bool cleanup)
{
    Ref<Node> child = children_[index];  // keep alive through the exit hooks
    // Exit, cleanup and unlinking run in this order so that both hooks still see the parent. The
    // second check avoids a double exit for a child that is not running.
    if (running_ && child->running_) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The exit hooks may have changed the list; find the child again.
    const auto it = std::find(children_.begin(), children_.end(), child);
    // If a hook already took the child out, parent_ may name a new parent by now and must be left
    // alone.
    if (it != children_.end()) {
        child->parent_ = nullptr;
        // Erasing keeps the order of the rest, so a sorted list stays sorted and the flag needs no
        // change.
        children_.erase(it);
    }
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (child == nullptr) {
        return;
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        // A node sits in the list once at most, since addChild refuses one that has a parent, so
        // the first match is enough.
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    // Takes out one child per call; others with the same tag stay.
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup)
{
    std::vector<Ref<Node>> removed;
    // Emptying the list first means that hooks see a node without children. Whatever they add goes
    // into the new list and survives this call, and a child that tries to remove itself here is
    // simply not found.
    removed.swap(children_);
    for (auto& child : removed) {
        if (running_ && child->running_) {
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->parent_ = nullptr;
    }
}

bool Node::isAncestorOrSelf(const Node* node) const
{
    // Climbs from this node to the root, so the cost is the depth of the node. Null matches
    // nothing and gives false.
    for (const Node* n = this; n != nullptr; n = n->parent_) {
        if (n == node) {
            return true;
        }
    }
    return false;
}

void Node::removeFromParent(bool cleanup)
{
    if (parent_ != nullptr) {
        // The parent may hold the last Ref, so this node can be destroyed by the time the call
        // returns. A caller that goes on using it needs a Ref of its own.
        parent_->removeChild(this, cleanup);
    }
}

Node* Node::getChildByTag(int tag) const
{
    // Searches in list order, which a sort can change: with duplicate tags the result may differ
    // before and after a draw.
    for (const auto& child : children_) {
        if (child->tag_ == tag) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (const auto& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
    }
    return nullptr;
}

Scene* Node::getScene() const
{
    const Node* node = this;
    while (node->parent_ != nullptr) {
        node = node->parent_;
    }
    // The root decides: a detached subtree ends in a node that is not a Scene and gives null,
    // while a scene asked about itself gives itself.
    return const_cast<Scene*>(dynamic_cast<const Scene*>(node));
}

void Node::setLocalZOrder(int z)
{
    if (z == localZOrder_) {
        return;
    }
    // The arrival number is kept, so a node moved to z 1 and back to 0 returns to its old place
    // among its equals.
    localZOrder_ = z;
    if (parent_ != nullptr) {
        parent_->childrenSorted_ = false;
    }
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (child == nullptr || child->parent_ != this) {
        return;
    }
    // A new number even when z stays the same: this is how a child moves to the top of its equals,
    // which setLocalZOrder does not do.
    child->orderOfArrival_ = nextOrderOfArrival();
    child->localZOrder_ = localZOrder;
    childrenSorted_ = false;
}

void Node::sortAllChildren()
{
    // Visits call this on every draw, so an unchanged list must cost no more than this test.
    if (!childrenSorted_) {
        std::stable_sort(children_.begin(), children_.end(), drawsBefore);
        childrenSorted_ = true;
    }
}

// --- geometry --------------------------------------------------------------------------

void Node::markTransformDirty()
{
    // Set before the hook runs, so an override asking for the transform gets a fresh one.
    // Descendants need no mark, because the cache holds just the step to the parent and world
    // transforms are multiplied out on demand.
    transformDirty_ = true;
    onTransformChanged();
}

void Node::setPosition(const Vec2& position)
{
    // An equal value keeps the cached transform and skips the change hook; the other geometry
    // setters follow the same rule.
    if (position == position_) {
        return;
    }
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    if (anchor == anchorPoint_) {
        return;
    }
    anchorPoint_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const
{
    // With a 200 by 100 content size, an anchor of (0.5, 0.5) gives (100, 50), measured before
    // scaling.
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setPositionAtCorner(bool ignore)
{
    if (ignore == positionAtCorner_) {
        return;
    }
    positionAtCorner_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size)
{
    if (size == contentSize_) {
        return;
    }
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY)
{
    if (scaleX == scaleX_ && scaleY == scaleY_) {
        return;
    }
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX)
{
    setScale(scaleX, scaleY_);
}

void Node::setScaleY(float scaleY)
{
    setScale(scaleX_, scaleY);
}

void Node::setRotation(float degrees)
{
    if (degrees == rotation_) {
        return;
    }
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setVisible(bool visible)
{
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
}

// --- colour and opacity ------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity)
{
    if (opacity == opacity_) {
        return;
    }
    opacity_ = opacity;
}

// The same product the draw walk forms: own value times the parent's displayed value when
// the parent cascades, so what is drawn and what is reported never differ by a rounding.
uint8_t Node::getDisplayedOpacity() const
{
    // The recursion ends at the first parent that does not cascade. With 128 here, a cascading
    // parent at 128 and a grandparent that does not cascade, the result is 64 whatever the
    // grandparent's opacity.
    if (parent_ == nullptr || !parent_->cascadeOpacity_) {
        return opacity_;
    }
    return multiplyOpacity(opacity_, parent_->getDisplayedOpacity());
}

void Node::setColor(const Rgb& color)
{
    if (color == color_) {
        return;
    }
    color_ = color;
}

Rgb Node::getDisplayedColor() const
{
    if (parent_ == nullptr || !parent_->cascadeColor_) {
        return color_;
    }
    return multiplyColor(color_, parent_->getDisplayedColor());
}

// --- transforms ----------------------------------------------------------------------------

AffineTransform Node::makeNodeToParent() const
{
    // The product acts on a point from right to left: subtract the anchor, scale, rotate, then
    // move to the origin. For size 200 by 100, a centre anchor, position (300, 200) and scale 2,
    // the corner (0, 0) goes to (-100, -50), then (-200, -100), and lands at (100, 100).
    const Vec2 anchor = getAnchorPointInPoints();
    // Adding the anchor here cancels the subtraction at the end, so an unscaled, unrotated node
    // has its corner exactly at position_. Scaling and rotation still turn about the anchor.
    const Vec2 origin = positionAtCorner_ ? position_ + anchor : position_;
    AffineTransform t = AffineTransform::translation(origin.x, origin.y);
    if (rotation_ != 0.0F) {
        t = t * AffineTransform::rotationClockwise(rotation_);
    }
    if (scaleX_ != 1.0F || scaleY_ != 1.0F) {
        t = t * AffineTransform::scaling(scaleX_, scaleY_);
    }
    if (anchor.x != 0.0F || anchor.y != 0.0F) {
        t = t * AffineTransform::translation(-anchor.x, -anchor.y);
    }
    return t;
}

const AffineTransform& Node::getNodeToParentTransform() const
{
    // The returned reference is to the cache itself, so its contents change once a later property
    // change is worked in. Copy it to keep an old value.
    if (transformDirty_) {
        nodeToParent_ = makeNodeToParent();
        transformDirty_ = false;
    }
    return nodeToParent_;
}

AffineTransform Node::getParentToNodeTransform() const
{
    return getNodeToParentTransform().inverted();
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        // Each ancestor goes on the left because its step applies after those below it.
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToAnchorSpace(const Vec2& worldPoint) const
{
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertAnchorSpaceToWorld(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const
{
    // Covers this node's own content size; children that stick out are not counted.
    return getNodeToParentTransform().apply(Rect(0.0F, 0.0F, contentSize_.width, contentSize_.height));
}

// --- lifecycle -------------------------------------------------------------------------------

void Node::onEnter()
{
    // Set before the children are walked, so a child added by a hook enters at once through
    // addChild.
    running_ = true;
    // A node paused by hand stays paused when it enters; a later resume() sets it going.
    if (!paused_) {
        Application* app = Application::getInstance();
        app->getScheduler().resumeTarget(this);
        app->getActionManager().resumeTarget(this);
        app->getInputDispatcher().resumeListenersForTarget(this);
    }
    // Children may be added or removed by their own hooks: walk a copy.
    const std::vector<Ref<Node>> children = children_;
    for (const auto& child : children) {
        // Skips a child that a hook has removed and one that addChild has already entered, so no
        // child enters twice.
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

void Node::onExit()
{
    Application* app = Application::getInstance();
    app->getScheduler().pauseTarget(this);
    app->getActionManager().pauseTarget(this);
    app->getInputDispatcher().pauseListenersForTarget(this);
    const std::vector<Ref<Node>> children = children_;
    for (const auto& child : children) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
    // Cleared last, so a child removed by a hook during the walk still gets its onExit from
    // detachChild. paused_ is left alone and holds for the next entry.
    running_ = false;
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllTimers();
    unscheduleUpdate();
    Application::getInstance()->getInputDispatcher().removeListenersForTarget(this);
    // A copy again, since an overriding cleanup may change the list.
    const std::vector<Ref<Node>> children = children_;
    for (const auto& child : children) {
        child->cleanup();
    }
}

void Node::pause()
{
    // Remembered as well as applied: actions and schedules added from now on start paused too.
    paused_ = true;
    Application* app = Application::getInstance();
    app->getScheduler().pauseTarget(this);
    app->getActionManager().pauseTarget(this);
    app->getInputDispatcher().pauseListenersForTarget(this);
}

void Node::resume()
{
    paused_ = false;
    if (!running_) {
        return;  // resumed for real on entering the scene
    }
    Application* app = Application::getInstance();
    app->getScheduler().resumeTarget(this);
    app->getActionManager().resumeTarget(this);
    app->getInputDispatcher().resumeListenersForTarget(this);
}

// --- actions -------------------------------------------------------------------------------

Action* Node::runAction(const Ref<Action>& action)
{
    // Null is what a create() gives for bad data (a path without points): logged, not fatal.
    if (action == nullptr) {
        log("Node: runAction given no action; nothing runs");
        return nullptr;
    }
    // Outside the running scene, or while paused by hand, the action is added in a paused state,
    // and onEnter or resume() starts it. Schedules follow the same rule.
    Application::getInstance()->getActionManager().addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions()
{
    Application::getInstance()->getActionManager().removeActionsOf(this);
}

void Node::stopAction(Action* action)
{
    Application::getInstance()->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    Application::getInstance()->getActionManager().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    Application::getInstance()->getActionManager().removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return Application::getInstance()->getActionManager().getActionByTag(tag, this);
}

size_t Node::countRunningActions() const
{
    return Application::getInstance()->getActionManager().countActions(this);
}

// --- scheduling ------------------------------------------------------------------------------

void Node::scheduleUpdate(int priority)
{
    Application::getInstance()->getScheduler().scheduleUpdate(this, priority, !running_ || paused_);
}

void Node::unscheduleUpdate()
{
    Application::getInstance()->getScheduler().unscheduleUpdate(this);
}

void Node::update(float /*dt*/) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key)
{
    // The interval is also the first delay: with 2 seconds the first call comes after 2, not at
    // once.
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, interval, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key)
{
    Application::getInstance()->getScheduler().schedule(std::move(callback), this, interval, repeat, delay,
                                                        !running_ || paused_, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key)
{
    schedule(std::move(callback), 0.0F, 0, delay, key);
}

void Node::unschedule(const std::string& key)
{
    Application::getInstance()->getScheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const
{
    return Application::getInstance()->getScheduler().isScheduled(key, this);
}

void Node::unscheduleAllTimers()
{
    // Also drops the per-frame update hook.
    Application::getInstance()->getScheduler().unscheduleAllForTarget(this);
}

// --- drawing -------------------------------------------------------------------------------

void Node::visit(DrawList& list, const AffineTransform& parentToWorld, uint8_t parentOpacity, const Rgb& parentColor)
{
    // Nothing below is refreshed, so getVisitOpacity and getVisitColor keep the values of the last
    // visible visit.
    if (!visible_) {
        return;
    }
    // A transform just made is used as it is, not read back from the node: a wide load of
    // fields just stored one by one would wait for the stores to land.
    AffineTransform local;
    if (transformDirty_) {
        local = makeNodeToParent();
        nodeToParent_ = local;
        transformDirty_ = false;
    } else {
        local = nodeToParent_;
    }
    const AffineTransform world = parentToWorld * local;
    // Under a full parent the products are the node's own: taken as they are, without the
    // divisions, on every visit.
    visitOpacity_ = parentOpacity == 255 ? opacity_ : multiplyOpacity(opacity_, parentOpacity);
    visitColor_ = parentColor == Rgb::white() ? color_ : multiplyColor(color_, parentColor);
    if (children_.empty()) {
        draw(list, world);  // a leaf, as most sprites are
        return;
    }
    // Without cascading, children start from the neutral 255 and white, so an opacity of 128 here
    // dims this node but not them.
    const uint8_t childOpacity = cascadeOpacity_ ? visitOpacity_ : 255;
    const Rgb childColor = cascadeColor_ ? visitColor_ : Rgb::white();

    // The sort must come first, because the loop below stops at the first child whose z is not
    // negative. Children at -1, 0 and 2 come out as -1, this node, 0, 2, with i carrying on where
    // the first loop ended.
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(list, world, childOpacity, childColor);
    }
    draw(list, world);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(list, world, childOpacity, childColor);
    }
}

}  // namespace keel
