#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

typedef struct _GdkPixbuf GdkPixbuf;

namespace ui {

// A decoded picture: premultiplied ARGB32 pixels in native byte order (what Cairo paints as
// CAIRO_FORMAT_ARGB32), with a scale of pixels per point.
class Image {
public:
    static constexpr std::size_t defaultMaxPixels = 4096u * 4096u;

    // From the bundle's images, at the main screen's scale ("name@2x.png" has scale 2); the
    // same image for the same name. Nothing when missing or undecodable.
    static std::shared_ptr<Image> imageNamed(const std::string& name);
    // PNG, JPEG or GIF (first frame) bytes; nothing for anything else or above maxPixels.
    static std::shared_ptr<Image> fromData(std::string_view bytes, double scale = 1,
                                           std::size_t maxPixels = defaultMaxPixels);
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& file, double scale = 1);
    // Premultiplied ARGB32 pixels, row by row; nothing when the count does not match.
    static std::shared_ptr<Image> fromPixels(int width, int height, std::vector<std::uint32_t> pixels,
                                             double scale = 1);
    static std::shared_ptr<Image> fromPixbuf(const GdkPixbuf* pixbuf, double scale = 1);

    // Size in points.
    Size size() const { return { _width / _scale, _height / _scale }; }
    double scale() const { return _scale; }
    int pixelWidth() const { return _width; }
    int pixelHeight() const { return _height; }
    // Bytes per row of pixels().
    int stride() const { return _width * 4; }
    const std::vector<std::uint32_t>& pixels() const { return _pixels; }
    std::uint32_t pixelAt(int x, int y) const { return _pixels[static_cast<std::size_t>(y * _width + x)]; }
    // The bundle name it was loaded by, if any (so tests and logs can tell pictures apart).
    const std::optional<std::string>& name() const { return _name; }

    struct Private;
    Image(const Private&, int width, int height, std::vector<std::uint32_t> pixels, double scale);

private:
    int _width { 0 };
    int _height { 0 };
    double _scale { 1 };
    std::vector<std::uint32_t> _pixels;
    std::optional<std::string> _name;
};

}  // namespace ui
