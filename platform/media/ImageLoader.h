#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ui {
class Image;
class ImageView;
}

namespace media {

class ImageCache;

// Sets the image view's picture from a URL. The placeholder (which may be nothing) shows before
// this returns; a copy in memory replaces it at once; otherwise the disk copy or a download
// replaces it later, on the main loop. A later call for the same view supersedes this one, so a
// late reply never lands on a reused view. A missing or invalid URL, a failed download and bytes
// that are no picture all leave the placeholder, and nothing is reported. Main thread only.
void setImage(const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
              const std::shared_ptr<ui::Image>& placeholder);

// The image views waiting for a picture (main thread only). The workers' side of a request needs
// only the cache, which outlives the loader, so nothing a worker does touches a view or this.
class ImageLoader {
public:
    static ImageLoader& shared();

    void setImage(const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
                  const std::shared_ptr<ui::Image>& placeholder);
    std::size_t pendingCount() const { return _pending.size(); }

private:
    struct Request {
        std::string url;
        std::weak_ptr<ui::ImageView> imageView;
        // Set on the main thread when a newer call takes the view; workers skip what is left.
        std::atomic<bool> superseded { false };
    };
    using RequestPtr = std::shared_ptr<Request>;

    explicit ImageLoader(ImageCache& cache) : _cache(cache) {}

    static bool isFetchable(const std::string& url);
    void supersede(const std::shared_ptr<ui::ImageView>& imageView);
    static void lookOnDisk(ImageCache& cache, const RequestPtr& request);
    static void download(ImageCache& cache, const RequestPtr& request, std::uint64_t diskGeneration);
    static void deliver(const RequestPtr& request, std::shared_ptr<ui::Image> image);
    void complete(const RequestPtr& request, const std::shared_ptr<ui::Image>& image);

    ImageCache& _cache;
    std::map<std::weak_ptr<ui::ImageView>, RequestPtr, std::owner_less<>> _pending;
};

}  // namespace media
