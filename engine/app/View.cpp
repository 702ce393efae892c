/*
 * Keeps one scale, window width over design width, and converts sizes and points with it; both
 * setters ignore zero or negative sizes and otherwise recompute, which keeps zero out of the
 * divisions.
 */
#include "app/View.h"

namespace keel {

void View::setFrameSize(const Size& pixels)
{
    if (pixels.width <= 0.0F || pixels.height <= 0.0F) {
        return;  // a minimised window reports 0 × 0; keep the last real size
    }
    frameSize_ = pixels;
    recompute();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (width <= 0.0F || height <= 0.0F) {
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    recompute();
}

void View::recompute()
{
    scale_ = frameSize_.width / designSize_.width;
}

Size View::getVisibleSize() const
{
    return {designSize_.width, frameSize_.height / scale_};
}

Vec2 View::convertToDesign(const Vec2& pixel) const
{
    // In a window 1080 high at scale 1.5, pixel (300, 180) becomes (200, 600).
    return {pixel.x / scale_, (frameSize_.height - pixel.y) / scale_};
}

Vec2 View::convertToPixels(const Vec2& design) const
{
    return {design.x * scale_, frameSize_.height - design.y * scale_};
}

}  // namespace keel
