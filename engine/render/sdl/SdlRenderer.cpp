#include "render/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "core/Rounding.h"
#include "render/Texture.h"
#include "render/sdl/SurfaceRasteriser.h"

namespace keel {

// The handle kept in a Texture: which renderer made the copy, and the copy.
struct SdlRenderer::Upload {
    SdlRenderer* owner;
    Texture* source;
    SDL_Texture* texture;
};

namespace {

SDL_BlendFactor sdlFactor(uint32_t glFactor, bool& known)
{
    switch (glFactor) {
    case BlendFunc::ZERO:
        return SDL_BLENDFACTOR_ZERO;
    case BlendFunc::ONE:
        return SDL_BLENDFACTOR_ONE;
    case BlendFunc::SRC_COLOR:
        return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFunc::ONE_MINUS_SRC_COLOR:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFunc::SRC_ALPHA:
        return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFunc::ONE_MINUS_SRC_ALPHA:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFunc::DST_ALPHA:
        return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFunc::ONE_MINUS_DST_ALPHA:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case BlendFunc::DST_COLOR:
        return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFunc::ONE_MINUS_DST_COLOR:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    default:
        known = false;
        return SDL_BLENDFACTOR_ONE;
    }
}

uint8_t unpremultiplied(uint8_t channel, uint8_t alpha)
{
    if (alpha == 0 || alpha == 255) {
        return channel;
    }
    return static_cast<uint8_t>(std::min(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool adoptTextures, uint32_t targetFormat)
    : renderer_(renderer), adoptTextures_(adoptTextures)
{
    if (targetFormat == SDL_PIXELFORMAT_UNKNOWN && renderer_ != nullptr) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        targetFormat = window != nullptr ? SDL_GetWindowPixelFormat(window) : uint32_t{SDL_PIXELFORMAT_RGBA32};
    }
    targetFormat_ = targetFormat == SDL_PIXELFORMAT_UNKNOWN ? uint32_t{SDL_PIXELFORMAT_RGBA32} : targetFormat;
    SDL_RendererInfo info;
    if (renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0) {
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    // Custom modes exist on the accelerated renderers only; probe instead of guessing.
    const SDL_BlendMode premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    customBlend_ = renderer_ != nullptr && SDL_SetRenderDrawBlendMode(renderer_, premultiplied) == 0;
    textureFormat_ = textureFormatFor(targetFormat_, software_ && !customBlend_);
    // Measured (bench/bunnymark): the software renderer blits plain quads faster than it
    // rasterises them as triangles; OpenGL is fastest with one geometry call per batch.
    quadPath_ = software_ ? QuadPath::PLAIN_COPIES : QuadPath::GEOMETRY;
}

SdlRenderer::~SdlRenderer()
{
    releaseTextures();
}

void SdlRenderer::enableBatching()
{
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
}

void SdlRenderer::releaseUpload(void* handle)
{
    auto* upload = static_cast<Upload*>(handle);
    SDL_DestroyTexture(upload->texture);
    upload->owner->uploads_.erase(upload);
    delete upload;
}

void SdlRenderer::releaseTextures()
{
    releaseBackdrop();
    // Each Texture forgets its handle; the release function erases it from the set.
    while (!uploads_.empty()) {
        (*uploads_.begin())->source->releaseHandle();
    }
    for (auto& entry : transient_) {
        SDL_DestroyTexture(entry.second);
    }
    transient_.clear();
}

uint32_t SdlRenderer::textureFormatFor(uint32_t targetFormat, bool software)
{
    if (!software) {
        return SDL_PIXELFORMAT_RGBA32;
    }
    switch (targetFormat) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888:
        return SDL_PIXELFORMAT_ARGB8888;
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ABGR8888:
        return SDL_PIXELFORMAT_ABGR8888;
    case SDL_PIXELFORMAT_RGBX8888:
    case SDL_PIXELFORMAT_RGBA8888:
        return SDL_PIXELFORMAT_RGBA8888;
    case SDL_PIXELFORMAT_BGRX8888:
    case SDL_PIXELFORMAT_BGRA8888:
        return SDL_PIXELFORMAT_BGRA8888;
    default:
        return SDL_PIXELFORMAT_RGBA32;
    }
}

SDL_Texture* SdlRenderer::createSdlTexture(const Texture& texture) const
{
    const Image& image = texture.getImage();
    // The software renderer keeps a streaming texture as it keeps a static one, and lets its pixels
    // be read (SDL_LockTexture), which drawing triangles straight into the target needs.
    SDL_Texture* made =
        SDL_CreateTexture(renderer_, textureFormat_, software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                          image.width, image.height);
    if (made == nullptr) {
        log("SdlRenderer: could not make a texture of %d x %d for \"%s\" (%s)", image.width, image.height,
            texture.getKey().c_str(), SDL_GetError());
        return nullptr;
    }
    if (customBlend_) {
        SDL_UpdateTexture(made, nullptr, image.rgba.data(), image.width * 4);
        SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    } else {
        // Straight alpha for the standard blend modes of the software renderer.
        std::vector<uint8_t> straight(image.rgba);
        for (size_t i = 0; i + 3 < straight.size(); i += 4) {
            const uint8_t a = straight[i + 3];
            straight[i] = unpremultiplied(straight[i], a);
            straight[i + 1] = unpremultiplied(straight[i + 1], a);
            straight[i + 2] = unpremultiplied(straight[i + 2], a);
        }
        if (textureFormat_ != SDL_PIXELFORMAT_RGBA32) {
            // Converted once here, so that no draw converts it again.
            std::vector<uint8_t> ordered(straight.size());
            if (SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, straight.data(), image.width * 4,
                                  textureFormat_, ordered.data(), image.width * 4) != 0) {
                log("SdlRenderer: could not order the pixels of \"%s\" as %s (%s)", texture.getKey().c_str(),
                    SDL_GetPixelFormatName(textureFormat_), SDL_GetError());
                SDL_DestroyTexture(made);
                return nullptr;
            }
            straight.swap(ordered);
        }
        SDL_UpdateTexture(made, nullptr, straight.data(), image.width * 4);
        SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);
    }
    return made;
}

SDL_Texture* SdlRenderer::textureFor(Texture* texture)
{
    if (texture == nullptr) {
        return nullptr;
    }
    auto* upload = static_cast<Upload*>(texture->getRendererHandle());
    if (upload != nullptr && upload->owner == this) {
        return upload->texture;
    }
    if (!adoptTextures_ || upload != nullptr) {
        // Another renderer keeps this texture's handle (or this one must not take it).
        const auto found = transient_.find(texture);
        if (found != transient_.end()) {
            return found->second;
        }
        SDL_Texture* made = createSdlTexture(*texture);
        if (made != nullptr) {
            transient_.emplace(texture, made);
        }
        return made;
    }
    SDL_Texture* made = createSdlTexture(*texture);
    if (made == nullptr) {
        return nullptr;
    }
    auto* fresh = new Upload{this, texture, made};
    uploads_.insert(fresh);
    texture->setRendererHandle(fresh, &SdlRenderer::releaseUpload);
    return made;
}

SDL_BlendMode SdlRenderer::blendModeFor(const BlendFunc& blend) const
{
    if (customBlend_) {
        bool known = true;
        const SDL_BlendFactor src = sdlFactor(blend.src, known);
        const SDL_BlendFactor dst = sdlFactor(blend.dst, known);
        if (!known) {
            return blendModeFor(BlendFunc::alphaPremultiplied());
        }
        // Alpha accumulates as with premultiplied colour, so off-screen targets keep coverage.
        const SDL_BlendFactor srcAlpha = blend.src == BlendFunc::SRC_ALPHA ? SDL_BLENDFACTOR_ONE : src;
        return SDL_ComposeCustomBlendMode(src, dst, SDL_BLENDOPERATION_ADD, srcAlpha, dst, SDL_BLENDOPERATION_ADD);
    }
    // Standard modes over straight-alpha textures: the nearest match of each function.
    if (blend.dst == BlendFunc::ZERO && blend.src == BlendFunc::ONE) {
        return SDL_BLENDMODE_NONE;
    }
    if (blend.dst == BlendFunc::ONE) {
        return SDL_BLENDMODE_ADD;
    }
    if ((blend.src == BlendFunc::DST_COLOR && blend.dst == BlendFunc::ZERO) ||
        (blend.src == BlendFunc::ZERO && blend.dst == BlendFunc::SRC_COLOR)) {
        return SDL_BLENDMODE_MOD;
    }
    return SDL_BLENDMODE_BLEND;
}

SDL_BlendMode SdlRenderer::blendModeFor(const DrawList& list, const DrawList::Batch& batch) const
{
    const SDL_BlendMode mode = blendModeFor(batch.blend);
    const bool alphaBlend =
        batch.blend == BlendFunc::alphaPremultiplied() || batch.blend == BlendFunc::alphaNonPremultiplied();
    if (!alphaBlend || (batch.texture != nullptr && batch.texture->hasAlpha())) {
        return mode;
    }
    // A texture at full colour, or a solid colour at full opacity, covers what lies below.
    const std::vector<Vertex>& vertices = list.getVertices();
    const std::vector<uint32_t>& indices = list.getIndices();
    const Rgba full(255, 255, 255, 255);
    for (uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; ++i) {
        const Rgba& color = vertices[indices[i]].color;
        if (batch.texture != nullptr ? !(color == full) : color.a != 255) {
            return mode;
        }
    }
    return SDL_BLENDMODE_NONE;
}

SDL_Color SdlRenderer::vertexColor(const Rgba& color, const BlendFunc& blend) const
{
    if (customBlend_ || blend.src != BlendFunc::ONE) {
        return {color.r, color.g, color.b, color.a};
    }
    // Premultiplied vertex colour back to straight for the standard modes.
    return {unpremultiplied(color.r, color.a), unpremultiplied(color.g, color.a), unpremultiplied(color.b, color.a),
            color.a};
}

void SdlRenderer::applyClip(const Rect& clip, float scale, float pixelHeight)
{
    const bool wanted = clip.size.width > 0.0F || clip.size.height > 0.0F;
    if (!wanted) {
        if (clipActive_) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipActive_ = false;
        }
        return;
    }
    const int left = static_cast<int>(std::floor(clip.getMinX() * scale));
    const int right = static_cast<int>(std::ceil(clip.getMaxX() * scale));
    const int top = static_cast<int>(std::floor(pixelHeight - clip.getMaxY() * scale));
    const int bottom = static_cast<int>(std::ceil(pixelHeight - clip.getMinY() * scale));
    SDL_Rect rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    // Disjoint nested clips leave a sliver (width 0, height 0.0001): that shows nothing either.
    const bool empty = clip.size.width * scale < 0.5F || clip.size.height * scale < 0.5F;
    if (empty || rect.w == 0 || rect.h == 0) {
        // Nothing is visible; SDL treats an empty rectangle as "no clip", so clip off-target.
        rect = SDL_Rect{-2, -2, 1, 1};
    }
    if (clipActive_ && SDL_RectEquals(&rect, &currentClip_)) {
        return;
    }
    SDL_RenderSetClipRect(renderer_, &rect);
    currentClip_ = rect;
    clipActive_ = true;
}

