// A window onto a larger container node that the player drags around and zooms. The
// container is the view's child, anchored at its bottom-left corner; its position is the
// content offset and its scale the zoom. The content never moves past its edges (there is
// no bounce): the offset stays within [viewSize − contentSize × zoom, 0] on each axis (0
// when the content is smaller than the view). Drawing is clipped to the view.
//
// Touches inside the view are claimed without swallowing, so nodes below still see a tap.
// A finger that moves more than DRAG_THRESHOLD design units from where it went down starts
// a drag: the view takes the finger (the others that claimed it hear it cancelled, so no tap
// fires below) and the content follows it; on release it glides on with the finger's speed,
// slowing each frame. Two fingers pinch-zoom around their centre; the mouse wheel zooms
// around the cursor (zoomByWheel, called by the window's wheel hook). Zoom stays within
// [minScale, maxScale]. Offset and zoom can also be set at once or animated over a duration
// (linear); a touch stops a running glide but not an animation.
//
// The delegate hears every change of the offset (scroll) and of the zoom; it is not owned.
#pragma once

#include "event/TouchListener.h"
#include "scene/Node.h"
#include "scene/ScrollViewDelegate.h"

namespace keel {

class Touch;

class ScrollView : public Node {
public:
    // A finger must move this far (design units, ≈ 1 mm on a phone at the design width) before
    // the touch counts as a drag rather than a tap.
    static constexpr float DRAG_THRESHOLD = 8.0F;
    // How much of its speed a glide keeps after one second.
    static constexpr float INERTIA_KEPT_PER_SECOND = 0.02F;
    // A glide stops below this speed (design units a second).
    static constexpr float INERTIA_MIN_SPEED = 10.0F;
    // Each wheel step zooms by this factor.
    static constexpr float WHEEL_ZOOM_STEP = 1.1F;

    // A null container makes an empty one.
    static Ref<ScrollView> create(const Size& viewSize, Node* container = nullptr);
    using Node::init;
    bool init(const Size& viewSize, Node* container);

    void setContainer(const Ref<Node>& container);
    Node* getContainer() const { return container_.get(); }
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }

    // --- offset --------------------------------------------------------------------------
    // Moves the container (clamped); animated over 0.15 s when asked.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void animateContentOffset(const Vec2& offset, float duration);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    // --- zoom ----------------------------------------------------------------------------
    // Zooms around the view's centre (clamped to the limits); animated over 0.15 s when asked.
    void setZoomScale(float scale, bool animated = false);
    void animateZoomScale(float scale, float duration);
    float getZoomScale() const;
    void setMinScale(float scale);
    void setMaxScale(float scale);
    float getMinScale() const { return minScale_; }
    float getMaxScale() const { return maxScale_; }
    // Zooms by `steps` wheel steps around a point in the world; false when the point is not
    // in the view or touch is off (the wheel step is then left to others).
    bool zoomByWheel(const Vec2& worldLocation, float steps);

    // --- input and drawing ---------------------------------------------------------------
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    bool isDragging() const { return dragging_; }
    bool isGliding() const { return gliding_; }
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    bool isClippingToBounds() const { return clipping_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(DrawList& list, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               const Rgb& parentColor) override;

private:
    struct Finger {
        const Touch* touch = nullptr;  // not owned; the dispatcher holds it while down
        Vec2 start;                    // view space
        Vec2 last;
    };

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool cancelled);
    Finger* findFinger(const Touch* touch);
    void beginPinch();
    // Offset and zoom applied together: clamps, moves the container, tells the delegate.
    void apply(const Vec2& offset, float zoom);
    // The zoom that keeps `viewPoint` over the same content point.
    void zoomAround(const Vec2& viewPoint, float zoom);
    float clampZoom(float zoom) const;
    Vec2 clampOffset(const Vec2& offset, float zoom) const;
    void stopGlide();

    Ref<Node> container_;
    Size viewSize_;
    float minScale_ = 1.0F;
    float maxScale_ = 1.0F;
    bool touchEnabled_ = true;
    bool clipping_ = true;
    ScrollViewDelegate* delegate_ = nullptr;  // not owned
    Ref<TouchListener> listener_;

    Finger fingers_[2];
    int fingerCount_ = 0;
    bool dragging_ = false;
    bool pinching_ = false;
    float pinchStartDistance_ = 0.0F;
    float pinchStartZoom_ = 1.0F;
    Vec2 pinchContentPoint_;  // container space, under the fingers' centre

    Vec2 velocity_;  // design units a second
    float sinceLastMove_ = 0.0F;
    bool gliding_ = false;

    struct Animation {
        bool running = false;
        float from = 0.0F;
        float to = 0.0F;
        Vec2 fromOffset;
        Vec2 toOffset;
        float duration = 0.0F;
        float elapsed = 0.0F;
    };
    Animation offsetAnimation_;
    Animation zoomAnimation_;
};

}  // namespace keel
