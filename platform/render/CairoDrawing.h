#pragma once

#include <cairo.h>

#include <memory>

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {
class Image;
}

namespace render {

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

struct CairoDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDestroy>;

// An ARGB32 image surface of `size` points at `scale`, cleared; nothing when the size or the
// scale makes no sensible picture (empty, not finite, or above kMaxSurfaceSide pixels a side).
constexpr int kMaxSurfaceSide = 16384;
SurfacePtr makeImageSurface(ui::Size size, double scale);

// Small Cairo helpers shared by the painters; all coordinates are in points of the current
// user space.

void setSourceColor(cairo_t* cr, const ui::Color& color, double alphaFactor = 1);
// A rectangle path with corners of `radius` (clamped to half the shorter side).
void addRoundedRect(cairo_t* cr, const ui::Rect& rect, double radius);
void fillRoundedRect(cairo_t* cr, const ui::Rect& rect, double radius, const ui::Color& color);
void clipToRoundedRect(cairo_t* cr, const ui::Rect& rect, double radius);

// Whether the transform keeps some area: a collapsed one (a quarter turn about the vertical
// axis, a zero scale) would put Cairo into an error state for the rest of the frame.
bool isInvertible(const ui::AffineTransform& transform);
// Multiplies the current user space by the transform; false (nothing changed) when collapsed.
bool applyTransform(cairo_t* cr, const ui::AffineTransform& transform);

// Draws the whole image (or surface of the given pixel size) scaled into `dest`.
void drawImage(cairo_t* cr, const ui::Image& image, const ui::Rect& dest);
void drawSurface(cairo_t* cr, cairo_surface_t* surface, int width, int height, const ui::Rect& dest);

// Runs `paint` so that what it draws is composited at `alpha` as one picture.
template <class Paint>
void withGroupAlpha(cairo_t* cr, double alpha, Paint&& paint) {
    if (alpha >= 1) {
        paint();
        return;
    }
    cairo_push_group(cr);
    paint();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

}  // namespace render