void SdlRenderer::submit(const DrawList& list, float scale, float pixelHeight)
{
    lastCalls_ = 0;
    lastDrawnDirectly_ = 0;
    clipActive_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    const std::vector<DrawList::Batch>& batches = list.getBatches();
    const size_t first = firstShown(list, scale, pixelHeight);
    backdropBatch_ = nullptr;
    backdropUsed_ = false;
    if (software_ && quadPath_ == QuadPath::PLAIN_COPIES && first < batches.size() && batches[first].indexCount == 6 &&
        batches[first].texture != nullptr) {
        backdropBatch_ = &batches[first];
    }
    for (size_t b = first; b < batches.size(); ++b) {
        const DrawList::Batch& batch = batches[b];
        if (batch.indexCount == 0) {
            continue;
        }
        SDL_Texture* texture = nullptr;
        if (batch.texture != nullptr) {
            texture = textureFor(batch.texture);
            if (texture == nullptr) {
                continue;
            }
        }
        applyClip(batch.clip, scale, pixelHeight);
        if (quadPath_ != QuadPath::PLAIN_COPIES) {
            drawGeometry(list, batch, texture, scale, pixelHeight);
        } else if (batch.plainQuads || batch.uprightQuads) {
            drawPlainQuads(list, batch, texture, scale, pixelHeight);
        } else {
            drawInRuns(list, batch, texture, scale, pixelHeight);
        }
    }
    if (clipActive_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        clipActive_ = false;
    }
    backdropBatch_ = nullptr;
    if (!backdropUsed_) {
        releaseBackdrop();  // a frame without one lets the picture go
    }
    if (!adoptTextures_ || !transient_.empty()) {
        // Transient copies live for this submit only: the textures may not outlive the frame.
        SDL_RenderFlush(renderer_);
        for (auto& entry : transient_) {
            SDL_DestroyTexture(entry.second);
        }
        transient_.clear();
    }
}

