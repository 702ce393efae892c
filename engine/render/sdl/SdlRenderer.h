// Submits a frame's DrawList to an SDL_Renderer, the way that renderer draws fastest:
// batches of triangles as one SDL_RenderGeometry call each, or, where the renderer blits
// faster than it rasterises (the software renderer), batches of plain unrotated quads as one
// copy (or fill) per quad, and so are turned quads whose turn is decoration (particles, see
// DrawList::Batch::uprightQuads), drawn upright at their size; in a batch of plain quads mixed
// with turned ones, each run of plain quads is copied and each run of the rest rasterised, in
// order. On the software renderer, textured triangles and particles' scaled copies go straight
// into the target surface where it can be reached (SurfaceRasteriser, SDL's own pixels, see
// setTargetSurface). Design units map to pixels by a scale, y up → y down.
//
// Textures are uploaded on first use. A renderer that adopts textures keeps its copy in the
// Texture (setRendererHandle) for later frames and releases every copy when it is destroyed
// or after a device reset; one that does not (an off-screen capture) uploads for one submit
// only and never touches the handle. Blend functions map to SDL blend modes; where the
// renderer has no custom blend modes (software), textures are uploaded with straight alpha
// and the nearest standard mode is used, in the target's channel order (textureFormatFor). The
// SDL_Renderer itself is not owned.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SDL.h>

#include "core/Ref.h"
#include "render/DrawList.h"
#include "render/sdl/SurfaceRasteriser.h"

namespace keel {

class Texture;

class SdlRenderer {
public:
    enum class QuadPath { GEOMETRY, PLAIN_COPIES };

    // `targetFormat` is the pixel format of what is drawn into: by default the window's, or, for a
    // renderer without a window (a surface's), SDL_PIXELFORMAT_RGBA32.
    SdlRenderer(SDL_Renderer* renderer, bool adoptTextures, uint32_t targetFormat = SDL_PIXELFORMAT_UNKNOWN);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Batching must be asked for before a renderer is created (naming a driver turns it off).
    static void enableBatching();

    // Draws the list; `scale` is pixels per design unit, `pixelHeight` the target's height.
    void submit(const DrawList& list, float scale, float pixelHeight);

    // How plain-quad batches are drawn; chosen per renderer (copies on software).
    void setQuadPath(QuadPath path) { quadPath_ = path; }
    QuadPath getQuadPath() const { return quadPath_; }
    bool isSoftware() const { return software_; }
    // The layout textures are uploaded in (see textureFormatFor).
    uint32_t getTextureFormat() const { return textureFormat_; }
    // RGBA32 on renderers with custom blend modes. On the software renderer, the target's own
    // channel order with alpha (ARGB8888 for an RGB888 window): SDL blends a picture with its fast
    // alpha blit only where its channels lie as the target's, and goes through a generic one,
    // much slower, otherwise. RGBA32 where the target's layout has no such order. `software`: a
    // renderer with the standard blend modes only (straight alpha).
    static uint32_t textureFormatFor(uint32_t targetFormat, bool software);
    bool hasCustomBlendModes() const { return customBlend_; }
    SDL_Renderer* getRenderer() const { return renderer_; }
    // Whether a scaled backdrop's copy is kept for the frames to come (see copyScaledBackdrop).
    bool keepsBackdrop() const { return backdrop_ != nullptr; }
    // Draw calls issued by the last submit (geometry calls, copies and fills, and runs of
    // triangles drawn straight into the target).
    size_t getLastCallCount() const { return lastCalls_; }
    // Triangles and copies the last submit drew itself, straight into the target (see
    // setTargetSurface).
    size_t getLastDrawnDirectly() const { return lastDrawnDirectly_; }

    // The surface a renderer made by SDL_CreateSoftwareRenderer draws into (not owned; null for
    // none). Where the software renderer draws into a surface it can reach (this one, or its
    // window's), textured triangles (turned sprites) and the scaled copies of particles are drawn
    // into it directly by SurfaceRasteriser, with SDL's own pixels, several times quicker than
    // SDL draws them; a render-texture target keeps SDL's way.
    void setTargetSurface(SDL_Surface* surface) { targetSurface_ = surface; }

    // Whether every quad of a plain-quad batch lands on the target at exactly its texels' size
    // (`scale` pixels per design unit): such quads are drawn texel for pixel, snapped to whole
    // pixels with nearest sampling, as a copy would draw them (and, on a rasteriser such as
    // llvmpipe, half again as fast as filtered).
    static bool isPixelExact(const DrawList& list, const DrawList::Batch& batch, int textureWidth, int textureHeight,
                             float scale);

    // The mode a batch is drawn with: no blending where an opaque texture at full colour and
    // opacity, or a solid colour at full opacity, is drawn with an alpha blend (the same pixels,
    // and far quicker on the software renderer), else the nearest to the batch's blend function.
    SDL_BlendMode blendModeFor(const DrawList& list, const DrawList::Batch& batch) const;

