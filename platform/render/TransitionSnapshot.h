#pragma once

#include <memory>

#include "platform/render/CairoDrawing.h"

namespace ui {
class Layer;
}

namespace render {

// The picture of what a view showed when a transition was added to its layer, at the scale
// of the latest frame painted.
class TransitionSnapshot {
public:
    // Makes ui::Transition capture pictures with the shared renderer (again, should another
    // provider have replaced it).
    static void install();
    // Nothing for a layer without a view or a view with no area.
    static std::shared_ptr<void> capture(ui::Layer& layer);

    TransitionSnapshot(SurfacePtr surface, double scale) : _surface(std::move(surface)), _scale(scale) {}

    // With the picture's top-left corner at `origin` (points of the current user space).
    void paint(cairo_t* cr, ui::Point origin, double alpha) const;

private:
    SurfacePtr _surface;
    double _scale;
};

}  // namespace render