namespace {

// SDL's software rasteriser needs two kinds of help with textured triangles.
//
// It takes two triangles that form an upright rectangle for a plain copy, and then draws a
// quad whose texture runs turned a quarter (a rotated sheet frame) transposed: such quads are
// split into four triangles around their centre, which it draws as triangles.
//
// It finds a pixel's texel in 32-bit integers, as a texel coordinate times the triangle's
// doubled area in quarter pixels: past 2^31 the product wraps and the triangle shows another
// part of the texture, or reads outside it. A big picture from far into a wide sheet (a
// 620-pixel ring turning at x = 1400 of a 4096-wide atlas) is enough. Such triangles are cut
// until the product stays under half of that limit: a quad into a grid of smaller quads, each
// as four triangles around its centre (never a rectangle SDL would copy and round apart from
// its neighbours), any other triangle in halves across its longest side. An upright quad SDL
// copies is left whole: copies have no such limit.
constexpr double SOFTWARE_TEXEL_AREA_LIMIT = 268435456.0;  // 2^31 / 4 quarter pixels / 2 margin

// Quads come as bl, br, tl, tr with indices 0 1 2 2 1 3.
bool isQuadAt(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices, size_t i)
{
    const int a = indices[i];
    return indices[i + 1] == a + 1 && indices[i + 2] == a + 2 && indices[i + 3] == a + 2 && indices[i + 4] == a + 1 &&
           indices[i + 5] == a + 3 && a >= 0 && static_cast<size_t>(a) + 3 < vertices.size();
}

bool isTurned(const SDL_Vertex& bl, const SDL_Vertex& br, const SDL_Vertex& tl)
{
    const bool upright = bl.position.y == br.position.y && bl.position.x == tl.position.x;
    return upright && bl.tex_coord.x == br.tex_coord.x && bl.tex_coord.y != br.tex_coord.y;
}

// An upright rectangle showing an upright rectangle of the texture in one colour: a copy.
bool isCopy(const SDL_Vertex* const (&q)[4])
{
    const auto sameColor = [](const SDL_Color& a, const SDL_Color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    return q[0]->position.y == q[1]->position.y && q[2]->position.y == q[3]->position.y &&
           q[0]->position.x == q[2]->position.x && q[1]->position.x == q[3]->position.x &&
           q[0]->tex_coord.y == q[1]->tex_coord.y && q[2]->tex_coord.y == q[3]->tex_coord.y &&
           q[0]->tex_coord.x == q[2]->tex_coord.x && q[1]->tex_coord.x == q[3]->tex_coord.x &&
           sameColor(q[0]->color, q[1]->color) && sameColor(q[0]->color, q[2]->color) &&
           sameColor(q[0]->color, q[3]->color);
}

double doubledArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c)
{
    const double cross = (static_cast<double>(b.position.x) - a.position.x) * (c.position.y - a.position.y) -
                         (static_cast<double>(b.position.y) - a.position.y) * (c.position.x - a.position.x);
    return std::fabs(cross);
}

double largestTexel(const SDL_Vertex* const* corners, size_t count, float textureWidth, float textureHeight)
{
    double largest = 0.0;
    for (size_t k = 0; k < count; ++k) {
        largest = std::max({largest, std::fabs(static_cast<double>(corners[k]->tex_coord.x) * textureWidth),
                            std::fabs(static_cast<double>(corners[k]->tex_coord.y) * textureHeight)});
    }
    return largest + 1.0;
}

SDL_Vertex mix(const SDL_Vertex& a, const SDL_Vertex& b, float t)
{
    const auto channel = [t](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(from) + (static_cast<float>(to) - from) * t));
    };
    SDL_Vertex out;
    out.position.x = a.position.x + (b.position.x - a.position.x) * t;
    out.position.y = a.position.y + (b.position.y - a.position.y) * t;
    out.tex_coord.x = a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t;
    out.tex_coord.y = a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t;
    out.color = {channel(a.color.r, b.color.r), channel(a.color.g, b.color.g), channel(a.color.b, b.color.b),
                 channel(a.color.a, b.color.a)};
    return out;
}