    // Uploads the texture now (a renderer that adopts textures keeps the copy) instead of at
    // the first submit that draws it.
    void prepare(Texture* texture) { textureFor(texture); }

    // Drops every uploaded copy (after SDL_RENDER_TARGETS_RESET / SDL_RENDER_DEVICE_RESET);
    // they are uploaded again on their next use.
    void releaseTextures();

private:
    struct Upload;
    static void releaseUpload(void* handle);

    SDL_Texture* textureFor(Texture* texture);
    SDL_Texture* createSdlTexture(const Texture& texture) const;
    void applyClip(const Rect& clip, float scale, float pixelHeight);
    // The first batch whose drawing can show: the last one that covers the whole target with an
    // opaque quad drawn unblended, unclipped or clipped to no less than the target (a
    // battlefield's ground over the backdrop), hides every batch before it.
    size_t firstShown(const DrawList& list, float scale, float pixelHeight);
    void drawGeometry(const DrawList& list, const DrawList::Batch& batch, SDL_Texture* texture, float scale,
                      float pixelHeight);
    // The software renderer's textured triangles (vertices_, indices_) drawn straight into the
    // target surface; false, having drawn nothing, where SDL must draw them.
    // `texels`: the texture's layout and size.
    bool rasteriseIntoTarget(SDL_Texture* texture, SurfaceRasteriser::Texels texels, SDL_BlendMode mode);
    // The software renderer's own drawing goes into `surface` within `clip` (the renderer's clip
    // in its viewport); no surface where pixels do not map one to one onto one it can reach.
    struct DirectTarget {
        SDL_Surface* surface = nullptr;
        SDL_Rect clip{};
    };
    // The target for drawing directly, SDL's queue flushed; none where SDL must draw.
    DirectTarget directTarget();
    // Fills in the pixels and pitch of `texels` (the texture's layout and size) from SDL's own copy.
    static bool lockTexels(SDL_Texture* texture, SurfaceRasteriser::Texels& texels);
    // A particle's copy drawn straight into the target; false, having drawn nothing, where SDL
    // must draw it. `sdlQueued`: whether SDL has draws queued that must land first.
    bool copyIntoTarget(const DirectTarget& direct, SDL_Texture* texture, SurfaceRasteriser::Texels texels,
                        const SDL_Rect& src, const SDL_FRect& dst, SDL_Color color, SDL_BlendMode mode,
                        bool& sdlQueued);
    void drawPlainQuads(const DrawList& list, const DrawList::Batch& batch, SDL_Texture* texture, float scale,
                        float pixelHeight);
    // A batch of plain quads mixed with others (a turned quad, a line, triangles), for the copies
    // path: each run of plain quads is copied and each run of the rest rasterised, in the
    // batch's order, so a plain quad draws as it would in a batch of its own.
    void drawInRuns(const DrawList& list, const DrawList::Batch& batch, SDL_Texture* texture, float scale,
                    float pixelHeight);
    // Nearest or linear sampling for the texture from here on; the draws queued before keep the
    // sampling they were queued with.
    void useScaleMode(SDL_Texture* texture, SDL_ScaleMode mode);
    // The software renderer's scaled backdrop (the picture that covers the whole target) comes
    // from a copy of the target's size and format, scaled into it by the same blit that would
    // scale it onto the target, so the same pixels; it is made again only when the picture, its
    // part or its place change, and each frame it is one plain copy. False where no such copy
    // can be made.
    bool copyScaledBackdrop(Texture* source, SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst);
    void releaseBackdrop();
    SDL_BlendMode blendModeFor(const BlendFunc& blend) const;
    // The colour SDL should modulate with: straight when textures are straight.
    SDL_Color vertexColor(const Rgba& color, const BlendFunc& blend) const;

    SDL_Renderer* renderer_;  // not owned
    bool adoptTextures_;
    bool software_ = false;
    bool customBlend_ = false;
    uint32_t targetFormat_ = SDL_PIXELFORMAT_RGBA32;
    uint32_t textureFormat_ = SDL_PIXELFORMAT_RGBA32;
    QuadPath quadPath_ = QuadPath::GEOMETRY;
    size_t lastCalls_ = 0;
    size_t lastDrawnDirectly_ = 0;
    SDL_Surface* targetSurface_ = nullptr;  // not owned
    bool clipActive_ = false;
    SDL_Rect currentClip_{};
    std::unordered_set<Upload*> uploads_;                   // copies kept in Textures
    std::unordered_map<Texture*, SDL_Texture*> transient_;  // copies for one submit
    // The scaled backdrop and what it shows: the picture (kept while it is shown), its upload,
    // the part of it and where it lies.
    const DrawList::Batch* backdropBatch_ = nullptr;  // this submit's backdrop, if any
    SDL_Texture* backdrop_ = nullptr;
    Ref<Texture> backdropSource_;
    SDL_Texture* backdropUpload_ = nullptr;
    SDL_Rect backdropPart_{};
    SDL_FRect backdropPlace_{};
    bool backdropUsed_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<int> scratchIndices_;
};

}  // namespace keel
