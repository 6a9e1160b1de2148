/*
 * Decodes pictures through a chain in which each step hands its result to the next: imageNamed,
 * fromFile, fromData, fromPixbuf, fromPixels. A null from one step is passed up as the result. The
 * pixel limit is enforced by a signal handler while the loader reads the header. Only imageNamed
 * keeps what it loads, in a process-wide map guarded by a mutex.
 */
#include "platform/ui/Image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <map>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"

namespace ui {

// Defined only here, so std::make_shared can reach the public constructor while code elsewhere
// cannot create the tag it needs.
struct Image::Private {};

namespace {

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// Goes by the leading signature bytes, not a file extension. The result is the loader type name
// passed to gdk-pixbuf, which limits decoding to these three formats.
const char* formatOf(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.starts_with("\xff\xd8\xff"))
        return "jpeg";
    if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))
        return "gif";
    return nullptr;
}

// Runs once the header is read, before pixel memory is taken; a zero size stops the loader.
void refuseOversized(GdkPixbufLoader* loader, int width, int height, gpointer maxPixels) {
    // Widened before multiplying, since the product of two large int sizes could overflow.
    // Negative sizes count as zero and are refused.
    const auto pixels = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    if (pixels == 0 || pixels > *static_cast<const std::size_t*>(maxPixels))
        gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// Adding 127 rounds to nearest: channel 201 at alpha 128 gives 25855 / 255 = 101, where plain
// truncation would give 100. At alpha 255 a channel is unchanged.
std::uint32_t premultiplied(const guchar* p, bool hasAlpha) {
    const std::uint32_t a = hasAlpha ? p[3] : 255;
    auto channel = [a](guchar c) { return (static_cast<std::uint32_t>(c) * a + 127) / 255; };
    return a << 24 | channel(p[0]) << 16 | channel(p[1]) << 8 | channel(p[2]);
}

// "arrow@2x.png" is drawn at two pixels per point.
double scaleOfFile(const std::filesystem::path& file) {
    // The stem has no extension, so the scale suffix is at its very end.
    const std::string stem = file.stem().string();
    if (stem.ends_with("@3x"))
        return 3;
    if (stem.ends_with("@2x"))
        return 2;
    return 1;
}

}  // namespace

// A scale of zero or below becomes 1, because size() divides by it.
Image::Image(const Private&, int width, int height, std::vector<std::uint32_t> pixels, double scale)
    : _width(width), _height(height), _scale(scale > 0 ? scale : 1), _pixels(std::move(pixels)) {}

std::shared_ptr<Image> Image::fromPixels(int width, int height, std::vector<std::uint32_t> pixels, double scale) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return nullptr;
    return std::make_shared<Image>(Private {}, width, height, std::move(pixels), scale);
}

std::shared_ptr<Image> Image::fromPixbuf(const GdkPixbuf* pixbuf, double scale) {
    if (!pixbuf || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
        return nullptr;
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (width <= 0 || height <= 0 || channels < (hasAlpha ? 4 : 3))
        return nullptr;
    // Rows may be padded, so each starts at y * rowstride rather than y * width * channels;
    // stepping by channels skips any extra bytes in a pixel.
    const guchar* rows = gdk_pixbuf_read_pixels(pixbuf);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] =
                premultiplied(rows + static_cast<std::ptrdiff_t>(y) * rowstride + x * channels, hasAlpha);
    return fromPixels(width, height, std::move(pixels), scale);
}

std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale, std::size_t maxPixels) {
    const char* format = formatOf(bytes);
    if (!format)
        return nullptr;
    GError* error = nullptr;
    std::unique_ptr<GdkPixbufLoader, Unref> loader(gdk_pixbuf_loader_new_with_type(format, &error));
    g_clear_error(&error);
    if (!loader)
        return nullptr;
    // Connected before the first write, because the signal fires as soon as the header is parsed.
    // The handler reads maxPixels through its address, which stays valid until this function
    // returns.
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(refuseOversized), &maxPixels);
    const bool written =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
    // GLib expects an empty error on entry, so it is cleared before the next call reuses it.
    g_clear_error(&error);
    // Closed in any case, so the loader does not complain when it is released.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), &error);
    g_clear_error(&error);
    // Data cut short may be accepted by the write and only be reported by the close, so both must
    // succeed.
    if (!written || !closed)
        return nullptr;
    // The loader owns this pixbuf; fromPixbuf copies the pixels out before the loader is released
    // on return.
    return fromPixbuf(gdk_pixbuf_loader_get_pixbuf(loader.get()), scale);
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& file, double scale) {
    auto bytes = fnd::readFileBytes(file);
    if (!bytes)
        return nullptr;
    return fromData(*bytes, scale);
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name) {
    auto path = fnd::Bundle::main().imagePath(name, fnd::Settings::current().screenScale());
    if (!path)
        return nullptr;
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::shared_ptr<Image>> loaded;
    // Held through decoding too, so two threads asking for one file get the same image; requests
    // for other files wait meanwhile.
    std::lock_guard lock(mutex);
    if (auto found = loaded.find(*path); found != loaded.end())
        return found->second;
    // Keyed by path, so two names that resolve to one file share the image and the name it was
    // first loaded by. A failure is not stored, and the next call tries again.
    auto image = fromFile(*path, scaleOfFile(*path));
    if (image) {
        image->_name = name;
        loaded[*path] = image;
    }
    return image;
}

}  // namespace ui