int push(std::vector<SDL_Vertex>& vertices, const SDL_Vertex& vertex)
{
    vertices.push_back(vertex);
    return static_cast<int>(vertices.size()) - 1;
}

// A quad (vertex indices bl, br, tl, tr) as four triangles around its centre.
void emitFan(std::vector<SDL_Vertex>& vertices, std::vector<int>& out, int bl, int br, int tl, int tr)
{
    const auto at = [&vertices](int index) { return vertices[static_cast<size_t>(index)]; };
    const int c = push(vertices, mix(mix(at(bl), at(br), 0.5F), mix(at(tl), at(tr), 0.5F), 0.5F));
    out.insert(out.end(), {bl, br, c, br, tr, c, tr, tl, c, tl, bl, c});
}

// A quad cut into n × n quads, corners interpolated between its own.
void emitGrid(std::vector<SDL_Vertex>& vertices, std::vector<int>& out, int a, int n)
{
    const SDL_Vertex bl = vertices[static_cast<size_t>(a)];
    const SDL_Vertex br = vertices[static_cast<size_t>(a) + 1];
    const SDL_Vertex tl = vertices[static_cast<size_t>(a) + 2];
    const SDL_Vertex tr = vertices[static_cast<size_t>(a) + 3];
    const int first = static_cast<int>(vertices.size());
    for (int row = 0; row <= n; ++row) {
        const float t = static_cast<float>(row) / static_cast<float>(n);
        const SDL_Vertex left = mix(bl, tl, t);
        const SDL_Vertex right = mix(br, tr, t);
        for (int column = 0; column <= n; ++column) {
            vertices.push_back(mix(left, right, static_cast<float>(column) / static_cast<float>(n)));
        }
    }
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const int corner = first + row * (n + 1) + column;
            emitFan(vertices, out, corner, corner + 1, corner + n + 1, corner + n + 2);
        }
    }
}

void emitTriangle(std::vector<SDL_Vertex>& vertices, std::vector<int>& out, int a, int b, int c, float textureWidth,
                  float textureHeight, int depth)
{
    const SDL_Vertex* corners[3] = {&vertices[static_cast<size_t>(a)], &vertices[static_cast<size_t>(b)],
                                    &vertices[static_cast<size_t>(c)]};
    const double product =
        doubledArea(*corners[0], *corners[1], *corners[2]) * largestTexel(corners, 3, textureWidth, textureHeight);
    if (product <= SOFTWARE_TEXEL_AREA_LIMIT || depth == 0) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    // Halve across the longest side: rotate so that side runs from the first to the second.
    const auto length = [&vertices](int from, int to) {
        const SDL_FPoint& p = vertices[static_cast<size_t>(from)].position;
        const SDL_FPoint& q = vertices[static_cast<size_t>(to)].position;
        return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
    };
    const float ab = length(a, b);
    const float bc = length(b, c);
    const float ca = length(c, a);
    if (bc >= ab && bc >= ca) {
        std::swap(a, b);
        std::swap(b, c);
    } else if (ca >= ab && ca >= bc) {
        std::swap(a, c);
        std::swap(b, c);
    }
    const int middle = push(vertices, mix(vertices[static_cast<size_t>(a)], vertices[static_cast<size_t>(b)], 0.5F));
    emitTriangle(vertices, out, a, middle, c, textureWidth, textureHeight, depth - 1);
    emitTriangle(vertices, out, middle, b, c, textureWidth, textureHeight, depth - 1);
}

