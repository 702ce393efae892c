// Draws textured triangles into a 32-bit surface with the very pixels SDL's software renderer
// gives the same SDL_RenderGeometry call: its vertex rounding, its coverage rule (pixel centres,
// top-left edges), its choice of texel, its colour and alpha modulation and its blend arithmetic
// for the standard blend modes. It is several times quicker because it visits only the pixels of
// each row inside the triangle and steps each pixel's texel and colour from its neighbour's
// instead of dividing anew, and it does the arithmetic for one pixel layout instead of
// converting through a generic one.
//
// It draws nothing where it cannot match SDL (draw returns false): a transform or viewport
// offset on the renderer, a surface that is not 32 bits of 8-bit channels, a blend mode other
// than none, blend, add or mod, a call SDL would partly turn into copies (two triangles forming
// an upright rectangle), positions far outside any screen, texture coordinates outside 0-1, or
// texel arithmetic that would wrap. Nothing is owned.
#pragma once

#include <cstddef>
#include <cstdint>

#include <SDL.h>

namespace keel {

class TriangleRasteriser {
public:
    // A texture's pixels as the software renderer keeps them: RGBA32 (bytes R, G, B, A) with
    // straight alpha.
    struct Texels {
        const uint8_t* pixels = nullptr;
        int pitch = 0;
        int width = 0;
        int height = 0;
    };

    // Whether the surface's pixels are a layout this rasteriser writes (32 bits, 8-bit channels,
    // with or without alpha).
    static bool canDrawInto(const SDL_Surface* target);

    // Whether the call (vertices as SDL_RenderGeometry takes them, in pixels; `indexCount`
    // indices, three a triangle) is drawn as SDL would draw it.
    static bool canDraw(const SDL_Vertex* vertices, size_t vertexCount, const int* indices, size_t indexCount,
                        SDL_BlendMode mode, int textureWidth, int textureHeight);

    // Draws the triangles in order into the target, within `clip` (the renderer's clip rectangle
    // within its viewport, in the target's pixels). The caller has checked canDrawInto and canDraw,
    // has flushed the renderer's queue and has locked the target where it must be locked.
    static void draw(SDL_Surface* target, const SDL_Rect& clip, const Texels& texture, SDL_BlendMode mode,
                     const SDL_Vertex* vertices, const int* indices, size_t indexCount);
};

}  // namespace keel
