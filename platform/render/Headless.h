#pragma once

#include <filesystem>

#include "platform/render/CairoDrawing.h"

namespace ui {
class View;
}

namespace render {

// Pictures of a window (or any view tree) without a screen, painted by the shared renderer at
// the run loop's current time. The surface is ARGB32, ceil(bounds * scale) pixels, transparent
// where nothing is painted. Nothing for an empty tree, a scale that is not positive, or a
// picture above kMaxSurfaceSide pixels a side.
SurfacePtr renderToSurface(ui::View& window, double scale);
// False when there is no picture or the file cannot be written.
bool renderToPng(ui::View& window, double scale, const std::filesystem::path& path);

}  // namespace render