// Rewrites a textured batch for the software rasteriser; leaves it untouched (and copies
// nothing) when nothing needs cutting.
void fitSoftwareRasteriser(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, std::vector<int>& scratch,
                           float textureWidth, float textureHeight)
{
    constexpr int MAX_DEPTH = 24;  // halvings of one triangle; 2^24 covers any texture size
    bool changed = false;
    size_t i = 0;
    for (; i + 3 <= indices.size();) {
        const bool quad = i + 6 <= indices.size() && isQuadAt(vertices, indices, i);
        int cuts = 1;
        bool turned = false;
        double product = 0.0;
        if (quad) {
            const size_t a = static_cast<size_t>(indices[i]);
            const SDL_Vertex* corners[4] = {&vertices[a], &vertices[a + 1], &vertices[a + 2], &vertices[a + 3]};
            turned = isTurned(*corners[0], *corners[1], *corners[2]);
            product = isCopy(corners) ? 0.0
                                      : std::max(doubledArea(*corners[0], *corners[1], *corners[2]),
                                                 doubledArea(*corners[3], *corners[2], *corners[1])) *
                                            largestTexel(corners, 4, textureWidth, textureHeight);
            if (product > SOFTWARE_TEXEL_AREA_LIMIT) {
                cuts = static_cast<int>(std::ceil(std::sqrt(product / SOFTWARE_TEXEL_AREA_LIMIT)));
            }
        } else {
            const SDL_Vertex* corners[3] = {&vertices[static_cast<size_t>(indices[i])],
                                            &vertices[static_cast<size_t>(indices[i + 1])],
                                            &vertices[static_cast<size_t>(indices[i + 2])]};
            product = doubledArea(*corners[0], *corners[1], *corners[2]) *
                      largestTexel(corners, 3, textureWidth, textureHeight);
        }
        const size_t span = quad ? 6 : 3;
        const bool rewrite = turned || product > SOFTWARE_TEXEL_AREA_LIMIT;
        if (!rewrite) {
            if (changed) {
                scratch.insert(scratch.end(), indices.begin() + static_cast<std::ptrdiff_t>(i),
                               indices.begin() + static_cast<std::ptrdiff_t>(i + span));
            }
            i += span;
            continue;
        }
        if (!changed) {
            scratch.assign(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
        const int a = indices[i];
        if (quad && cuts == 1) {
            emitFan(vertices, scratch, a, a + 1, a + 2, a + 3);
        } else if (quad) {
            emitGrid(vertices, scratch, a, cuts);
        } else {
            emitTriangle(vertices, scratch, a, indices[i + 1], indices[i + 2], textureWidth, textureHeight, MAX_DEPTH);
        }
        i += span;
    }
    if (changed) {
        scratch.insert(scratch.end(), indices.begin() + static_cast<std::ptrdiff_t>(i), indices.end());
        indices.swap(scratch);
    }
}

// The six indices from `i` (below `end`) are a quad's two triangles, as DrawList::addQuad makes
// them: bl, br, tl, tr with indices 0 1 2 2 1 3.
bool quadStartsAt(const std::vector<uint32_t>& indices, uint32_t i, uint32_t end)
{
    if (i + 6 > end) {
        return false;
    }
    const uint32_t a = indices[i];
    return indices[i + 1] == a + 1 && indices[i + 2] == a + 2 && indices[i + 3] == a + 2 && indices[i + 4] == a + 1 &&
           indices[i + 5] == a + 3;
}

// A quad that a copy draws: upright on the target, one colour, an upright rectangle of the
// texture (mirrored or not).
bool isPlainQuadAt(const DrawList& list, uint32_t i, uint32_t end)
{
    const std::vector<uint32_t>& indices = list.getIndices();
    if (!quadStartsAt(indices, i, end) || indices[i] + 3 >= list.getVertices().size()) {
        return false;
    }
    return DrawList::isPlainQuad(&list.getVertices()[indices[i]]);
}

}  // namespace

size_t SdlRenderer::firstShown(const DrawList& list, float scale, float pixelHeight)
{
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
        return 0;
    }
    const std::vector<DrawList::Batch>& batches = list.getBatches();
    const std::vector<Vertex>& vertices = list.getVertices();
    const std::vector<uint32_t>& indices = list.getIndices();
    for (size_t b = batches.size(); b-- > 0;) {
        const DrawList::Batch& batch = batches[b];
        // No clip, or one around the whole target (a battlefield's window).
        const Rect& clip = batch.clip;
        const bool unclipped = (clip.size.width <= 0.0F && clip.size.height <= 0.0F) ||
                               (clip.getMinX() * scale <= 0.0F && clip.getMaxX() * scale >= static_cast<float>(width) &&
                                pixelHeight - clip.getMaxY() * scale <= 0.0F &&
                                pixelHeight - clip.getMinY() * scale >= static_cast<float>(height));
        if (batch.indexCount == 0 || !unclipped || blendModeFor(list, batch) != SDL_BLENDMODE_NONE) {
            continue;
        }
        const uint32_t end = batch.firstIndex + batch.indexCount;
        for (uint32_t i = batch.firstIndex; i < end; i += 6) {
            if (!isPlainQuadAt(list, i, end)) {
                break;
            }
            const Vertex& bottomLeft = vertices[indices[i]];
            const Vertex& topRight = vertices[indices[i] + 3];
            const float left = std::min(bottomLeft.position.x, topRight.position.x) * scale;
            const float right = std::max(bottomLeft.position.x, topRight.position.x) * scale;
            const float top = pixelHeight - std::max(bottomLeft.position.y, topRight.position.y) * scale;
            const float bottom = pixelHeight - std::min(bottomLeft.position.y, topRight.position.y) * scale;
            if (left <= 0.0F && top <= 0.0F && right >= static_cast<float>(width) &&
                bottom >= static_cast<float>(height) &&
                (batch.texture == nullptr || textureFor(batch.texture) != nullptr)) {
                return b;
            }
        }
    }
    return 0;
}

void SdlRenderer::drawInRuns(const DrawList& list, const DrawList::Batch& batch, SDL_Texture* texture, float scale,
                             float pixelHeight)
{
    const uint32_t end = batch.firstIndex + batch.indexCount;
    DrawList::Batch run = batch;
    for (uint32_t i = batch.firstIndex; i < end;) {
        const bool copies = isPlainQuadAt(list, i, end);
        uint32_t next = i;
        do {
            // A turned quad's two triangles stay together: the rasteriser's fitting sees quads.
            next += copies || quadStartsAt(list.getIndices(), next, end) ? 6 : 3;
        } while (next < end && isPlainQuadAt(list, next, end) == copies);
        run.firstIndex = i;
        run.indexCount = next - i;
        run.plainQuads = copies;
        run.uprightQuads = copies;
        if (copies) {
            drawPlainQuads(list, run, texture, scale, pixelHeight);
        } else {
            drawGeometry(list, run, texture, scale, pixelHeight);
        }
        i = next;
    }
}

