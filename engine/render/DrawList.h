// One frame's drawing: every node emits textured triangles, colour quads and lines into one
// list, in draw order. Consecutive commands with the same texture and blend mode share a
// batch, so a backend can submit a whole batch at once. Positions are world design units
// (y up); the backend maps them to pixels. Textures are not owned: the nodes that emitted
// them keep them alive until the frame is submitted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Color.h"
#include "core/Rect.h"
#include "core/Vec2.h"

namespace keel {

class Texture;

// Source and destination factors as the usual GL constants (particle files store these).
struct BlendFunc {
    uint32_t src = 1;    // ONE: textures are premultiplied on load
    uint32_t dst = 771;  // ONE_MINUS_SRC_ALPHA

    static constexpr uint32_t ZERO = 0;
    static constexpr uint32_t ONE = 1;
    static constexpr uint32_t SRC_COLOR = 0x0300;
    static constexpr uint32_t ONE_MINUS_SRC_COLOR = 0x0301;
    static constexpr uint32_t SRC_ALPHA = 0x0302;
    static constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
    static constexpr uint32_t DST_ALPHA = 0x0304;
    static constexpr uint32_t ONE_MINUS_DST_ALPHA = 0x0305;
    static constexpr uint32_t DST_COLOR = 0x0306;
    static constexpr uint32_t ONE_MINUS_DST_COLOR = 0x0307;

    static constexpr BlendFunc alphaPremultiplied() { return {ONE, ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc alphaNonPremultiplied() { return {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc additive() { return {SRC_ALPHA, ONE}; }
    static constexpr BlendFunc disabled() { return {ONE, ZERO}; }

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

// The colour of the vertices that draw `tint` at `opacity` with `blend`. With a premultiplied
// blend (source factor ONE: textures are premultiplied on load) each channel is scaled by the
// opacity, rounded to the nearest step; otherwise the tint is kept and only the alpha is set.
// Every node kind takes its vertex colour from here, so one tint and opacity draw alike on a
// sprite, a label, a colour layer, a progress timer and a particle.
constexpr Rgba vertexColor(const Rgb& tint, uint8_t opacity, BlendFunc blend)
{
    if (blend.src != BlendFunc::ONE) {
        return {tint, opacity};
    }
    const auto scaled = [opacity](uint8_t channel) {
        return static_cast<uint8_t>((static_cast<unsigned>(channel) * opacity + 127U) / 255U);
    };
    return {scaled(tint.r), scaled(tint.g), scaled(tint.b), opacity};
}

struct Vertex {
    Vec2 position;   // world design units
    Rgba color;      // premultiplied by the vertex alpha when the blend is premultiplied
    float u = 0.0F;  // texture coordinates in [0, 1]: u = 0 at the left column,
    float v = 0.0F;  // v = 0 at the top row of the image (rows run top to bottom)
};

class DrawList {
public:
    struct Batch {
        Texture* texture = nullptr;  // null: untextured (colour quads, lines)
        BlendFunc blend;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        // True while every triangle pair in the batch is an axis-aligned, unrotated quad with
        // one colour, so a backend may blit it as plain copies.
        bool plainQuads = true;
        // True while every quad in the batch is plain or a one-colour quad with upright texture
        // coordinates whose turn its emitter calls decoration (a particle), so a backend that
        // blits faster than it rasterises may draw those as upright copies, at their size and
        // centred where they are.
        bool uprightQuads = true;
        // Clip rectangle in world units; empty size means no clipping.
        Rect clip;
    };

    void clear();

    // Triangles: every three indices (into the vertices given here) make one triangle.
    void addTriangles(Texture* texture, BlendFunc blend, const Vertex* vertices, size_t vertexCount,
                      const uint16_t* indices, size_t indexCount);
    // A quad given as bottom-left, bottom-right, top-left, top-right. With `mayDrawUpright` a
    // turned quad's turn is only decoration (a round particle): a backend may draw it unturned.
    void addQuad(Texture* texture, BlendFunc blend, const Vertex (&quad)[4], bool mayDrawUpright = false);
    // A solid rectangle already transformed: the four corners in world units.
    void addColorQuad(const Vec2 (&corners)[4], Rgba color, BlendFunc blend);
    // A line of the given width in world units, with square ends.
    void addLine(const Vec2& from, const Vec2& to, float width, Rgba color);

    // Whether the four vertices (bl, br, tl, tr) make a quad a copy draws: upright, one colour,
    // an upright rectangle of the texture (mirrored or not).
    static bool isPlainQuad(const Vertex* quad);

    // The part of the world the target shows: shapes wholly outside it are left out of the list
    // (they could not show). An empty rectangle (the default) keeps everything.
    void setView(const Rect& worldRect) { view_ = worldRect; }
    const Rect& getView() const { return view_; }

    // Clipping for what follows (the scroll view's window); nested pushes intersect.
    void pushClip(const Rect& worldRect);
    void popClip();

    const std::vector<Vertex>& getVertices() const { return vertices_; }
    const std::vector<uint32_t>& getIndices() const { return indices_; }
    const std::vector<Batch>& getBatches() const { return batches_; }
    size_t getTriangleCount() const { return indices_.size() / 3; }

private:
    Batch& batchFor(Texture* texture, BlendFunc blend);
    // Whether the box around the vertices, grown by `reach` on every side, misses the view.
    bool isOutsideView(const Vertex* vertices, size_t count, float reach) const;
    // The same for a quad's four corners, unrolled (one test a sprite).
    bool isQuadOutsideView(const Vertex (&quad)[4], float reach) const;

    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
    std::vector<Rect> clipStack_;
    Rect view_;
};

}  // namespace keel
