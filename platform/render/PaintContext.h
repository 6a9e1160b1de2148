#pragma once

#include <cairo.h>

namespace render {

class ImageSurfaceCache;
class TextLayoutCache;

// What every painter of one frame works with.
struct PaintContext {
    cairo_t* cr;
    TextLayoutCache& texts;
    ImageSurfaceCache& images;
    // The run loop's time the frame shows.
    double now { 0 };
};

}  // namespace render