void SdlRenderer::drawGeometry(const DrawList& list, const DrawList::Batch& batch, SDL_Texture* texture, float scale,
                               float pixelHeight)
{
    const std::vector<Vertex>& source = list.getVertices();
    const std::vector<uint32_t>& sourceIndices = list.getIndices();
    const uint32_t first = batch.firstIndex;
    const uint32_t end = first + batch.indexCount;
    // A batch's vertices are contiguous: pass only its own range so SDL scans no more.
    uint32_t low = sourceIndices[first];
    uint32_t high = low;
    for (uint32_t i = first; i < end; ++i) {
        low = std::min(low, sourceIndices[i]);
        high = std::max(high, sourceIndices[i]);
    }
    vertices_.resize(high - low + 1);
    for (uint32_t v = low; v <= high; ++v) {
        const Vertex& in = source[v];
        SDL_Vertex& out = vertices_[v - low];
        out.position.x = in.position.x * scale;
        out.position.y = pixelHeight - in.position.y * scale;
        out.color = vertexColor(in.color, batch.blend);
        out.tex_coord.x = in.u;
        out.tex_coord.y = in.v;
    }
    indices_.resize(batch.indexCount);
    for (uint32_t i = first; i < end; ++i) {
        indices_[i - first] = static_cast<int>(sourceIndices[i] - low);
    }
    SurfaceRasteriser::Texels texels;  // the texture's layout and size; its pixels once locked
    if (texture != nullptr && software_) {
        SDL_QueryTexture(texture, &texels.format, nullptr, &texels.width, &texels.height);
        fitSoftwareRasteriser(vertices_, indices_, scratchIndices_, static_cast<float>(texels.width),
                              static_cast<float>(texels.height));
    } else if (texture != nullptr && customBlend_) {
        const Image& image = batch.texture->getImage();
        const bool exact = batch.plainQuads && isPixelExact(list, batch, image.width, image.height, scale);
        useScaleMode(texture, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        if (exact) {
            // Each quad moved as a whole onto the pixel grid, so every pixel takes one texel.
            for (size_t i = 0; i + 6 <= indices_.size(); i += 6) {
                SDL_Vertex* quad = &vertices_[static_cast<size_t>(indices_[i])];
                const float dx = std::round(quad[0].position.x) - quad[0].position.x;
                const float dy = std::round(quad[0].position.y) - quad[0].position.y;
                for (int k = 0; k < 4; ++k) {
                    quad[k].position.x += dx;
                    quad[k].position.y += dy;
                }
            }
        }
    }
    const SDL_BlendMode mode = blendModeFor(list, batch);
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    ++lastCalls_;
    if (texture != nullptr && software_ && rasteriseIntoTarget(texture, texels, mode)) {
        return;
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

SdlRenderer::DirectTarget SdlRenderer::directTarget()
{
    // Pixels map one to one onto the target only without a render scale or a viewport offset.
    float scaleX = 0.0F;
    float scaleY = 0.0F;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    if (!software_ || SDL_GetRenderTarget(renderer_) != nullptr || scaleX != 1.0F || scaleY != 1.0F ||
        viewport.x != 0 || viewport.y != 0 || (targetSurface_ == nullptr && window == nullptr)) {
        return {};
    }
    // What is queued lands first; a window's renderer has its surface from then on.
    SDL_RenderFlush(renderer_);
    SDL_Surface* target = targetSurface_ != nullptr ? targetSurface_ : SDL_GetWindowSurface(window);
    if (target == nullptr || SDL_MUSTLOCK(target) || !SurfaceRasteriser::canDrawInto(target)) {
        return {};
    }
    // The renderer's clip within its viewport and the surface, as the software renderer clips.
    DirectTarget direct{target, viewport};
    if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) {
        SDL_Rect rect{};
        SDL_RenderGetClipRect(renderer_, &rect);
        SDL_IntersectRect(&viewport, &rect, &direct.clip);
    }
    const SDL_Rect whole{0, 0, target->w, target->h};
    if (!SDL_IntersectRect(&direct.clip, &whole, &direct.clip)) {
        direct.clip = SDL_Rect{0, 0, 0, 0};
    }
    return direct;
}

bool SdlRenderer::rasteriseIntoTarget(SDL_Texture* texture, SurfaceRasteriser::Texels texels, SDL_BlendMode mode)
{
    if (!SurfaceRasteriser::canRead(texels.format) ||
        !SurfaceRasteriser::canDraw(vertices_.data(), vertices_.size(), indices_.data(), indices_.size(), mode,
                                    texels.width, texels.height)) {
        return false;
    }
    const DirectTarget direct = directTarget();
    if (direct.surface == nullptr || !lockTexels(texture, texels)) {
        return false;
    }
    SurfaceRasteriser::draw(direct.surface, direct.clip, texels, mode, vertices_.data(), indices_.data(),
                            indices_.size());
    SDL_UnlockTexture(texture);
    lastDrawnDirectly_ += indices_.size() / 3;
    return true;
}

bool SdlRenderer::lockTexels(SDL_Texture* texture, SurfaceRasteriser::Texels& texels)
{
    void* pixels = nullptr;
    if (SDL_LockTexture(texture, nullptr, &pixels, &texels.pitch) != 0) {
        return false;
    }
    texels.pixels = static_cast<const uint8_t*>(pixels);
    return true;
}

bool SdlRenderer::copyIntoTarget(const DirectTarget& direct, SDL_Texture* texture, SurfaceRasteriser::Texels texels,
                                 const SDL_Rect& src, const SDL_FRect& dst, SDL_Color color, SDL_BlendMode mode,
                                 bool& sdlQueued)
{
    // The edges are whole pixels already, as SDL takes them; a copy far off any screen is SDL's.
    constexpr float REACH = 1e6F;
    if (!(std::fabs(dst.x) < REACH && std::fabs(dst.y) < REACH && std::fabs(dst.w) < REACH &&
          std::fabs(dst.h) < REACH)) {
        return false;
    }
    const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};
    if (!SurfaceRasteriser::canCopyScaled(src, at, direct.clip, texels.width, texels.height, mode)) {
        return false;
    }
    if (sdlQueued) {
        SDL_RenderFlush(renderer_);
        sdlQueued = false;
    }
    if (!lockTexels(texture, texels)) {
        return false;
    }
    SurfaceRasteriser::copyScaled(direct.surface, texels, src, at, color, mode);
    SDL_UnlockTexture(texture);
    ++lastDrawnDirectly_;
    return true;
}

bool SdlRenderer::isPixelExact(const DrawList& list, const DrawList::Batch& batch, int textureWidth, int textureHeight,
                               float scale)
{
    const std::vector<Vertex>& vertices = list.getVertices();
    const std::vector<uint32_t>& indices = list.getIndices();
    const auto w = static_cast<float>(textureWidth);
    const auto h = static_cast<float>(textureHeight);
    constexpr float TOLERANCE = 0.01F;  // of a pixel
    // Quads are bl, br, tl, tr with indices 0 1 2 2 1 3: the first index is the quad's base.
    for (uint32_t i = batch.firstIndex; i + 6 <= batch.firstIndex + batch.indexCount; i += 6) {
        const uint32_t base = indices[i];
        if (indices[i + 1] != base + 1 || indices[i + 5] != base + 3 || base + 3 >= vertices.size()) {
            return false;
        }
        const Vertex& bottomLeft = vertices[base];
        const Vertex& topRight = vertices[base + 3];
        const float width = std::fabs(topRight.position.x - bottomLeft.position.x) * scale;
        const float height = std::fabs(topRight.position.y - bottomLeft.position.y) * scale;
        if (std::fabs(width - std::fabs(topRight.u - bottomLeft.u) * w) > TOLERANCE ||
            std::fabs(height - std::fabs(topRight.v - bottomLeft.v) * h) > TOLERANCE) {
            return false;
        }
    }
    return batch.indexCount >= 6;
}

void SdlRenderer::useScaleMode(SDL_Texture* texture, SDL_ScaleMode mode)
{
    SDL_ScaleMode current = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(texture, &current) == 0 && current == mode) {
        return;
    }
    // The renderer samples a texture the way it is set when its queued draws run: those queued
    // with the other sampling go first.
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(texture, mode);
}

