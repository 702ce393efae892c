// The mapping between the window (pixels, y down) and the game's design space (units, y up).
// Fixed-width policy: the design width always spans the window's width; the visible height
// follows the window's aspect (720 at 16:9, 960 at 4:3). The visible origin is (0, 0).
#pragma once

#include <string>

#include "core/Size.h"
#include "core/Vec2.h"

namespace keel {

enum class ResolutionPolicy { FIXED_WIDTH };

class View {
public:
    void setFrameSize(const Size& pixels);
    // The window's size in pixels.
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    // Pixels per design unit.
    float getScale() const { return scale_; }
    // The part of the design space that the window shows, in design units.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {}; }
    // Window pixel (y down) → design units (y up), and back.
    Vec2 convertToDesign(const Vec2& pixel) const;
    Vec2 convertToPixels(const Vec2& design) const;

    void setTitle(const std::string& title) { title_ = title; }
    const std::string& getTitle() const { return title_; }

private:
    void recompute();

    Size frameSize_{1280.0F, 720.0F};
    Size designSize_{1280.0F, 720.0F};
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_WIDTH;
    float scale_ = 1.0F;
    std::string title_;
};

}  // namespace keel
