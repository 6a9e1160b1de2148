#pragma once

#include <cairo.h>

#include <memory>

#include "platform/render/ImageSurfaceCache.h"
#include "platform/render/TextLayoutCache.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextMeasure.h"

namespace ui {
class View;
}

namespace render {

// Paints a view tree (usually a window) with Cairo and Pango, showing every animated property
// at the main run loop's current time. Keeps the text layouts of what it painted between
// frames. Main thread only.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer headless pictures and transition snapshots are painted with.
    static Renderer& shared();

    // Lays out what needs it, then paints `root` with the top-left corner of its bounds at the
    // target's current origin, `scale` device units per point. Nothing for a scale that is not
    // a positive number.
    void paint(cairo_t* cr, ui::View& root, double scale);
    // What `view` shows inside `bounds` (its bounds space), in the target's current user space;
    // no layout pass and no new frame.
    void paintContent(cairo_t* cr, ui::View& view, const ui::Rect& bounds);

    TextLayoutCache& textLayouts() { return _texts; }
    ImageSurfaceCache& resampledImages() { return _images; }

    // Pixels per point of transition pictures: the scale of the latest frame painted by any
    // renderer, the main screen's before the first.
    static double snapshotScale();

private:
    std::unique_ptr<PangoContext, ui::GObjectUnref> _pangoContext;
    TextLayoutCache _texts;
    ImageSurfaceCache _images;
};

}  // namespace render
