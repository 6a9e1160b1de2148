#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/CairoDrawing.h"

namespace ui {
class Image;
}

namespace render {

// Pictures drawn much smaller than their pixels (thumbnails of large images) resampled once
// with a good filter at the size they are shown, so a frame draws them about one to one:
// resampling every frame would cost far more than everything else a list shows. An entry lives
// while its image does and while it is drawn; unused ones go after kKeptFrames frames, and the
// least recently used go once the copies pass kMaxBytes.
class ImageSurfaceCache {
public:
    static constexpr std::uint64_t kKeptFrames = 120;
    static constexpr std::size_t kMaxBytes = 64u << 20;
    // Drawn this many times smaller than its pixels or more, a picture is resampled.
    static constexpr double kResampleRatio = 1.5;

    // Draws the whole image scaled into `dest`, from a resampled copy when it is shown much
    // smaller than its pixels without rotation.
    void draw(cairo_t* cr, const std::shared_ptr<const ui::Image>& image, const ui::Rect& dest);

    // `image` at width x height pixels; nothing for sizes Cairo cannot make.
    cairo_surface_t* resampled(const std::shared_ptr<const ui::Image>& image, int width, int height);

    void beginFrame() { ++_frame; }
    void endFrame();
    std::size_t size() const { return _entries.size(); }

private:
    struct Key {
        const ui::Image* image;
        int width, height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        std::weak_ptr<const ui::Image> image;
        SurfacePtr surface;
        std::size_t bytes { 0 };
        std::uint64_t lastUsed { 0 };
    };

    void trimToBudget();

    std::unordered_map<Key, Entry, KeyHash> _entries;
    std::size_t _bytes { 0 };
    std::uint64_t _frame { 0 };
};

}  // namespace render