void SdlRenderer::drawPlainQuads(const DrawList& list, const DrawList::Batch& batch, SDL_Texture* texture, float scale,
                                 float pixelHeight)
{
    const std::vector<Vertex>& vertices = list.getVertices();
    const std::vector<uint32_t>& indices = list.getIndices();
    const SDL_BlendMode mode = blendModeFor(list, batch);
    SurfaceRasteriser::Texels texels;  // the texture's layout and size; its pixels once locked
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, mode);
        SDL_QueryTexture(texture, &texels.format, nullptr, &texels.width, &texels.height);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    const auto texelsWide = static_cast<float>(texels.width);
    const auto texelsHigh = static_cast<float>(texels.height);
    // Particles (turned quads drawn upright, at many sizes and colours) are copied straight into
    // the target where it can be reached and the texture is read as SDL samples it (nearest);
    // the rest of their copies are SDL's, in order.
    DirectTarget direct;
    SDL_ScaleMode sampling = SDL_ScaleModeLinear;
    if (texture != nullptr && batch.uprightQuads && !batch.plainQuads && SurfaceRasteriser::canRead(texels.format) &&
        SDL_GetTextureScaleMode(texture, &sampling) == 0 && sampling == SDL_ScaleModeNearest) {
        direct = directTarget();
        if (direct.surface != nullptr && !SurfaceRasteriser::canCopyScaledInto(direct.surface)) {
            direct.surface = nullptr;
        }
    }
    bool sdlQueued = false;  // an SDL draw queued since the target's last flush
    SDL_Color lastColor{0, 0, 0, 0};
    Rgba lastVertexColor;
    bool colorSet = false;
    // Quads are bl, br, tl, tr with indices 0 1 2 2 1 3: the first index is the quad's base.
    const uint32_t end = batch.firstIndex + batch.indexCount;
    for (uint32_t i = batch.firstIndex; i + 6 <= end; i += 6) {
        const Vertex* quad = &vertices[indices[i]];
        const Vertex& bottomLeft = quad[0];
        const Vertex& bottomRight = quad[1];
        const Vertex& topLeft = quad[2];
        const Vertex& topRight = quad[3];
        Vec2 low = bottomLeft.position;  // where the copy's bottom-left and top-right corners go
        Vec2 high = topRight.position;
        if (bottomLeft.position.y != bottomRight.position.y || bottomLeft.position.x != topLeft.position.x) {
            // A turned quad that may be drawn upright: at its size, centred where it is.
            const Vec2 centre = (bottomLeft.position + topRight.position) / 2.0F;
            const Vec2 half(bottomLeft.position.distance(bottomRight.position) / 2.0F,
                            bottomLeft.position.distance(topLeft.position) / 2.0F);
            low = centre - half;
            high = centre + half;
        }
        const float x0 = low.x * scale;
        const float x1 = high.x * scale;
        const float y0 = pixelHeight - high.y * scale;
        const float y1 = pixelHeight - low.y * scale;
        // Edges snapped to whole pixels: a float width of 31.99997 would make SDL stretch a
        // 32-pixel picture (eight times slower than a plain blit) for no visible change.
        const float left = roundNearest(std::min(x0, x1));
        const float top = roundNearest(std::min(y0, y1));
        const SDL_FRect dst{left, top, roundNearest(std::max(x0, x1)) - left, roundNearest(std::max(y0, y1)) - top};
        // The colour SDL is told changes only with the vertices' own.
        const bool colorChanged = !colorSet || bottomLeft.color != lastVertexColor;
        const SDL_Color color = colorChanged ? vertexColor(bottomLeft.color, batch.blend) : lastColor;
        const bool setColor = !colorSet || (colorChanged && std::memcmp(&color, &lastColor, sizeof color) != 0);
        if (texture == nullptr) {
            if (setColor) {
                SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
            }
            SDL_RenderFillRectF(renderer_, &dst);
        } else {
            if (setColor) {
                SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
                SDL_SetTextureAlphaMod(texture, color.a);
            }
            const float u0 = std::min(bottomLeft.u, topRight.u);
            const float u1 = std::max(bottomLeft.u, topRight.u);
            const float v0 = std::min(bottomLeft.v, topRight.v);
            const float v1 = std::max(bottomLeft.v, topRight.v);
            const SDL_Rect src{static_cast<int>(lroundNearest(u0 * texelsWide)),
                               static_cast<int>(lroundNearest(v0 * texelsHigh)),
                               static_cast<int>(lroundNearest((u1 - u0) * texelsWide)),
                               static_cast<int>(lroundNearest((v1 - v0) * texelsHigh))};
            // A quad whose texture runs against its corners is a mirrored copy.
            int flip = SDL_FLIP_NONE;
            if ((topRight.u < bottomLeft.u) != (x1 < x0)) {
                flip |= SDL_FLIP_HORIZONTAL;
            }
            if ((topRight.v > bottomLeft.v) != (y0 > y1)) {
                flip |= SDL_FLIP_VERTICAL;
            }
            const bool scaled = static_cast<float>(src.w) != dst.w || static_cast<float>(src.h) != dst.h;
            if (flip == SDL_FLIP_NONE && direct.surface != nullptr &&
                copyIntoTarget(direct, texture, texels, src, dst, color, mode, sdlQueued)) {
                // drawn straight into the target
            } else if (flip == SDL_FLIP_NONE && scaled && &batch == backdropBatch_ &&
                       copyScaledBackdrop(batch.texture, texture, src, dst)) {
                sdlQueued = true;  // drawn from the kept copy
            } else if (flip == SDL_FLIP_NONE) {
                SDL_RenderCopyF(renderer_, texture, &src, &dst);
                sdlQueued = true;
            } else {
                SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
                sdlQueued = true;
            }
        }
        lastColor = color;
        lastVertexColor = bottomLeft.color;
        colorSet = true;
        ++lastCalls_;
    }
}

