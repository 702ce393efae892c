#include "render/DrawList.h"

#include <algorithm>
#include <cstring>

namespace keel {

namespace {

// Two triangles of a quad given as bl, br, tl, tr.
constexpr uint32_t QUAD_INDICES[6] = {0, 1, 2, 2, 1, 3};

const Rect NO_CLIP;

// The four channels of a colour as one word, so the test of a quad's colours is three compares.
uint32_t colorWord(const Rgba& color)
{
    uint32_t word = 0;
    std::memcpy(&word, &color, sizeof word);
    return word;
}

// One colour, and texture coordinates that run along the quad's own edges unturned: what a copy
// of a rectangle of the texture can draw.
bool isCopyable(const Vertex* q)
{
    const uint32_t color = colorWord(q[0].color);
    const bool oneColor =
        colorWord(q[1].color) == color && colorWord(q[2].color) == color && colorWord(q[3].color) == color;
    const bool uprightUv = q[0].u == q[2].u && q[1].u == q[3].u && q[0].v == q[1].v && q[2].v == q[3].v;
    return oneColor && uprightUv;
}

struct Box {
    float minX;
    float maxX;
    float minY;
    float maxY;
};

// The box around `count` (at least one) vertices, scanned in their order so that a NaN corner
// falls out the same way whatever the caller.
inline Box boxAround(const Vertex* vertices, size_t count)
{
    Box box{vertices[0].position.x, vertices[0].position.x, vertices[0].position.y, vertices[0].position.y};
    for (size_t i = 1; i < count; ++i) {
        box.minX = std::min(box.minX, vertices[i].position.x);
        box.maxX = std::max(box.maxX, vertices[i].position.x);
        box.minY = std::min(box.minY, vertices[i].position.y);
        box.maxY = std::max(box.maxY, vertices[i].position.y);
    }
    return box;
}

// Whether the box, grown by `reach` on every side, misses the view.
bool missesView(const Box& box, const Rect& view, float reach)
{
    // A unit of margin: edges are rounded to whole pixels when drawn.
    const float margin = reach + 1.0F;
    // Written so that a NaN corner keeps the shape (every comparison with it is false).
    return box.maxX + margin < view.getMinX() || box.minX - margin > view.getMaxX() ||
           box.maxY + margin < view.getMinY() || box.minY - margin > view.getMaxY();
}

Rect intersect(const Rect& a, const Rect& b)
{
    const float minX = std::max(a.getMinX(), b.getMinX());
    const float minY = std::max(a.getMinY(), b.getMinY());
    const float maxX = std::min(a.getMaxX(), b.getMaxX());
    const float maxY = std::min(a.getMaxY(), b.getMaxY());
    // An empty intersection still clips everything: keep a tiny non-empty marker off-screen.
    if (maxX <= minX || maxY <= minY) {
        return {minX, minY, 0.0F, 0.0001F};
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

bool DrawList::isPlainQuad(const Vertex* q)
{
    const bool axisAligned = q[0].position.y == q[1].position.y && q[2].position.y == q[3].position.y &&
                             q[0].position.x == q[2].position.x && q[1].position.x == q[3].position.x;
    return axisAligned && isCopyable(q);
}

void DrawList::clear()
{
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    clipStack_.clear();
}

bool DrawList::isOutsideView(const Vertex* vertices, size_t count, float reach) const
{
    if (view_.size.width <= 0.0F || view_.size.height <= 0.0F || count == 0) {
        return false;
    }
    return missesView(boxAround(vertices, count), view_, reach);
}

bool DrawList::isQuadOutsideView(const Vertex (&quad)[4], float reach) const
{
    // The count known here, so the scan is unrolled (one test a sprite).
    if (view_.size.width <= 0.0F || view_.size.height <= 0.0F) {
        return false;
    }
    return missesView(boxAround(quad, 4), view_, reach);
}

DrawList::Batch& DrawList::batchFor(Texture* texture, BlendFunc blend)
{
    const Rect& clip = clipStack_.empty() ? NO_CLIP : clipStack_.back();
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        if (last.texture == texture && last.blend == blend && last.clip == clip) {
            return last;
        }
    }
    Batch batch;
    batch.texture = texture;
    batch.blend = blend;
    batch.firstIndex = static_cast<uint32_t>(indices_.size());
    batch.clip = clip;
    batches_.push_back(batch);
    return batches_.back();
}

void DrawList::addTriangles(Texture* texture, BlendFunc blend, const Vertex* vertices, size_t vertexCount,
                            const uint16_t* indices, size_t indexCount)
{
    if (vertexCount == 0 || indexCount < 3) {
        return;
    }
    if (isOutsideView(vertices, vertexCount, 0.0F)) {
        return;
    }
    Batch& batch = batchFor(texture, blend);
    batch.plainQuads = false;
    batch.uprightQuads = false;
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    const size_t whole = indexCount - indexCount % 3;
    for (size_t i = 0; i < whole; ++i) {
        const uint16_t index = indices[i];
        indices_.push_back(base + std::min<uint32_t>(index, static_cast<uint32_t>(vertexCount - 1)));
    }
    batch.indexCount += static_cast<uint32_t>(whole);
}

void DrawList::addQuad(Texture* texture, BlendFunc blend, const Vertex (&quad)[4], bool mayDrawUpright)
{
    // A quad drawn upright spans its sides' lengths around its centre, which may reach past its
    // turned corners.
    const float reach = mayDrawUpright ? std::max(quad[0].position.distance(quad[1].position),
                                                  quad[0].position.distance(quad[2].position))
                                       : 0.0F;
    if (isQuadOutsideView(quad, reach)) {
        return;
    }
    Batch& batch = batchFor(texture, blend);
    // Once a batch is neither, no quad can make it either again.
    if ((batch.plainQuads || batch.uprightQuads) && !isPlainQuad(quad)) {
        batch.plainQuads = false;
        if (!mayDrawUpright || !isCopyable(quad)) {
            batch.uprightQuads = false;
        }
    }
    const auto base = static_cast<uint32_t>(vertices_.size());
    for (const Vertex& vertex : quad) {
        vertices_.push_back(vertex);
    }
    for (const uint32_t index : QUAD_INDICES) {
        indices_.push_back(base + index);
    }
    batch.indexCount += 6;
}

void DrawList::addColorQuad(const Vec2 (&corners)[4], Rgba color, BlendFunc blend)
{
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i].position = corners[i];
        quad[i].color = color;
    }
    addQuad(nullptr, blend, quad);
}

void DrawList::addLine(const Vec2& from, const Vec2& to, float width, Rgba color)
{
    const Vec2 along = to - from;
    const float length = along.length();
    if (length <= 0.0F || width <= 0.0F) {
        return;
    }
    const Vec2 dir = along / length;
    const Vec2 normal(-dir.y * width / 2.0F, dir.x * width / 2.0F);
    const Vec2 cap = dir * (width / 2.0F);
    const Vec2 a = from - cap;
    const Vec2 b = to + cap;
    const Vec2 corners[4] = {a - normal, b - normal, a + normal, b + normal};
    // Premultiply so lines blend like everything else.
    const Rgba premultiplied(static_cast<uint8_t>(color.r * color.a / 255),
                             static_cast<uint8_t>(color.g * color.a / 255),
                             static_cast<uint8_t>(color.b * color.a / 255), color.a);
    const size_t before = indices_.size();
    addColorQuad(corners, premultiplied, BlendFunc::alphaPremultiplied());
    if (indices_.size() == before) {
        return;  // wholly outside the view
    }
    batches_.back().plainQuads = false;
    batches_.back().uprightQuads = false;  // a line's direction is the point of it
}

void DrawList::pushClip(const Rect& worldRect)
{
    clipStack_.push_back(clipStack_.empty() ? worldRect : intersect(clipStack_.back(), worldRect));
}

void DrawList::popClip()
{
    if (!clipStack_.empty()) {
        clipStack_.pop_back();
    }
}

}  // namespace keel
