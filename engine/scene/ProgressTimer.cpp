/*
 * Draws part of a sprite's quad in proportion to a percentage, either as a rectangle or as a
 * clockwise pie slice. The setters store clamped settings, and draw() reads them together with the
 * sprite's texture, quad, tint and blend function each time it runs. Both shapes are worked out in
 * unit-square fractions, (0, 0) bottom left and (1, 1) top right, and interpolate() turns those
 * into positions and texture coordinates. draw() must set vertexColor_ before it calls drawBar()
 * or drawRadial(), since both copy it into their vertices.
 */
#include "scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace keel {

namespace {

constexpr float TWO_PI = 6.28318530717958647692F;

float clampUnit(float v)
{
    return v > 0.0F ? std::min(v, 1.0F) : 0.0F;
}  // NaN → 0

// The point at fraction (s, t) of the quad (bl, br, tl, tr): position and texture coordinates.
Vertex interpolate(const Vertex (&quad)[4], float s, float t)
{
    // Bilinear: mix along the bottom and top edges by s, then between the two results by t.
    // Texture coordinates go through the same steps as positions, so the picture is cut off rather
    // than squeezed. The vertex colour is left for the caller to fill in.
    const auto mix = [](float a, float b, float f) { return a + (b - a) * f; };
    Vertex v;
    const float bottomX = mix(quad[0].position.x, quad[1].position.x, s);
    const float bottomY = mix(quad[0].position.y, quad[1].position.y, s);
    const float topX = mix(quad[2].position.x, quad[3].position.x, s);
    const float topY = mix(quad[2].position.y, quad[3].position.y, s);
    v.position = Vec2(mix(bottomX, topX, t), mix(bottomY, topY, t));
    const float bottomU = mix(quad[0].u, quad[1].u, s);
    const float bottomV = mix(quad[0].v, quad[1].v, s);
    const float topU = mix(quad[2].u, quad[3].u, s);
    const float topV = mix(quad[2].v, quad[3].v, s);
    v.u = mix(bottomU, topU, t);
    v.v = mix(bottomV, topV, t);
    return v;
}

// Angle of the direction (dx, dy), clockwise from straight up, in [0, 2π).
float clockwiseAngle(float dx, float dy)
{
    // The arguments are swapped from the usual atan2(y, x), which puts zero straight up and makes
    // angles grow clockwise: (1, 0) gives π/2, and (-1, 0) gives -π/2, which becomes 3π/2 below.
    float a = std::atan2(dx, dy);
    if (a < 0.0F) {
        a += TWO_PI;
    }
    return a;
}

// Where a ray from m at the clockwise angle leaves the unit square.
Vec2 exitPoint(const Vec2& m, float angle)
{
    const float dx = std::sin(angle);
    const float dy = std::cos(angle);
    // The direction has unit length, so at least one component passes the 1e-6 tests and replaces
    // this start value. The tests also keep near-zero components out of the divisions. The nearer
    // of the two edges wins.
    float t = 1e9F;
    if (dx > 1e-6F) {
        t = std::min(t, (1.0F - m.x) / dx);
    } else if (dx < -1e-6F) {
        t = std::min(t, -m.x / dx);
    }
    if (dy > 1e-6F) {
        t = std::min(t, (1.0F - m.y) / dy);
    } else if (dy < -1e-6F) {
        t = std::min(t, -m.y / dy);
    }
    return {clampUnit(m.x + dx * t), clampUnit(m.y + dy * t)};
}

}  // namespace

Ref<ProgressTimer> ProgressTimer::create(const Ref<Sprite>& sprite)
{
    return makeObject<ProgressTimer>(sprite);
}

bool ProgressTimer::init(const Ref<Sprite>& sprite)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5F, 0.5F));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(const Ref<Sprite>& sprite)
{
    if (sprite == sprite_.get()) {
        return;
    }
    sprite_ = sprite;
    // The size is copied only when the sprite changes. A null sprite is allowed: the size becomes
    // zero and draw() skips the picture.
    setContentSize(sprite != nullptr ? sprite->getContentSize() : Size());
}

void ProgressTimer::setType(ProgressTimerType type)
{
    type_ = type;
}

