/*
 * Decides at each draw whether to use an image's own pixels or a smaller copy, stored by image
 * address and pixel size. A copy is stamped with the frame number when made or reused, and the end
 * of a frame reads those stamps to drop stale copies, then the oldest ones if the total is still
 * over budget. The byte total has to change with every insertion and removal, because trimming
 * relies on it.
 */
#include "platform/render/ImageSurfaceCache.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/ui/Image.h"

namespace render {

std::size_t ImageSurfaceCache::KeyHash::operator()(const Key& key) const {
    const std::size_t pointer = std::hash<const void*>()(key.image);
    return pointer ^ (static_cast<std::size_t>(key.width) * 73856093u) ^ (static_cast<std::size_t>(key.height) * 19349663u);
}

void ImageSurfaceCache::draw(cairo_t* cr, const std::shared_ptr<const ui::Image>& image, const ui::Rect& dest) {
    if (!image || dest.isEmpty())
        return;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // These are sizes in device pixels: 100 points at scale 2 make 200, so an image 400 wide
    // exceeds 300 and is resampled, while one 250 wide is not on that account. Absolute values
    // cover mirrored drawing.
    const double deviceWidth = dest.width() * std::abs(matrix.xx), deviceHeight = dest.height() * std::abs(matrix.yy);
    const bool muchSmaller = image->pixelWidth() > deviceWidth * kResampleRatio ||
                              image->pixelHeight() > deviceHeight * kResampleRatio;
    // Under rotation or shear, xx and yy alone no longer give the shown size.
    if (matrix.xy == 0 && matrix.yx == 0 && muchSmaller) {
        // The small subtraction keeps rounding noise from adding a pixel: 100.0000001 stays 100.
        const int width = std::max(1, static_cast<int>(std::ceil(deviceWidth - 1e-6)));
        const int height = std::max(1, static_cast<int>(std::ceil(deviceHeight - 1e-6)));
        if (auto* surface = resampled(image, width, height))
            return drawSurface(cr, surface, width, height, dest);
    }
    drawImage(cr, *image, dest);
}

cairo_surface_t* ImageSurfaceCache::resampled(const std::shared_ptr<const ui::Image>& image, int width, int height) {
    const Key key { image.get(), width, height };
    auto found = _entries.find(key);
    // The same address may belong to a newer image once the old one is gone.
    if (found != _entries.end() && found->second.image.lock() == image) {
        found->second.lastUsed = _frame;
        return found->second.surface.get();
    }
    // An entry still found here belongs to a destroyed image. It must go first, since emplace
    // would not replace it.
    if (found != _entries.end()) {
        _bytes -= found->second.bytes;
        _entries.erase(found);
    }
    auto surface = makeImageSurface(ui::Size { static_cast<double>(width), static_cast<double>(height) }, 1);
    if (!surface)
        return nullptr;
    {
        CairoPtr cr(cairo_create(surface.get()));
        drawImage(cr.get(), *image, ui::Rect(0, 0, width, height));
    }
    cairo_surface_flush(surface.get());
    const std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())) * height;
    auto* raw = surface.get();
    _entries.emplace(key, Entry { image, std::move(surface), bytes, _frame });
    _bytes += bytes;
    return raw;
}

void ImageSurfaceCache::endFrame() {
    std::erase_if(_entries, [this](const auto& item) {
        // A copy last used in frame 10 survives the end of frame 130 and goes in frame 131.
        const bool stale = item.second.lastUsed + kKeptFrames < _frame || item.second.image.expired();
        if (stale)
            _bytes -= item.second.bytes;
        return stale;
    });
    if (_bytes > kMaxBytes)
        trimToBudget();
}

void ImageSurfaceCache::trimToBudget() {
    std::vector<std::pair<std::uint64_t, Key>> byUse;
    for (const auto& [key, entry] : _entries)
        byUse.emplace_back(entry.lastUsed, key);
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Copies used in the current frame can go too when they alone exceed the budget.
    for (const auto& [used, key] : byUse) {
        if (_bytes <= kMaxBytes)
            break;
        auto found = _entries.find(key);
        _bytes -= found->second.bytes;
        _entries.erase(found);
    }
}

}  // namespace render
