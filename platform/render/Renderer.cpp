/*
 * Runs a frame by laying out the tree, then painting it between the begin and end calls of the
 * text and image caches. Painting content alone shares those caches and the clock but leaves the
 * frame number as it is. The latest scale is held outside the renderers, so snapshots can read it
 * without one.
 */
#include "platform/render/Renderer.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/render/PaintContext.h"
#include "platform/render/TransitionSnapshot.h"
#include "platform/render/TreePainter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace render {

namespace {

std::optional<double>& latestScale() {
    static std::optional<double> scale;
    return scale;
}

PangoContext* makePangoContext() {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    ui::prepareTextContext(context);
    return context;
}

}  // namespace

// The text cache is built from the Pango context, so that member must stay declared before it.
Renderer::Renderer() : _pangoContext(makePangoContext()), _texts(_pangoContext.get()) {
    TransitionSnapshot::install();
}

Renderer::~Renderer() = default;

Renderer& Renderer::shared() {
    static Renderer renderer;
    return renderer;
}

double Renderer::snapshotScale() { return latestScale().value_or(ui::Screen::mainScreen().scale()); }

void Renderer::paint(cairo_t* cr, ui::View& root, double scale) {
    if (!cr || !std::isfinite(scale) || scale <= 0)
        return;
    root.layoutIfNeeded();
    // Stored before painting, so a snapshot taken during this frame already gets its scale.
    latestScale() = scale;
    _texts.beginFrame();
    _images.beginFrame();
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    PaintContext context { cr, _texts, _images, fnd::RunLoop::main().now() };
    TreePainter(context).paintRoot(root);
    cairo_restore(cr);
    _texts.endFrame();
    _images.endFrame();
}

void Renderer::paintContent(cairo_t* cr, ui::View& view, const ui::Rect& bounds) {
    PaintContext context { cr, _texts, _images, fnd::RunLoop::main().now() };
    TreePainter(context).paintContent(view, bounds);
}

}  // namespace render
