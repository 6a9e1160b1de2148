#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace ui {
class Image;
}

namespace media {

// Turns downloaded or cached bytes into a picture. Only PNG, JPEG and GIF (its first frame) are
// accepted, recognised by their signature whatever the server calls them; a picture with more
// than maxPixels is refused before its pixels are allocated.
class ImageDecoder {
public:
    static constexpr std::size_t maxPixels = 4096u * 4096u;

    // Nothing for bytes that are not a whole picture of an accepted format.
    static std::shared_ptr<ui::Image> decode(std::string_view bytes);
    // The memory a decoded picture holds, as the memory cache counts it.
    static std::size_t decodedBytes(const ui::Image& image);
};

}  // namespace media
