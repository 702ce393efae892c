/*
 * Draws a list into a memory surface through a temporary software renderer and copies the result
 * into an Image. captureFrame feeds it the application's last list, and saveFrame encodes what
 * that returns. Surface and renderer live for one call only; a failure to make either gives an
 * empty Image, which saveFrame detects with isValid.
 */
#include "render/sdl/OffscreenCapture.h"

#include <cstring>

#include <SDL.h>

#include "app/Application.h"
#include "core/Log.h"
#include "render/ImageCodec.h"
#include "render/sdl/SdlRenderer.h"

namespace keel {

Image OffscreenCapture::render(const DrawList& list, int width, int height, float scale, Rgba clear)
{
    const ImageLimits limits;
    if (!limits.allows(width, height)) {
        log("OffscreenCapture: a %d x %d capture is out of range", width, height);
        return {};
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        log("OffscreenCapture: no surface of %d x %d (%s)", width, height, SDL_GetError());
        return {};
    }
    SdlRenderer::enableBatching();
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (sdl == nullptr) {
        log("OffscreenCapture: no software renderer (%s)", SDL_GetError());
        SDL_FreeSurface(surface);
        return {};
    }
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(sdl);
    {
        // The block destroys the wrapper while its SDL renderer still exists, since the wrapper's
        // texture copies belong to that renderer.
        SdlRenderer renderer(sdl, false);
        renderer.setTargetSurface(surface);
        renderer.submit(list, scale, static_cast<float>(height));
    }
    // With batching on, draw commands may still be queued; they must run before the pixels are
    // read.
    SDL_RenderFlush(sdl);

    Image image;
    image.width = width;
    image.height = height;
    image.premultiplied = true;
    image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4U);
    SDL_LockSurface(surface);
    for (int y = 0; y < height; ++y) {
        // Rows are copied one at a time because the surface's pitch may be larger than the row: a
        // width of 3 copies 12 bytes, then skips to the next pitch.
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4U,
                    static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                    static_cast<size_t>(width) * 4U);
    }
    SDL_UnlockSurface(surface);
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return image;
}

Image OffscreenCapture::captureFrame(Application& app)
{
    const View& view = app.getView();
    const Size frame = view.getFrameSize();
    return render(app.getLastDrawList(), static_cast<int>(frame.width), static_cast<int>(frame.height),
                  view.getScale());
}

bool OffscreenCapture::saveFrame(Application& app, const std::string& path)
{
    const Image image = captureFrame(app);
    if (!image.isValid()) {
        log("OffscreenCapture: no frame to save to \"%s\"", path.c_str());
        return false;
    }
    return ImageCodec::savePng(image, path);
}

}  // namespace keel
