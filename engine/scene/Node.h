// The scene-graph node. A parent holds a Ref to each child; a child knows its parent by a
// plain pointer. Children are drawn (and offered touches, in reverse) by local z-order, then
// by insertion order. Origin bottom-left, y up; rotation in degrees clockwise; position is
// where the anchor point sits in the parent's space (unless the node ignores its anchor for
// positioning, as scenes and layers do).
//
// A node in the running scene is "running": its actions, schedules and input listeners are
// live. Leaving the scene pauses them; cleanup (on removal with cleanup, or explicitly) drops
// them for good. Transforms are cached and recomputed only when a property changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/AffineTransform.h"
#include "core/Color.h"
#include "core/Object.h"
#include "core/Rect.h"
#include "core/Ref.h"
#include "core/Size.h"
#include "core/Vec2.h"

namespace keel {

class Action;
class DrawList;
class Scene;

class Node : public Object {
public:
    static constexpr int INVALID_TAG = -1;
    using DrawHook = std::function<void(DrawList& list, const AffineTransform& nodeToWorld)>;

    Node() = default;
    static Ref<Node> create();
    virtual bool init();
    ~Node() override;

    // --- hierarchy -------------------------------------------------------------------
    virtual void addChild(const Ref<Node>& child);
    virtual void addChild(const Ref<Node>& child, int localZOrder);
    virtual void addChild(const Ref<Node>& child, int localZOrder, int tag);
    // Cleanup stops the child's actions, schedules and listeners (and its children's).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);

    Node* getParent() const { return parent_; }
    // The first child with the tag, or null. Not owned by the caller.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in the order last sorted: draw order once a frame has been drawn (or
    // sortAllChildren called), with any added since at the end in the order they came.
    const std::vector<Ref<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // The scene this node is in, or null.
    Scene* getScene() const;

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);
    // Puts children in draw order: local z-order, then the order they were added in.
    void sortAllChildren();
    // When the node was added to its parent (larger: later); breaks z-order ties.
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // --- geometry --------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // In [0, 1] of the content size; (0, 0) is the bottom-left corner.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    void setPositionAtCorner(bool ignore);
    bool isPositionAtCorner() const { return positionAtCorner_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; meaningful as "the" scale when x and y agree.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // --- colour and opacity ----------------------------------------------------------
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity times the ancestors' that cascade theirs down.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Rgb& color);
    const Rgb& getColor() const { return color_; }
    Rgb getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- identity --------------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- transforms and conversions --------------------------------------------------
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToAnchorSpace(const Vec2& worldPoint) const;
    Vec2 convertAnchorSpaceToWorld(const Vec2& nodePoint) const;
    // The content rectangle transformed into the parent's space (axis-aligned bounds).
    virtual Rect getBoundingBox() const;

    // --- lifecycle -------------------------------------------------------------------
    // Called when the node (or an ancestor) joins the running scene; overrides call the base.
    // Parents enter before their children and leave before them too (the walk is pre-order
    // both ways); a hook may add or remove nodes, and a child removed before the walk reaches
    // it is skipped.
    virtual void onEnter();
    // Called when the node (or an ancestor) leaves the running scene; overrides call the base.
    virtual void onExit();
    // Stops actions, unschedules and drops listeners, for this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Pauses and resumes this node's actions, schedules and listeners (not its children's).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    // --- actions ---------------------------------------------------------------------
    // Runs the action on this node; returns it (not owned by the caller). A null action (a
    // create() that failed on bad data) is logged and ignored.
    Action* runAction(const Ref<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t countRunningActions() const;

    // --- scheduling ------------------------------------------------------------------
    // Calls update(dt) every frame while the node runs.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Interval call-back under a key: first after `interval` (0: every frame).
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllTimers();

    // --- drawing ---------------------------------------------------------------------
    // Walks this node and its children in draw order, emitting into the list: children with a
    // negative z-order, then the node itself, then the rest. An invisible node hides its
    // subtree. The walk must not change the tree (draw hooks only draw).
    virtual void visit(DrawList& list, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                       const Rgb& parentColor);
    // Draws this node alone; the default draws nothing but the draw hook. Inline: a sprite's
    // draw ends with it on every visit.
    virtual void draw(DrawList& list, const AffineTransform& nodeToWorld)
    {
        if (drawHook_) {
            drawHook_(list, nodeToWorld);
        }
    }
    // Custom drawing at this node's place in the draw order (lines in world coordinates).
    void setDrawHook(DrawHook hook) { drawHook_ = std::move(hook); }
    const DrawHook& getDrawHook() const { return drawHook_; }

    // Opacity and colour as they were when the node was last visited (for draw()).
    uint8_t getVisitOpacity() const { return visitOpacity_; }
    const Rgb& getVisitColor() const { return visitColor_; }

protected:
    // Called after a change that moves the node's corners (override to refresh geometry).
    virtual void onTransformChanged() {}
    void markTransformDirty();

private:
    // The node-to-parent transform worked out from the position, anchor, scale and rotation.
    AffineTransform makeNodeToParent() const;
    friend class Scene;
    void insertChild(Node* child, int localZOrder);
    bool isAncestorOrSelf(const Node* node) const;
    void detachChild(size_t index, bool cleanup);

    // In the order of use: what setPosition and every visit of a leaf read and write come
    // first, so they touch the fewest cache lines of a node (a frame walks thousands); what
    // only changes of the tree, sorting and look-ups use comes after.
    bool visible_ = true;
    mutable bool transformDirty_ = true;
    uint8_t opacity_ = 255;
    uint8_t visitOpacity_ = 255;
    std::vector<Ref<Node>> children_;
    Vec2 position_;
    Rgb color_ = Rgb::white();
    Rgb visitColor_ = Rgb::white();
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool childrenSorted_ = true;
    bool positionAtCorner_ = false;
    float scaleX_ = 1.0F;
    float scaleY_ = 1.0F;
    float rotation_ = 0.0F;
    Vec2 anchorPoint_;
    Size contentSize_;
    mutable AffineTransform nodeToParent_;
    int localZOrder_ = 0;
    int tag_ = INVALID_TAG;
    Node* parent_ = nullptr;  // not owned
    uint64_t orderOfArrival_ = 0;
    bool running_ = false;
    bool paused_ = false;
    std::string name_;
    DrawHook drawHook_;
};

}  // namespace keel
