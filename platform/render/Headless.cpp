/*
 * Paints a view tree into a fresh image surface through the shared renderer, and writes that
 * surface to a PNG on request.
 */
#include "platform/render/Headless.h"

#include "platform/render/Renderer.h"
#include "platform/ui/View.h"

namespace render {

SurfacePtr renderToSurface(ui::View& window, double scale) {
    auto surface = makeImageSurface(window.presentationBounds().size, scale);
    if (!surface)
        return nullptr;
    {
        // The inner scope destroys the context before the surface is flushed and handed out.
        CairoPtr cr(cairo_create(surface.get()));
        Renderer::shared().paint(cr.get(), window, scale);
    }
    cairo_surface_flush(surface.get());
    return surface;
}

bool renderToPng(ui::View& window, double scale, const std::filesystem::path& path) {
    auto surface = renderToSurface(window, scale);
    return surface && cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace render