bool SdlRenderer::copyScaledBackdrop(Texture* source, SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst)
{
    int width = 0;
    int height = 0;
    if (!adoptTextures_ || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 ||
        SDL_GetRenderTarget(renderer_) != nullptr || !SDL_RenderTargetSupported(renderer_)) {
        return false;
    }
    int keptWidth = 0;
    int keptHeight = 0;
    if (backdrop_ != nullptr) {
        SDL_QueryTexture(backdrop_, nullptr, nullptr, &keptWidth, &keptHeight);
    }
    if (backdrop_ == nullptr || keptWidth != width || keptHeight != height) {
        releaseBackdrop();
        backdrop_ = SDL_CreateTexture(renderer_, targetFormat_, SDL_TEXTUREACCESS_TARGET, width, height);
        if (backdrop_ == nullptr) {
            return false;
        }
        SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
    }
    const bool same = backdropSource_.get() == source && backdropUpload_ == texture &&
                      SDL_RectEquals(&backdropPart_, &src) && backdropPlace_.x == dst.x && backdropPlace_.y == dst.y &&
                      backdropPlace_.w == dst.w && backdropPlace_.h == dst.h;
    if (!same) {
        if (SDL_SetRenderTarget(renderer_, backdrop_) != 0) {
            releaseBackdrop();
            return false;
        }
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
        SDL_SetRenderTarget(renderer_, nullptr);
        backdropSource_ = Ref<Texture>(source);
        backdropUpload_ = texture;
        backdropPart_ = src;
        backdropPlace_ = dst;
    }
    SDL_RenderCopy(renderer_, backdrop_, nullptr, nullptr);
    backdropUsed_ = true;
    return true;
}

void SdlRenderer::releaseBackdrop()
{
    if (backdrop_ != nullptr) {
        SDL_DestroyTexture(backdrop_);
        backdrop_ = nullptr;
    }
    backdropSource_ = nullptr;
    backdropUpload_ = nullptr;
}

}  // namespace keel