void ProgressTimer::setPercentage(float percentage)
{
    percentage_ = percentage > 0.0F ? std::min(percentage, 100.0F) : 0.0F;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint)
{
    midpoint_ = Vec2(clampUnit(midpoint.x), clampUnit(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate)
{
    barChangeRate_ = Vec2(clampUnit(rate.x), clampUnit(rate.y));
}

void ProgressTimer::draw(DrawList& list, const AffineTransform& nodeToWorld)
{
    const float alpha = percentage_ / 100.0F;
    if (sprite_ && sprite_->getTexture() != nullptr && alpha > 0.0F) {
        // The timer's displayed tint times the sprite's own.
        const uint8_t opacity = static_cast<uint8_t>(getVisitOpacity() * sprite_->getOpacity() / 255);
        const Rgb& own = getVisitColor();
        const Rgb& pic = sprite_->getColor();
        // 255 leaves the other factor unchanged, while 128 with 128 gives 64.
        const Rgb c(static_cast<uint8_t>(own.r * pic.r / 255), static_cast<uint8_t>(own.g * pic.g / 255),
                    static_cast<uint8_t>(own.b * pic.b / 255));
        if (opacity > 0) {
            vertexColor_ = vertexColor(c, opacity, sprite_->getBlendFunc());
            Vertex quad[4];
            sprite_->getLocalQuad(quad);
            if (type_ == ProgressTimerType::BAR) {
                drawBar(list, nodeToWorld, quad, alpha);
            } else {
                drawRadial(list, nodeToWorld, quad, alpha);
            }
        }
    }
    // Runs even when no picture was drawn.
    Node::draw(list, nodeToWorld);
}

void ProgressTimer::drawBar(DrawList& list, const AffineTransform& nodeToWorld, const Vertex (&quad)[4], float alpha)
{
    float low[2];
    float high[2];
    const float mid[2] = {midpoint_.x, midpoint_.y};
    const float rate[2] = {barChangeRate_.x, barChangeRate_.y};
    // Axis 0 is horizontal, 1 vertical. A rate of 0 keeps the whole axis visible; a rate of 1
    // makes its extent equal alpha.
    for (int axis = 0; axis < 2; ++axis) {
        // The revealed extent on this axis, centred on the midpoint and pushed back inside.
        const float extent = (1.0F - rate[axis]) + rate[axis] * alpha;
        low[axis] = mid[axis] - extent / 2.0F;
        high[axis] = mid[axis] + extent / 2.0F;
        // Shifting both ends keeps the extent. With midpoint 0, rate 1 and alpha 0.5, the range
        // -0.25 to 0.25 becomes 0 to 0.5, so the bar grows from that edge.
        if (low[axis] < 0.0F) {
            high[axis] -= low[axis];
            low[axis] = 0.0F;
        }
        if (high[axis] > 1.0F) {
            low[axis] -= high[axis] - 1.0F;
            high[axis] = 1.0F;
        }
        if (high[axis] - low[axis] <= 0.0F) {
            return;
        }
    }
    // Same corner order as the source quad: bottom left, bottom right, top left, top right.
    Vertex part[4] = {interpolate(quad, low[0], low[1]), interpolate(quad, high[0], low[1]),
                      interpolate(quad, low[0], high[1]), interpolate(quad, high[0], high[1])};
    for (Vertex& v : part) {
        v.position = nodeToWorld.apply(v.position);
        v.color = vertexColor_;
    }
    list.addQuad(sprite_->getTexture(), sprite_->getBlendFunc(), part);
}

void ProgressTimer::drawRadial(DrawList& list, const AffineTransform& nodeToWorld, const Vertex (&quad)[4], float alpha)
{
    const Vec2 m = midpoint_;
    const float sweep = alpha * TWO_PI;
    // Fan around the midpoint: the start straight up, the corners passed, the end.
    std::vector<Vec2> fan;
    fan.reserve(8);
    fan.push_back(m);
    fan.emplace_back(m.x, 1.0F);
    struct Corner {
        float angle;
        Vec2 point;
    };
    Corner corners[4] = {{0, {1, 1}}, {0, {1, 0}}, {0, {0, 0}}, {0, {0, 1}}};
    // The angles depend on the midpoint, so the order in which the sweep meets the corners is
    // found by sorting. The fan needs its rim points in that order.
    for (Corner& c : corners) {
        c.angle = clockwiseAngle(c.point.x - m.x, c.point.y - m.y);
    }
    std::sort(std::begin(corners), std::end(corners),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    for (const Corner& c : corners) {
        // A corner straight above the midpoint, or on it, has angle 0 and is dropped, as the start
        // point already covers that direction. At 25% from the centre the sweep is 90°, so only
        // (1, 1) at 45° is added before the end point (1, 0.5).
        if (c.angle > 0.0F && c.angle < sweep) {
            fan.push_back(c.point);
        }
    }
    // A full sweep ends exactly on the start point, closing the fan without relying on the sine
    // and cosine of a rounded 2π.
    fan.push_back(alpha >= 1.0F ? Vec2(m.x, 1.0F) : exitPoint(m, sweep));

    std::vector<Vertex> vertices;
    vertices.reserve(fan.size());
    for (const Vec2& f : fan) {
        Vertex v = interpolate(quad, f.x, f.y);
        v.position = nodeToWorld.apply(v.position);
        v.color = vertexColor_;
        vertices.push_back(v);
    }
    std::vector<uint16_t> indices;
    // Each triangle joins the midpoint, vertex 0, to two neighbouring rim points, so n vertices
    // give n - 2 triangles. There are at most seven vertices, well within 16-bit indices.
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<uint16_t>(i));
        indices.push_back(static_cast<uint16_t>(i + 1));
    }
    list.addTriangles(sprite_->getTexture(), sprite_->getBlendFunc(), vertices.data(), vertices.size(), indices.data(),
                      indices.size());
}

}  // namespace keel
