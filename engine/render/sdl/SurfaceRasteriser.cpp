#include "render/sdl/SurfaceRasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace keel {

namespace {

// SDL turns positions into whole pixels (truncated toward zero) and then into fixed point with one
// fractional bit, so that the sample point of a pixel, its centre, is a whole number.
constexpr int64_t FIXED_ONE = 2;
// Past this many pixels from the origin SDL's 32-bit edge arithmetic could overflow; such calls
// are left to SDL.
constexpr float POSITION_LIMIT = 4096.0F;
// How many rows ahead the target's pixels are asked for.
constexpr int PREFETCH_ROWS = 4;

struct Point {
    int64_t x = 0;
    int64_t y = 0;
};

// A triangle as SDL sets it up: fixed-point corners on the target, texel corners, colours.
struct Triangle {
    Point dst[3];
    Point src[3];
    SDL_Color color[3];
    int64_t signedArea = 0;
};

int64_t cross(const Point& a, const Point& b, int64_t cx, int64_t cy)
{
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// The top-left rule: pixel centres on a top or left edge belong to the triangle, on the others
// they do not.
bool isTopLeft(const Point& a, const Point& b, bool clockwise)
{
    if (clockwise) {
        return (a.y == b.y && a.x < b.x) || b.y < a.y;
    }
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

bool sameColor(const SDL_Color& a, const SDL_Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

Triangle setUp(const SDL_Vertex* const (&corners)[3], int textureWidth, int textureHeight)
{
    Triangle t;
    for (int k = 0; k < 3; ++k) {
        const SDL_Vertex& v = *corners[k];
        t.dst[k] = {static_cast<int64_t>(static_cast<int>(v.position.x)) * FIXED_ONE,
                    static_cast<int64_t>(static_cast<int>(v.position.y)) * FIXED_ONE};
        t.src[k] = {static_cast<int>(v.tex_coord.x * static_cast<float>(textureWidth)),
                    static_cast<int>(v.tex_coord.y * static_cast<float>(textureHeight))};
        t.color[k] = v.color;
    }
    // Texels are interpolated up to the largest corner included, so that corner steps back one.
    const auto pullIn = [&t](int64_t Point::*axis) {
        const int64_t low = std::min({t.src[0].*axis, t.src[1].*axis, t.src[2].*axis});
        const int64_t high = std::max({t.src[0].*axis, t.src[1].*axis, t.src[2].*axis});
        if (high > low) {
            for (Point& p : t.src) {
                if (p.*axis == high) {
                    --(p.*axis);
                }
            }
        }
    };
    pullIn(&Point::x);
    pullIn(&Point::y);
    // A corner still outside the texture (all three at its far edge) would read past it; SDL does,
    // this keeps to the last texel. Every other texel lies between the corners' and so inside.
    for (Point& p : t.src) {
        p.x = std::clamp<int64_t>(p.x, 0, textureWidth - 1);
        p.y = std::clamp<int64_t>(p.y, 0, textureHeight - 1);
    }
    t.signedArea = cross(t.dst[0], t.dst[1], t.dst[2].x, t.dst[2].y);
    return t;
}

// A whole step of a value interpolated across a triangle, numerator / area, split into the whole
// number it adds at each pixel to the right and the remainder it carries (0 <= remainder < area).
struct Step {
    int64_t whole = 0;
    int64_t remainder = 0;

    Step(int64_t step, int64_t area) : whole(step / area), remainder(step % area)
    {
        if (remainder < 0) {
            remainder += area;
            --whole;
        }
    }
};

// Such a value along a row: the quotient of a numerator that is never negative inside the
// triangle, kept with its remainder, so that each pixel gets the whole number the division would
// give without a division.
struct Stepper {
    int64_t quotient = 0;
    int64_t remainder = 0;

    void start(int64_t numerator, int64_t area)
    {
        quotient = numerator / area;
        remainder = numerator % area;
    }
    // Moves one pixel right; returns the carry (0 or 1) past the step's whole part.
    int64_t advance(const Step& step, int64_t area)
    {
        remainder += step.remainder;
        const int64_t carry = remainder >= area ? 1 : 0;
        remainder -= carry * area;
        quotient += step.whole + carry;
        return carry;
    }
};

struct Layout {
    uint32_t rShift = 0;
    uint32_t gShift = 0;
    uint32_t bShift = 0;
    uint32_t aShift = 0;
    bool alpha = false;
    uint32_t colorMask = 0;  // the bits of the three colours; a target without alpha has the rest 0
};

struct Modulation {
    bool color = false;
    bool alpha = false;
};

// Where a texel's channels lie in its 32-bit word (the packed layouts name them from the top
// bit down, whatever the machine's byte order).
struct TexelOrder {
    uint32_t r = 0;
    uint32_t g = 0;
    uint32_t b = 0;
    uint32_t a = 0;
};

// Each order is a template argument of the drawing below, so that its shifts are constants there.
constexpr TexelOrder texelOrderOf(uint32_t format)
{
    switch (format) {
    case SDL_PIXELFORMAT_ARGB8888:
        return {16, 8, 0, 24};
    case SDL_PIXELFORMAT_ABGR8888:
        return {0, 8, 16, 24};
    case SDL_PIXELFORMAT_RGBA8888:
        return {24, 16, 8, 0};
    default:  // SDL_PIXELFORMAT_BGRA8888
        return {8, 16, 24, 0};
    }
}

// Calls `draw` with the texture's layout as a compile-time constant; false for a layout not read.
template <typename Draw>
bool withTexelOrder(uint32_t format, Draw&& draw)
{
    switch (format) {
    case SDL_PIXELFORMAT_ARGB8888:
        draw(std::integral_constant<uint32_t, SDL_PIXELFORMAT_ARGB8888>());
        return true;
    case SDL_PIXELFORMAT_ABGR8888:
        draw(std::integral_constant<uint32_t, SDL_PIXELFORMAT_ABGR8888>());
        return true;
    case SDL_PIXELFORMAT_RGBA8888:
        draw(std::integral_constant<uint32_t, SDL_PIXELFORMAT_RGBA8888>());
        return true;
    case SDL_PIXELFORMAT_BGRA8888:
        draw(std::integral_constant<uint32_t, SDL_PIXELFORMAT_BGRA8888>());
        return true;
    default:
        return false;
    }
}

// The blend modes whose arithmetic is written here.
bool isKnownMode(SDL_BlendMode mode)
{
    return mode == SDL_BLENDMODE_NONE || mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD ||
           mode == SDL_BLENDMODE_MOD;
}

// Calls `draw` with the texture's layout and the blend mode (one of isKnownMode's) as
// compile-time constants; nothing for a layout not read.
template <typename Draw>
void withTexelOrderAndMode(uint32_t format, SDL_BlendMode mode, Draw&& draw)
{
    withTexelOrder(format, [&](auto texels) {
        switch (mode) {
        case SDL_BLENDMODE_NONE:
            draw(texels, std::integral_constant<SDL_BlendMode, SDL_BLENDMODE_NONE>());
            break;
        case SDL_BLENDMODE_BLEND:
            draw(texels, std::integral_constant<SDL_BlendMode, SDL_BLENDMODE_BLEND>());
            break;
        case SDL_BLENDMODE_ADD:
            draw(texels, std::integral_constant<SDL_BlendMode, SDL_BLENDMODE_ADD>());
            break;
        default:
            draw(texels, std::integral_constant<SDL_BlendMode, SDL_BLENDMODE_MOD>());
            break;
        }
    });
}

// What a triangle's rows share: the steps to the right, the texture and the target's layout.
struct SpanShared {
    const uint8_t* texels = nullptr;
    int64_t area = 1;
    int64_t pitch = 0;
    int64_t wholeOffset = 0;  // the byte offset the whole parts of the u and v steps add
    Step u{0, 1};
    Step v{0, 1};
    Step colors[4] = {{0, 1}, {0, 1}, {0, 1}, {0, 1}};
    SDL_Color uniform{};
    Layout layout;
    Modulation modulate;
};

// Where the texels of a triangle's row lie, as a byte offset into the texture stepped along with
// the remainders of the two texel coordinates.
struct TexelWalk {
    int64_t at = 0;
    Stepper u;
    Stepper v;

    int64_t offset() const { return at; }
    void advance(const SpanShared& shared)
    {
        at +=
            shared.wholeOffset + u.advance(shared.u, shared.area) * 4 + v.advance(shared.v, shared.area) * shared.pitch;
    }
};

// Where the texels of a scaled copy's row lie: SDL's nearest scaling, a 16.16 fixed-point column
// stepped by the source's width over the destination's, starting half a step in.
struct ScaleWalk {
    int64_t row = 0;  // byte offset of the row's first texel
    uint32_t column = 0;
    uint32_t step = 0;

    int64_t offset() const { return row + static_cast<int64_t>(column >> 16) * 4; }
    void advance(const SpanShared& /*shared*/) { column += step; }
};

// One row's run of pixels, SDL's blit arithmetic for the mode (straight-alpha source, integer
// division by 255 at each step, as SDL rounds).
template <SDL_BlendMode MODE, bool UNIFORM, uint32_t TEXELS, typename Walk>
void drawSpan(uint32_t* out, int64_t count, Walk& walk, Stepper (&colors)[4], const SpanShared& shared)
{
    const Layout& layout = shared.layout;
    constexpr TexelOrder ORDER = texelOrderOf(TEXELS);
    const uint32_t opaque = layout.alpha ? 0xFFU << layout.aShift : 0U;
    for (int64_t i = 0; i < count; ++i, ++out) {
        uint32_t texel = 0;
        std::memcpy(&texel, shared.texels + walk.offset(), sizeof texel);
        walk.advance(shared);
        uint32_t r = (texel >> ORDER.r) & 0xFFU;
        uint32_t g = (texel >> ORDER.g) & 0xFFU;
        uint32_t b = (texel >> ORDER.b) & 0xFFU;
        uint32_t a = (texel >> ORDER.a) & 0xFFU;
        uint32_t mr = shared.uniform.r;
        uint32_t mg = shared.uniform.g;
        uint32_t mb = shared.uniform.b;
        uint32_t ma = shared.uniform.a;
        if constexpr (!UNIFORM) {
            mr = static_cast<uint32_t>(colors[0].quotient);
            mg = static_cast<uint32_t>(colors[1].quotient);
            mb = static_cast<uint32_t>(colors[2].quotient);
            ma = static_cast<uint32_t>(colors[3].quotient);
            for (int c = 0; c < 4; ++c) {
                colors[c].advance(shared.colors[c], shared.area);
            }
        }
        if (shared.modulate.color) {
            r = r * mr / 255;
            g = g * mg / 255;
            b = b * mb / 255;
        }
        if (shared.modulate.alpha) {
            a = a * ma / 255;
        }
        if constexpr (MODE == SDL_BLENDMODE_BLEND || MODE == SDL_BLENDMODE_ADD) {
            if (a == 0) {
                // Adds nothing; SDL still writes the pixel back, without alpha bits it has none.
                *out &= layout.alpha ? ~uint32_t{0} : layout.colorMask;
                continue;
            }
        }
        if constexpr (MODE == SDL_BLENDMODE_BLEND) {
            if (a == 255) {
                // Covers what lies below: r + 0 * dst / 255, and alpha 255.
                *out = (r << layout.rShift) | (g << layout.gShift) | (b << layout.bShift) | opaque;
                continue;
            }
        }
        if constexpr (MODE == SDL_BLENDMODE_BLEND || MODE == SDL_BLENDMODE_ADD) {
            if (a < 255) {
                r = r * a / 255;
                g = g * a / 255;
                b = b * a / 255;
            }
        }
        uint32_t dr = r;
        uint32_t dg = g;
        uint32_t db = b;
        uint32_t da = a;
        if constexpr (MODE != SDL_BLENDMODE_NONE) {
            const uint32_t pixel = *out;
            dr = (pixel >> layout.rShift) & 0xFFU;
            dg = (pixel >> layout.gShift) & 0xFFU;
            db = (pixel >> layout.bShift) & 0xFFU;
            da = layout.alpha ? (pixel >> layout.aShift) & 0xFFU : 0xFFU;
            if constexpr (MODE == SDL_BLENDMODE_BLEND) {
                dr = r + (255 - a) * dr / 255;
                dg = g + (255 - a) * dg / 255;
                db = b + (255 - a) * db / 255;
                da = a + (255 - a) * da / 255;
            } else if constexpr (MODE == SDL_BLENDMODE_ADD) {
                dr = std::min(255U, r + dr);
                dg = std::min(255U, g + dg);
                db = std::min(255U, b + db);
            } else {
                dr = r * dr / 255;
                dg = g * dg / 255;
                db = b * db / 255;
            }
        }
        *out = (dr << layout.rShift) | (dg << layout.gShift) | (db << layout.bShift) |
               (layout.alpha ? da << layout.aShift : 0U);
    }
}

template <SDL_BlendMode MODE, bool UNIFORM, uint32_t TEXELS>
void drawTriangle(SDL_Surface* target, const SDL_Rect& clip, const SurfaceRasteriser::Texels& texture,
                  const Triangle& t, const Layout& layout)
{
    const Point* d = t.dst;
    const Point* s = t.src;
    // The pixels of the corners' bounding box, within the target and the clip.
    const int64_t minX = std::min({d[0].x, d[1].x, d[2].x});
    const int64_t maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int64_t minY = std::min({d[0].y, d[1].y, d[2].y});
    const int64_t maxY = std::max({d[0].y, d[1].y, d[2].y});
    SDL_Rect box{static_cast<int>(minX / FIXED_ONE), static_cast<int>(minY / FIXED_ONE),
                 static_cast<int>((maxX - minX) / FIXED_ONE), static_cast<int>((maxY - minY) / FIXED_ONE)};
    const SDL_Rect whole{0, 0, target->w, target->h};
    SDL_IntersectRect(&box, &whole, &box);
    SDL_IntersectRect(&box, &clip, &box);
    if (box.w <= 0 || box.h <= 0) {
        return;
    }
    const bool clockwise = t.signedArea > 0;
    const int64_t area = clockwise ? t.signedArea : -t.signedArea;
    const int64_t sign = clockwise ? 1 : -1;
    // Edge functions at the first pixel's centre and their steps per pixel right and down.
    const int64_t cx = box.x * FIXED_ONE + FIXED_ONE / 2;
    const int64_t cy = box.y * FIXED_ONE + FIXED_ONE / 2;
    int64_t rowW[3] = {sign * cross(d[1], d[2], cx, cy), sign * cross(d[2], d[0], cx, cy),
                       sign * cross(d[0], d[1], cx, cy)};
    const int64_t stepX[3] = {sign * (d[1].y - d[2].y) * FIXED_ONE, sign * (d[2].y - d[0].y) * FIXED_ONE,
                              sign * (d[0].y - d[1].y) * FIXED_ONE};
    const int64_t stepY[3] = {sign * (d[2].x - d[1].x) * FIXED_ONE, sign * (d[0].x - d[2].x) * FIXED_ONE,
                              sign * (d[1].x - d[0].x) * FIXED_ONE};
    const int64_t bias[3] = {isTopLeft(d[1], d[2], clockwise) ? 0 : -1, isTopLeft(d[2], d[0], clockwise) ? 0 : -1,
                             isTopLeft(d[0], d[1], clockwise) ? 0 : -1};
    // Texel numerators: w0 * (s0 - s2) + w1 * (s1 - s2) + s2 * area.
    const int64_t du0 = s[0].x - s[2].x;
    const int64_t du1 = s[1].x - s[2].x;
    const int64_t dv0 = s[0].y - s[2].y;
    const int64_t dv1 = s[1].y - s[2].y;
    SpanShared shared;
    shared.texels = texture.pixels;
    shared.area = area;
    shared.pitch = texture.pitch;
    shared.u = Step(stepX[0] * du0 + stepX[1] * du1, area);
    shared.v = Step(stepX[0] * dv0 + stepX[1] * dv1, area);
    shared.wholeOffset = shared.u.whole * 4 + shared.v.whole * shared.pitch;
    shared.uniform = t.color[0];
    shared.layout = layout;
    shared.modulate = {
        std::any_of(t.color, t.color + 3, [](const SDL_Color& c) { return c.r != 255 || c.g != 255 || c.b != 255; }),
        std::any_of(t.color, t.color + 3, [](const SDL_Color& c) { return c.a != 255; })};
    uint8_t SDL_Color::*const channels[4] = {&SDL_Color::r, &SDL_Color::g, &SDL_Color::b, &SDL_Color::a};
    if constexpr (!UNIFORM) {
        for (int c = 0; c < 4; ++c) {
            const uint8_t SDL_Color::*channel = channels[c];
            shared.colors[c] = Step(
                stepX[0] * (t.color[0].*channel) + stepX[1] * (t.color[1].*channel) + stepX[2] * (t.color[2].*channel),
                area);
        }
    }
    Stepper colors[4];
    auto* base = static_cast<uint8_t*>(target->pixels);
    for (int y = 0; y < box.h; ++y) {
        // The run of pixel centres inside all three edges: w + x * step + bias >= 0 for each.
        int64_t first = 0;
        int64_t last = box.w - 1;
        for (int e = 0; e < 3 && first <= last; ++e) {
            const int64_t at = rowW[e] + bias[e];
            if (stepX[e] > 0) {
                if (at < 0) {
                    first = std::max(first, (-at + stepX[e] - 1) / stepX[e]);
                }
            } else if (stepX[e] < 0) {
                last = at < 0 ? -1 : std::min(last, at / -stepX[e]);
            } else if (at < 0) {
                last = -1;
            }
        }
        if (first <= last) {
            const int64_t w0 = rowW[0] + first * stepX[0];
            const int64_t w1 = rowW[1] + first * stepX[1];
            const int64_t w2 = rowW[2] + first * stepX[2];
            TexelWalk walk;
            walk.u.start(w0 * du0 + w1 * du1 + s[2].x * area, area);
            walk.v.start(w0 * dv0 + w1 * dv1 + s[2].y * area, area);
            walk.at = walk.v.quotient * shared.pitch + walk.u.quotient * 4;
            if constexpr (!UNIFORM) {
                for (int c = 0; c < 4; ++c) {
                    const uint8_t SDL_Color::*channel = channels[c];
                    colors[c].start(
                        w0 * (t.color[0].*channel) + w1 * (t.color[1].*channel) + w2 * (t.color[2].*channel), area);
                }
            }
            auto* row =
                reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(box.y + y) * target->pitch) + box.x + first;
            if (y + PREFETCH_ROWS < box.h) {
                // The target's rows lie far apart: ask for a later row's run ahead of time.
                const uint8_t* ahead = reinterpret_cast<const uint8_t*>(row) + PREFETCH_ROWS * target->pitch;
                __builtin_prefetch(ahead, 1);
                __builtin_prefetch(ahead + (last - first) * 4, 1);
            }
            drawSpan<MODE, UNIFORM, TEXELS>(row, last - first + 1, walk, colors, shared);
        }
        for (int e = 0; e < 3; ++e) {
            rowW[e] += stepY[e];
        }
    }
}

// SDL's nearest-scaling blit of `src` onto `dst`, one row at a time.
template <SDL_BlendMode MODE, uint32_t TEXELS>
void copyScaledRows(SDL_Surface* target, const SDL_Rect& src, const SDL_Rect& dst, const SpanShared& shared)
{
    const uint32_t stepX = (static_cast<uint32_t>(src.w) << 16) / static_cast<uint32_t>(dst.w);
    const uint32_t stepY = (static_cast<uint32_t>(src.h) << 16) / static_cast<uint32_t>(dst.h);
    uint32_t rowAt = stepY / 2;
    Stepper unused[4];
    auto* base = static_cast<uint8_t*>(target->pixels);
    for (int y = 0; y < dst.h; ++y, rowAt += stepY) {
        ScaleWalk walk;
        walk.row = (src.y + static_cast<int64_t>(rowAt >> 16)) * shared.pitch + static_cast<int64_t>(src.x) * 4;
        walk.column = stepX / 2;
        walk.step = stepX;
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(dst.y + y) * target->pitch) + dst.x;
        drawSpan<MODE, true, TEXELS>(row, dst.w, walk, unused, shared);
    }
}

Layout layoutOf(const SDL_Surface* target)
{
    const SDL_PixelFormat& f = *target->format;
    Layout layout;
    layout.rShift = f.Rshift;
    layout.gShift = f.Gshift;
    layout.bShift = f.Bshift;
    layout.aShift = f.Ashift;
    layout.alpha = f.Amask != 0;
    layout.colorMask = f.Rmask | f.Gmask | f.Bmask;
    return layout;
}

}  // namespace

bool SurfaceRasteriser::canRead(uint32_t textureFormat)
{
    return withTexelOrder(textureFormat, [](auto) {});
}

bool SurfaceRasteriser::canDrawInto(const SDL_Surface* target)
{
    if (target == nullptr || target->pixels == nullptr || target->format == nullptr) {
        return false;
    }
    const SDL_PixelFormat& f = *target->format;
    return f.BytesPerPixel == 4 && f.palette == nullptr && f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0 &&
           (f.Amask == 0 || f.Aloss == 0) && f.format != SDL_PIXELFORMAT_ARGB2101010;
}

bool SurfaceRasteriser::canDraw(const SDL_Vertex* vertices, size_t vertexCount, const int* indices, size_t indexCount,
                                SDL_BlendMode mode, int textureWidth, int textureHeight)
{
    if (!isKnownMode(mode)) {
        return false;
    }
    if (vertexCount < 3 || indexCount % 3 != 0 || textureWidth <= 0 || textureHeight <= 0) {
        return false;
    }
    for (size_t i = 0; i < vertexCount; ++i) {
        const SDL_Vertex& v = vertices[i];
        // NaN fails every comparison and so these tests too.
        const bool placed = std::fabs(v.position.x) <= POSITION_LIMIT && std::fabs(v.position.y) <= POSITION_LIMIT;
        const bool inTexture =
            v.tex_coord.x >= 0.0F && v.tex_coord.x <= 1.0F && v.tex_coord.y >= 0.0F && v.tex_coord.y <= 1.0F;
        if (!placed || !inTexture) {
            return false;
        }
    }
    constexpr int64_t INT_LIMIT = std::numeric_limits<int>::max();
    for (size_t i = 0; i < indexCount; i += 3) {
        const SDL_Vertex* corners[3] = {nullptr, nullptr, nullptr};
        for (size_t k = 0; k < 3; ++k) {
            const int index = indices[i + k];
            if (index < 0 || static_cast<size_t>(index) >= vertexCount) {
                return false;
            }
            corners[k] = &vertices[index];
        }
        // SDL draws two triangles that make an upright rectangle as a copy; such a triangle has
        // two corners one above the other and two side by side.
        const auto same = [&corners](float SDL_FPoint::*axis) {
            return corners[0]->position.*axis == corners[1]->position.*axis ||
                   corners[1]->position.*axis == corners[2]->position.*axis ||
                   corners[2]->position.*axis == corners[0]->position.*axis;
        };
        if (same(&SDL_FPoint::x) && same(&SDL_FPoint::y)) {
            return false;
        }
        // SDL multiplies a corner's texel by the doubled area in 32 bits.
        const Triangle t = setUp(corners, textureWidth, textureHeight);
        const int64_t area = t.signedArea < 0 ? -t.signedArea : t.signedArea;
        if (t.src[2].x * area > INT_LIMIT || t.src[2].y * area > INT_LIMIT) {
            return false;
        }
    }
    return true;
}

void SurfaceRasteriser::draw(SDL_Surface* target, const SDL_Rect& clip, const Texels& texture, SDL_BlendMode mode,
                             const SDL_Vertex* vertices, const int* indices, size_t indexCount)
{
    const Layout layout = layoutOf(target);
    withTexelOrderAndMode(texture.format, mode, [&](auto texels, auto blend) {
        constexpr uint32_t TEXELS = decltype(texels)::value;
        constexpr SDL_BlendMode MODE = decltype(blend)::value;
        for (size_t i = 0; i + 3 <= indexCount; i += 3) {
            const SDL_Vertex* corners[3] = {&vertices[indices[i]], &vertices[indices[i + 1]],
                                            &vertices[indices[i + 2]]};
            const Triangle t = setUp(corners, texture.width, texture.height);
            if (t.signedArea == 0) {
                continue;
            }
            if (sameColor(t.color[0], t.color[1]) && sameColor(t.color[1], t.color[2])) {
                drawTriangle<MODE, true, TEXELS>(target, clip, texture, t, layout);
            } else {
                drawTriangle<MODE, false, TEXELS>(target, clip, texture, t, layout);
            }
        }
    });
}

bool SurfaceRasteriser::canCopyScaledInto(const SDL_Surface* target)
{
    if (!canDrawInto(target)) {
        return false;
    }
    // The layouts SDL has a nearest-scaling blit of its own for from a picture in any order
    // canRead takes (or, in the picture's own layout unblended and unmodulated, a stretch that
    // steps alike); into the others it scales through a generic blit that steps otherwise.
    const uint32_t format = target->format->format;
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ARGB8888;
}

bool SurfaceRasteriser::canCopyScaled(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& clip, int textureWidth,
                                      int textureHeight, SDL_BlendMode mode)
{
    constexpr int SIZE_LIMIT = 32767;  // SDL steps by the size times 65536 in an int
    const bool scaled = src.w != dst.w || src.h != dst.h;
    const bool inTexture = src.x >= 0 && src.y >= 0 && src.w > 0 && src.h > 0 && src.w <= SIZE_LIMIT &&
                           src.h <= SIZE_LIMIT && src.x + src.w <= textureWidth && src.y + src.h <= textureHeight;
    const bool inClip = dst.w > 0 && dst.h > 0 && dst.x >= clip.x && dst.y >= clip.y &&
                        dst.x + dst.w <= clip.x + clip.w && dst.y + dst.h <= clip.y + clip.h;
    return isKnownMode(mode) && scaled && inTexture && inClip;
}

void SurfaceRasteriser::copyScaled(SDL_Surface* target, const Texels& texture, const SDL_Rect& src, const SDL_Rect& dst,
                                   SDL_Color color, SDL_BlendMode mode)
{
    SpanShared shared;
    shared.texels = texture.pixels;
    shared.pitch = texture.pitch;
    shared.uniform = color;
    shared.layout = layoutOf(target);
    shared.modulate = {color.r != 255 || color.g != 255 || color.b != 255, color.a != 255};
    withTexelOrderAndMode(texture.format, mode, [&](auto texels, auto blend) {
        copyScaledRows<decltype(blend)::value, decltype(texels)::value>(target, src, dst, shared);
    });
}

}  // namespace keel
