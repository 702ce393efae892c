// Draws into a 32-bit surface with the very pixels SDL's software renderer gives the same draw:
// textured triangles (SDL_RenderGeometry: its vertex rounding, its coverage rule of pixel centres
// and top-left edges, its choice of texel) and scaled copies (SDL_RenderCopy at another size: its
// nearest scaling), both with SDL's colour and alpha modulation and blend arithmetic for the
// standard blend modes. It is several times quicker: a triangle's rows visit only the pixels
// inside it and step each pixel's texel and colour from its neighbour's instead of dividing anew,
// no draw converts through a generic pixel layout, and a copy needs none of the set-up SDL makes
// again whenever a texture's colour changes.
//
// The checks (canRead, canDraw, canDrawInto, canCopyScaled, canCopyScaledInto) say where it cannot
// match SDL, which then draws: a texture or a surface that is not 32 bits of 8-bit channels (a
// texture with alpha), a blend mode other than none, blend, add or mod, a call SDL would partly
// turn into copies (two triangles forming an upright rectangle), positions far outside any screen,
// texture coordinates outside 0-1, texel arithmetic that would wrap, a copy that is unscaled or
// clipped. Nothing is owned.
#pragma once

#include <cstddef>
#include <cstdint>

#include <SDL.h>

namespace keel {

class SurfaceRasteriser {
public:
    // A texture's pixels as the software renderer keeps them: straight alpha, 32 bits a texel in
    // `format`'s channel order (one canRead takes).
    struct Texels {
        const uint8_t* pixels = nullptr;
        int pitch = 0;
        int width = 0;
        int height = 0;
        uint32_t format = SDL_PIXELFORMAT_RGBA32;
    };

    // Whether texels of the layout are read: 8-bit channels with alpha in any of the four orders
    // (ARGB8888, ABGR8888, RGBA8888, BGRA8888; RGBA32 is one of them).
    static bool canRead(uint32_t textureFormat);

    // Whether the surface's pixels are a layout this rasteriser writes (32 bits, 8-bit channels,
    // with or without alpha).
    static bool canDrawInto(const SDL_Surface* target);

    // Whether the call (vertices as SDL_RenderGeometry takes them, in pixels; `indexCount`
    // indices, three a triangle) is drawn as SDL would draw it.
    static bool canDraw(const SDL_Vertex* vertices, size_t vertexCount, const int* indices, size_t indexCount,
                        SDL_BlendMode mode, int textureWidth, int textureHeight);

    // Whether scaled copies into the surface are drawn as SDL draws them: SDL has a nearest-
    // scaling blit of its own from pictures canRead takes into these layouts; into the others it
    // scales through a generic blit that steps otherwise.
    static bool canCopyScaledInto(const SDL_Surface* target);

    // Whether a copy of `src` onto `dst` (whole pixels) is drawn as SDL would draw it: scaled (an
    // unscaled copy takes another blit), wholly inside the clip (SDL clips a scaled copy in
    // floating point), from inside the texture, with a standard blend mode.
    static bool canCopyScaled(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& clip, int textureWidth,
                              int textureHeight, SDL_BlendMode mode);

    // The copy, modulated by `color` as a texture's colour and alpha modulation are; the caller
    // has checked canCopyScaledInto and canCopyScaled and flushed the renderer's queue.
    static void copyScaled(SDL_Surface* target, const Texels& texture, const SDL_Rect& src, const SDL_Rect& dst,
                           SDL_Color color, SDL_BlendMode mode);

    // Draws the triangles in order into the target, within `clip` (the renderer's clip rectangle
    // within its viewport, in the target's pixels). The caller has checked canDrawInto and canDraw,
    // has flushed the renderer's queue and has locked the target where it must be locked.
    static void draw(SDL_Surface* target, const SDL_Rect& clip, const Texels& texture, SDL_BlendMode mode,
                     const SDL_Vertex* vertices, const int* indices, size_t indexCount);
};

}  // namespace keel
