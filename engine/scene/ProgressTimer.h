// Shows part of a sprite's picture according to a percentage (0–100, clamped): either a
// bar that grows from the midpoint along the axes named by the bar change rate, or a radial
// sweep clockwise from twelve o'clock around the midpoint. Both are given in fractions of
// the picture (0–1). The timer takes the sprite's content size and draws its texture with
// the sprite's texture coordinates (rotated sheet frames included) as triangles; it holds
// the sprite but does not add it as a child. The anchor is the centre.
//
// Bar change rate: 1 on an axis means the revealed part grows along it with the percentage,
// 0 means it always covers that axis fully. Midpoint (0, 0) with rate (1, 0) fills from the
// left to the right; with rate (0, 1) from the bottom upwards; midpoint (0.5, 0.5) grows
// from the middle outwards.
#pragma once

#include "scene/Node.h"
#include "scene/Sprite.h"

namespace keel {

enum class ProgressTimerType { RADIAL, BAR };

class ProgressTimer : public Node {
public:
    // A null sprite makes a timer that draws nothing until it is given one.
    static Ref<ProgressTimer> create(const Ref<Sprite>& sprite);
    using Node::init;
    bool init(const Ref<Sprite>& sprite);

    void setSprite(const Ref<Sprite>& sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    void setType(ProgressTimerType type);
    ProgressTimerType getType() const { return type_; }

    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }

    // Fractions of the picture, each clamped to [0, 1].
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    void drawBar(DrawList& list, const AffineTransform& nodeToWorld, const Vertex (&quad)[4], float alpha);
    void drawRadial(DrawList& list, const AffineTransform& nodeToWorld, const Vertex (&quad)[4], float alpha);

    Ref<Sprite> sprite_;
    ProgressTimerType type_ = ProgressTimerType::RADIAL;
    float percentage_ = 0.0F;
    Vec2 midpoint_{0.5F, 0.5F};
    Vec2 barChangeRate_{1.0F, 1.0F};
    Rgba vertexColor_;  // the frame's tint, set by draw()
};

}  // namespace keel
