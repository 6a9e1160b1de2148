#pragma once

#include "platform/render/PaintContext.h"
#include "platform/ui/AffineTransform.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"

namespace ui {
class View;
}

namespace render {

// Walks a view tree for one frame, painting each view from its presentation values: placed by
// centre, bounds, view transform and layer transform; composited at its alpha as a group;
// shadow, background, layer contents, its class's content, sublayers, subviews (clipped when
// it clips to bounds), border; a transition in flight as its captured picture and its live
// content sliding.
class TreePainter {
public:
    explicit TreePainter(PaintContext& context) : _context(context), _cr(context.cr) {}

    // The root's bounds at the user-space origin (the root's own placement is ignored).
    void paintRoot(ui::View& root);
    // What the view shows inside its bounds space, a running transition included.
    void paintContent(ui::View& view, const ui::Rect& bounds);

    // Maps the view's bounds space to its superview's as a frame places it: about the centre,
    // the view's transform, then the layer's (presentation values).
    static ui::AffineTransform toSuperview(const ui::View& view);
    // The view's presentation alpha times its layer's opacity; 0 when it is hidden.
    static double shownAlpha(const ui::View& view);

private:
    void paintView(ui::View& view);
    void paintLayer(ui::Layer& layer);
    void paintBody(ui::Layer& layer, ui::View* view, const ui::Rect& bounds);
    void paintShadow(const ui::Layer& layer, const ui::Rect& bounds);
    void paintBorder(const ui::Layer& layer, const ui::Rect& bounds);
    void paintTransition(ui::View& view, const ui::Rect& bounds, const ui::Layer::AddedTransition& transition);
    bool liesOutsideClip(const ui::Rect& rect) const;

    PaintContext& _context;
    cairo_t* _cr;
};

}  // namespace render
