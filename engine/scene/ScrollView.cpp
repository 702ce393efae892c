/*
 * Moves and scales one container node inside a fixed window, driven by touches, the mouse wheel,
 * setters and per-frame animation. The container's own position and scale are the record of offset
 * and zoom, so the getters read them back from it. Apart from setContainer(), which resets both
 * directly, changes end in apply(), which clamps, writes the container and informs the delegate.
 * Touch handlers work in view space and measure a speed that update() turns into a glide after
 * release. onEnter() registers the input call-backs and starts the frame updates; onExit() drops
 * the gesture state.
 */
#include "scene/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "app/Application.h"
#include "event/Touch.h"
#include "render/DrawList.h"

namespace keel {

namespace {

constexpr float QUICK_ANIMATION = 0.15F;
// A finger held still this long before release does not fling the content.
constexpr float FLING_WINDOW = 0.1F;

}  // namespace

Ref<ScrollView> ScrollView::create(const Size& viewSize, Node* container)
{
    return makeObject<ScrollView>(viewSize, container);
}

bool ScrollView::init(const Size& viewSize, Node* container)
{
    if (!Node::init()) {
        return false;
    }
    // Runs while container_ is still null, so only the size is stored. setContainer() then starts
    // at offset (0, 0), which lies inside the limits for any content size.
    setViewSize(viewSize);
    if (container != nullptr) {
        setContainer(container);
    } else {
        setContainer(Node::create());
    }
    return true;
}

void ScrollView::setContainer(const Ref<Node>& container)
{
    // Null is ignored, so a view that has a container does not lose it through this call.
    if (container == nullptr || container == container_.get()) {
        return;
    }
    if (container_) {
        removeChild(container_, true);
    }
    container_ = container;
    container_->setPositionAtCorner(false);
    container_->setAnchorPoint(Vec2(0.0F, 0.0F));
    container_->setPosition(Vec2());
    // The zoom is read from the x scale alone and clamped at once: with limits of 1 to 1, a
    // container scaled by 3 starts at 1. The delegate is not told, as this bypasses apply().
    container_->setScale(clampZoom(container_->getScaleX()));
    // The container must leave its former parent before this view can add it as a child.
    if (container_->getParent() != nullptr) {
        container_->removeFromParent(false);
    }
    addChild(container_);
}

void ScrollView::setViewSize(const Size& size)
{
    viewSize_ = Size(std::max(size.width, 0.0F), std::max(size.height, 0.0F));
    setContentSize(viewSize_);
    if (container_) {
        // The limits depend on the view size, so the current offset is clamped again. With content
        // 500 wide at zoom 1, widening the view from 200 to 400 moves an offset of -300 to -100.
        apply(getContentOffset(), getZoomScale());
    }
}

// --- offset ---------------------------------------------------------------------------------

Vec2 ScrollView::getContentOffset() const
{
    return container_ ? container_->getPosition() : Vec2();
}

// Content 1000 wide at zoom 0.5 in a view 300 wide gives 300 - 500 = -200. Content narrower than
// the view gives 0, which holds it at the left edge.
Vec2 ScrollView::minContainerOffset() const
{
    if (!container_) {
        return {};
    }
    const float zoom = getZoomScale();
    const Size& content = container_->getContentSize();
    return {std::min(viewSize_.width - content.width * zoom, 0.0F),
            std::min(viewSize_.height - content.height * zoom, 0.0F)};
}

Vec2 ScrollView::maxContainerOffset() const
{
    return {};
}

// Takes the zoom as a parameter because apply() needs the limits for the zoom it is about to set,
// not for the one the container still has.
Vec2 ScrollView::clampOffset(const Vec2& offset, float zoom) const
{
    if (!container_) {
        return {};
    }
    const Size& content = container_->getContentSize();
    const float minX = std::min(viewSize_.width - content.width * zoom, 0.0F);
    const float minY = std::min(viewSize_.height - content.height * zoom, 0.0F);
    // NaN goes to the edge rather than into the container's position.
    const float x = offset.x >= minX ? std::min(offset.x, 0.0F) : minX;
    const float y = offset.y >= minY ? std::min(offset.y, 0.0F) : minY;
    return {x, y};
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated)
{
    if (animated) {
        animateContentOffset(offset, QUICK_ANIMATION);
        return;
    }
    // Re-stating where the content already is (as zoom call-backs do) keeps an animation going.
    if (clampOffset(offset, getZoomScale()) != getContentOffset()) {
        offsetAnimation_.running = false;
    }
    apply(offset, getZoomScale());
}

void ScrollView::animateContentOffset(const Vec2& offset, float duration)
{
    // A glide left running would add its own movement to the animation in the same update().
    stopGlide();
    // Written as a negation so that NaN also takes the immediate path; update() divides by the
    // duration, which must be positive.
    if (!(duration > 0.0F)) {
        offsetAnimation_.running = false;
        apply(offset, getZoomScale());
        return;
    }
    offsetAnimation_.running = true;
    offsetAnimation_.fromOffset = getContentOffset();
    // Kept unclamped, since apply() clamps each step. Going from 0 to -400 with a limit of -200
    // reaches the edge halfway through and rests there until the duration is over.
    offsetAnimation_.toOffset = offset;
    offsetAnimation_.duration = duration;
    offsetAnimation_.elapsed = 0.0F;
}

// --- zoom -----------------------------------------------------------------------------------

float ScrollView::getZoomScale() const
{
    return container_ ? container_->getScaleX() : 1.0F;
}

// NaN fails the comparison and becomes minScale_.
float ScrollView::clampZoom(float zoom) const
{
    return zoom >= minScale_ ? std::min(zoom, maxScale_) : minScale_;
}

void ScrollView::setMinScale(float scale)
{
    // Limits must be positive because zoomAround() divides by the zoom.
    if (!(scale > 0.0F)) {
        return;
    }
    minScale_ = scale;
    // The limit set last wins: a minimum of 3 lifts a maximum of 2 to 3, so the range is never
    // reversed. The current zoom is then clamped into it around the view's centre.
    maxScale_ = std::max(maxScale_, minScale_);
    if (container_) {
        zoomAround(Vec2(viewSize_.width / 2.0F, viewSize_.height / 2.0F), getZoomScale());
    }
}

void ScrollView::setMaxScale(float scale)
{
    if (!(scale > 0.0F)) {
        return;
    }
    maxScale_ = scale;
    // The same rule the other way round: a maximum of 0.5 pulls a minimum of 1 down to 0.5.
    minScale_ = std::min(minScale_, maxScale_);
    if (container_) {
        zoomAround(Vec2(viewSize_.width / 2.0F, viewSize_.height / 2.0F), getZoomScale());
    }
}

void ScrollView::setZoomScale(float scale, bool animated)
{
    if (animated) {
        animateZoomScale(scale, QUICK_ANIMATION);
        return;
    }
    // A different zoom ends the animation, or the next update() would overwrite it. Setting the
    // present zoom again, as a delegate may do from its call-back, lets the animation go on.
    if (clampZoom(scale) != getZoomScale()) {
        zoomAnimation_.running = false;
    }
    zoomAround(Vec2(viewSize_.width / 2.0F, viewSize_.height / 2.0F), scale);
}

void ScrollView::animateZoomScale(float scale, float duration)
{
    if (!(duration > 0.0F)) {
        setZoomScale(scale, false);
        return;
    }
    zoomAnimation_.running = true;
    zoomAnimation_.from = getZoomScale();
    // Clamped up front so that the whole duration leads to a zoom that can be reached: from 1
    // towards 5 with a maximum of 2, it arrives at 2 only at the end.
    zoomAnimation_.to = clampZoom(scale);
    zoomAnimation_.duration = duration;
    zoomAnimation_.elapsed = 0.0F;
}

// A view point v shows content point c = (v - offset) / zoom, so the new offset is v - c *
// newZoom. With v = 100, offset -50 and zoom 1, c is 150, and zoom 2 needs offset -200. The zoom
// is clamped first so that the offset matches what is really applied; near an edge apply() may
// still shift the point.
void ScrollView::zoomAround(const Vec2& viewPoint, float zoom)
{
    const float oldZoom = getZoomScale();
    const float newZoom = clampZoom(zoom);
    const Vec2 contentPoint = (viewPoint - getContentOffset()) / oldZoom;
    apply(viewPoint - contentPoint * newZoom, newZoom);
}

bool ScrollView::zoomByWheel(const Vec2& worldLocation, float steps)
{
    if (!touchEnabled_ || !container_ || !std::isfinite(steps) || !isVisible()) {
        return false;
    }
    const Vec2 p = convertToNodeSpace(worldLocation);
    if (p.x < 0.0F || p.y < 0.0F || p.x > viewSize_.width || p.y > viewSize_.height) {
        return false;
    }
    zoomAnimation_.running = false;
    // Steps multiply, so two give 1.21 and negative ones zoom out. The clamp bounds one call to a
    // factor of about 6.7 either way.
    zoomAround(p, getZoomScale() * std::pow(WHEEL_ZOOM_STEP, std::clamp(steps, -20.0F, 20.0F)));
    return true;
}

void ScrollView::apply(const Vec2& offset, float zoom)
{
    if (!container_) {
        return;
    }
    const Vec2 oldOffset = getContentOffset();
    const float oldZoom = getZoomScale();
    const float newZoom = clampZoom(zoom);
    // Uses the new zoom, because zooming out narrows the range of allowed offsets.
    const Vec2 newOffset = clampOffset(offset, newZoom);
    container_->setScale(newZoom);
    container_->setPosition(newOffset);
    const Ref<Node> keep(this);  // a delegate may remove the view
    if (delegate_ != nullptr && newOffset != oldOffset) {
        delegate_->scrollViewDidScroll(this);
    }
    // delegate_ is tested again because the scroll call-back may have cleared it. Both tests
    // compare with the values from before the move, so a request that changes nothing stays
    // silent.
    if (delegate_ != nullptr && newZoom != oldZoom) {
        delegate_->scrollViewDidZoom(this);
    }
}

// --- touches --------------------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled)
{
    if (enabled == touchEnabled_) {
        return;
    }
    touchEnabled_ = enabled;
    if (!enabled) {
        // With no fingers recorded, later moves and ends of touches still down are ignored by
        // their handlers.
        fingerCount_ = 0;
        dragging_ = false;
        pinching_ = false;
        stopGlide();
    }
}

ScrollView::Finger* ScrollView::findFinger(const Touch* touch)
{
    for (int i = 0; i < fingerCount_; ++i) {
        if (fingers_[i].touch == touch) {
            return &fingers_[i];
        }
    }
    return nullptr;
}

bool ScrollView::onTouchBegan(Touch* touch)
{
    if (!touchEnabled_ || !container_ || fingerCount_ >= 2) {
        return false;
    }
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    if (p.x < 0.0F || p.y < 0.0F || p.x > viewSize_.width || p.y > viewSize_.height) {
        return false;
    }
    stopGlide();
    fingers_[fingerCount_++] = Finger{touch, p, p};
    velocity_ = Vec2();
    sinceLastMove_ = 0.0F;
    if (fingerCount_ == 2) {
        beginPinch();
    }
    return true;
}

void ScrollView::beginPinch()
{
    pinching_ = true;
    dragging_ = false;
    InputDispatcher& dispatcher = Application::getInstance()->getInputDispatcher();
    // A pinch starts as soon as the second finger lands, without waiting for DRAG_THRESHOLD, so
    // both touches are taken here.
    for (int i = 0; i < 2; ++i) {
        dispatcher.takeTouch(fingers_[i].touch, listener_);
    }
    const Vec2 centre = (fingers_[0].last + fingers_[1].last) / 2.0F;
    // At least 1, as onTouchMoved() divides by this distance.
    pinchStartDistance_ = std::max(fingers_[0].last.distance(fingers_[1].last), 1.0F);
    pinchStartZoom_ = getZoomScale();
    pinchContentPoint_ = (centre - getContentOffset()) / pinchStartZoom_;
}

void ScrollView::onTouchMoved(Touch* touch)
{
    Finger* finger = findFinger(touch);
    if (finger == nullptr) {
        return;
    }
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    if (pinching_) {
        finger->last = p;
        const Vec2 centre = (fingers_[0].last + fingers_[1].last) / 2.0F;
        const float distance = std::max(fingers_[0].last.distance(fingers_[1].last), 1.0F);
        // Measured from the start of the pinch, not from the last move, so clamping leaves no
        // drift. Fingers 100 apart at zoom 1 that spread to 150 ask for 1.5, whatever happened in
        // between.
        const float zoom = clampZoom(pinchStartZoom_ * distance / pinchStartDistance_);
        zoomAnimation_.running = false;
        // Holding the starting content point under the present centre also pans when both fingers
        // move together.
        apply(centre - pinchContentPoint_ * zoom, zoom);
        return;
    }
    if (!dragging_) {
        if (p.distance(finger->start) <= DRAG_THRESHOLD) {
            return;
        }
        dragging_ = true;
        Application::getInstance()->getInputDispatcher().takeTouch(touch, listener_);
    }
    // last is not updated below the threshold, so the first drag step covers the whole way from
    // the start and the content catches up with the finger.
    const Vec2 delta = p - finger->last;
    finger->last = p;
    offsetAnimation_.running = false;
    apply(getContentOffset() + delta, getZoomScale());
    // sinceLastMove_ grows only in update(), so a second move within one frame finds 0. The floor
    // keeps the speed finite: 2 units count as at most 480 a second.
    const float dt = std::max(sinceLastMove_, 1.0F / 240.0F);
    const Vec2 speed = delta / dt;
    velocity_ = velocity_ * 0.5F + speed * 0.5F;
    sinceLastMove_ = 0.0F;
}

void ScrollView::onTouchEnded(Touch* touch, bool cancelled)
{
    Finger* finger = findFinger(touch);
    if (finger == nullptr) {
        return;
    }
    const int index = static_cast<int>(finger - fingers_);
    // findFinger() looks only at the first fingerCount_ entries, so the remaining finger must move
    // to slot 0.
    if (index == 0 && fingerCount_ == 2) {
        fingers_[0] = fingers_[1];
    }
    --fingerCount_;
    if (pinching_) {
        // The finger left behind carries on as a drag.
        pinching_ = false;
        dragging_ = fingerCount_ > 0;
        velocity_ = Vec2();
        return;
    }
    if (dragging_ && !cancelled && sinceLastMove_ < FLING_WINDOW && velocity_.length() > INERTIA_MIN_SPEED) {
        gliding_ = true;
    }
    dragging_ = false;
}

void ScrollView::stopGlide()
{
    gliding_ = false;
    velocity_ = Vec2();
}

// --- frames ---------------------------------------------------------------------------------

void ScrollView::onEnter()
{
    Node::onEnter();
    InputDispatcher& dispatcher = Application::getInstance()->getInputDispatcher();
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(false);  // taps go on to what lies below; drags are taken
    listener_->onBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onEnded = [this](Touch* t) { onTouchEnded(t, false); };
    listener_->onCancelled = [this](Touch* t) { onTouchEnded(t, true); };
    dispatcher.addTouchListener(listener_, this);
    // Clearing this view's handlers first keeps a single one when the view enters again, so one
    // wheel step does not zoom twice.
    dispatcher.removeWheelHandlers(this);
    dispatcher.addWheelHandler(this, [this](const Vec2& at, float steps) { return zoomByWheel(at, steps); });
    scheduleUpdate();
}

void ScrollView::onExit()
{
    // Animations are not reset here: one that was running continues from where it stopped if the
    // view enters again.
    fingerCount_ = 0;
    dragging_ = false;
    pinching_ = false;
    stopGlide();
    unscheduleUpdate();
    Node::onExit();
}

void ScrollView::update(float dt)
{
    if (!(dt > 0.0F) || !container_) {
        return;
    }
    const Ref<Node> keep(this);
    sinceLastMove_ += dt;
    if (zoomAnimation_.running) {
        Animation& a = zoomAnimation_;
        a.elapsed = std::min(a.elapsed + dt, a.duration);
        const float t = a.elapsed / a.duration;
        // Cleared before the last step is applied, so that an animation started by the delegate
        // during that step is not switched off.
        if (t >= 1.0F) {
            a.running = false;
        }
        zoomAround(Vec2(viewSize_.width / 2.0F, viewSize_.height / 2.0F), a.from + (a.to - a.from) * t);
    }
    // Runs after the zoom, so when both animations are active this one decides the offset, within
    // the limits of the new zoom.
    if (offsetAnimation_.running) {
        Animation& a = offsetAnimation_;
        a.elapsed = std::min(a.elapsed + dt, a.duration);
        const float t = a.elapsed / a.duration;
        if (t >= 1.0F) {
            a.running = false;
        }
        apply(a.fromOffset + (a.toOffset - a.fromOffset) * t, getZoomScale());
    }
    if (gliding_) {
        const Vec2 wanted = getContentOffset() + velocity_ * dt;
        apply(wanted, getZoomScale());
        const Vec2 got = getContentOffset();
        // Reaching an edge stops the glide along that axis.
        if (std::fabs(got.x - wanted.x) > 1e-4F) {
            velocity_.x = 0.0F;
        }
        if (std::fabs(got.y - wanted.y) > 1e-4F) {
            velocity_.y = 0.0F;
        }
        // Raising to the power of dt makes the slowing independent of the frame rate: half a
        // second keeps about 14%, and 500 units a second drop to 10 after one second.
        velocity_ *= std::pow(INERTIA_KEPT_PER_SECOND, dt);
        if (velocity_.length() < INERTIA_MIN_SPEED) {
            stopGlide();
        }
    }
}

void ScrollView::visit(DrawList& list, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                       const Rgb& parentColor)
{
    if (!clipping_ || !isVisible()) {
        Node::visit(list, parentToWorld, parentOpacity, parentColor);
        return;
    }
    // parentToWorld does not contain this node's own transform, which the clip rectangle needs.
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    list.pushClip(world.apply(Rect(0.0F, 0.0F, viewSize_.width, viewSize_.height)));
    Node::visit(list, parentToWorld, parentOpacity, parentColor);
    list.popClip();
}

}  // namespace keel
