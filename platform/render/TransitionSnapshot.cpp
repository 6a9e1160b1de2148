/*
 * Captures what a layer's view shows as a picture and later paints it back at a chosen origin and
 * opacity. Installing registers the capture function with the transition code, which gets null
 * when the layer has no view or no surface can be made.
 */
#include "platform/render/TransitionSnapshot.h"

#include "platform/render/Renderer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Transition.h"
#include "platform/ui/View.h"

namespace render {

namespace {

// A transition added before the first frame is painted needs its picture too: every program
// that links the renderer captures from the start.
const bool installedAtStart = (TransitionSnapshot::install(), true);

}  // namespace

void TransitionSnapshot::install() { ui::Transition::setSnapshotProvider(&TransitionSnapshot::capture); }

std::shared_ptr<void> TransitionSnapshot::capture(ui::Layer& layer) {
    auto view = layer.view();
    if (!view)
        return nullptr;
    const ui::Rect bounds = view->presentationBounds();
    const double scale = Renderer::snapshotScale();
    auto surface = makeImageSurface(bounds.size, scale);
    if (!surface)
        return nullptr;
    {
        CairoPtr cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), scale, scale);
        // Moves the bounds' origin to the surface's corner: with bounds starting at y 50, that
        // line lands on row 0.
        cairo_translate(cr.get(), -bounds.x(), -bounds.y());
        Renderer::shared().paintContent(cr.get(), *view, bounds);
    }
    return std::make_shared<TransitionSnapshot>(std::move(surface), scale);
}

void TransitionSnapshot::paint(cairo_t* cr, ui::Point origin, double alpha) const {
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    // Undoes the capture scale, so a picture 200 pixels wide taken at scale 2 covers 100 points.
    cairo_scale(cr, 1 / _scale, 1 / _scale);
    cairo_set_source_surface(cr, _surface.get(), 0, 0);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace render
