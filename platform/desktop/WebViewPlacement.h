#pragma once

#include <cairo.h>

#include "platform/ui/Geometry.h"

namespace render {
class Renderer;
}

namespace ui {
class View;
class WebView;
class Window;
}

namespace desktop {

// Where a web view's page shows in its window at the run loop's current time, read from
// presentation values (so the page follows animations and sliding transitions), and what of
// the view tree stands above it. A page is a native widget: it takes the bounding box of the
// view's transformed bounds.
struct WebViewPlacement {
    // In window points.
    ui::Rect frame;
    bool visible { false };

    // Nothing visible when the view is not in `window`, or it or an ancestor is hidden or clear.
    static WebViewPlacement of(ui::WebView& view, ui::Window& window);

    // Paints, in window points, the views that stand above the web view in z-order: the later
    // siblings of the view and of each of its ancestors, each placed as the tree places it.
    static void paintViewsAbove(cairo_t* cr, ui::WebView& view, ui::Window& window, render::Renderer& renderer);
};

}  // namespace desktop
