/*
 * Gives the painters their shared Cairo steps: making pixel surfaces, tracing rounded rectangles,
 * applying checked transforms and drawing scaled pictures. Rounded fills and clips build on the
 * same path routine, and an image is wrapped in a temporary surface and passed to the routine that
 * draws surfaces. Drawing a picture restores the context's state afterwards, while a clip, a
 * colour or a transform stays on the context until the caller restores it.
 */
#include "platform/render/CairoDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/Image.h"

namespace render {

namespace {

constexpr double kMinimumDeterminant = 1e-9;

}  // namespace

SurfacePtr makeImageSurface(ui::Size size, double scale) {
    const double width = std::ceil(size.width * scale), height = std::ceil(size.height * scale);
    // The range is tested on doubles because casting a non-finite or oversized value to int is
    // undefined.
    if (!std::isfinite(width) || !std::isfinite(height) || !(scale > 0) || width < 1 || height < 1 ||
        width > kMaxSurfaceSide || height > kMaxSurfaceSide)
        return nullptr;
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height)));
    // Cairo reports a failed creation through an error surface, not a null pointer, so the status
    // has to be asked.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

void setSourceColor(cairo_t* cr, const ui::Color& color, double alphaFactor) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * alphaFactor);
}

void addRoundedRect(cairo_t* cr, const ui::Rect& rect, double radius) {
    // A 40 by 20 rectangle with radius 15 gets 10, which turns its short sides into half circles.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    if (r <= 0) {
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        return;
    }
    constexpr double quarter = std::numbers::pi / 2;
    // Without a new sub-path, the first arc would be joined by a line to any current point.
    cairo_new_sub_path(cr);
    // With y pointing down, growing angles turn clockwise, and each arc draws the straight edge
    // from the previous corner.
    cairo_arc(cr, rect.maxX() - r, rect.minY() + r, r, -quarter, 0);
    cairo_arc(cr, rect.maxX() - r, rect.maxY() - r, r, 0, quarter);
    cairo_arc(cr, rect.minX() + r, rect.maxY() - r, r, quarter, 2 * quarter);
    cairo_arc(cr, rect.minX() + r, rect.minY() + r, r, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

void fillRoundedRect(cairo_t* cr, const ui::Rect& rect, double radius, const ui::Color& color) {
    addRoundedRect(cr, rect, radius);
    setSourceColor(cr, color);
    cairo_fill(cr);
}

void clipToRoundedRect(cairo_t* cr, const ui::Rect& rect, double radius) {
    addRoundedRect(cr, rect, radius);
    cairo_clip(cr);
}

bool isInvertible(const ui::AffineTransform& t) {
    const double det = t.a * t.d - t.b * t.c;
    // The determinant is the factor by which area changes: scaling both axes by 0.5 gives 0.25 and
    // passes, by 0.00001 gives 1e-10 and fails. Taking its absolute value lets mirrored transforms
    // through.
    return std::isfinite(det) && std::abs(det) > kMinimumDeterminant && std::isfinite(t.tx) && std::isfinite(t.ty);
}

bool applyTransform(cairo_t* cr, const ui::AffineTransform& t) {
    if (!isInvertible(t))
        return false;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &matrix);
    return true;
}

void drawSurface(cairo_t* cr, cairo_surface_t* surface, int width, int height, const ui::Rect& dest) {
    if (width <= 0 || height <= 0 || dest.isEmpty())
        return;
    cairo_save(cr);
    cairo_translate(cr, dest.x(), dest.y());
    // One unit now equals one surface pixel: 200 pixels shown over 50 points give a factor of
    // 0.25.
    cairo_scale(cr, dest.width() / width, dest.height() / height);
    cairo_set_source_surface(cr, surface, 0, 0);
    // Pad, so that scaled edges do not fade into transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawImage(cairo_t* cr, const ui::Image& image, const ui::Rect& dest) {
    const int width = image.pixelWidth(), height = image.pixelHeight();
    if (width <= 0 || height <= 0 || dest.isEmpty())
        return;
    // Cairo only reads a source surface, so the image's own pixels are used without a copy.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels().data()));
    // The surface borrows the image's pixels, so it must not outlive the image.
    SurfacePtr surface(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, image.stride()));
    drawSurface(cr, surface.get(), width, height, dest);
}

}  // namespace render
