/*
 * Gets a picture for a view in up to three steps: the memory cache on the calling thread, the disk
 * on the local lane, then a download on the network lane. A worker step either hands on to the
 * next or calls deliver, which posts complete to the main loop. The table of waiting views stays
 * on the main thread; workers share just the request and the cache. A request is current while the
 * table still holds that very object for its view.
 */
#include "platform/media/ImageLoader.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/media/ImageCache.h"
#include "platform/net/FormRequest.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace media {

namespace {

// Counts the pixel storage alone: 5,000 elements of four bytes weigh 20,000 bytes against the
// memory bound.
std::size_t decodedBytes(const ui::Image& image) {
    return image.pixels().size() * sizeof(std::uint32_t);
}

}  // namespace

void setImage(const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
              const std::shared_ptr<ui::Image>& placeholder) {
    ImageLoader::shared().setImage(imageView, url, placeholder);
}

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader(ImageCache::shared());
    return loader;
}

void ImageLoader::setImage(const std::shared_ptr<ui::ImageView>& imageView, const std::string& url,
                           const std::shared_ptr<ui::Image>& placeholder) {
    if (!imageView)
        return;
    imageView->setImage(placeholder);
    // The same address again (a table reloading its rows) keeps the request already on its way.
    if (const auto found = _pending.find(imageView); found != _pending.end() && found->second->url == url)
        return;
    // The older request is retired before the checks below, so a refused address or a memory hit
    // also keeps its late reply off this view.
    supersede(imageView);
    if (!isFetchable(url))
        return;
    if (auto image = _cache.memory().find(url)) {
        imageView->setImage(std::move(image));
        return;
    }
    auto request = std::make_shared<Request>();
    request->url = url;
    request->imageView = imageView;
    _pending[imageView] = request;
    auto& cache = _cache;
    cache.workers().submit(WorkerPool::Lane::local, [&cache, request] { lookOnDisk(cache, request); });
}

// Only http and https are fetched: any other scheme (file:, ftp:, ...) would let a server's
// text reach beyond the web.
bool ImageLoader::isFetchable(const std::string& url) {
    const auto parsed = fnd::Url::parse(url);
    return parsed && (parsed->scheme() == "http" || parsed->scheme() == "https");
}

void ImageLoader::supersede(const std::shared_ptr<ui::ImageView>& imageView) {
    const auto found = _pending.find(imageView);
    if (found == _pending.end())
        return;
    // The flag spares the workers' effort but may be seen too late; removing the entry is what
    // stops complete from touching the view.
    found->second->superseded = true;
    _pending.erase(found);
}

void ImageLoader::lookOnDisk(ImageCache& cache, const RequestPtr& request) {
    if (request->superseded)
        return deliver(request, nullptr);
    // Stamped before the download can start, so a clear from now on keeps its file out.
    const auto generation = cache.disk().generation();
    // Stored bytes that do not decode fall through to the download, as if the file were absent.
    if (const auto bytes = cache.disk().read(request->url)) {
        if (auto image = ui::Image::fromData(*bytes))
            return deliver(request, std::move(image));
    }
    cache.workers().submit(WorkerPool::Lane::network,
                           [&cache, request, generation] { download(cache, request, generation); });
}

void ImageLoader::download(ImageCache& cache, const RequestPtr& request, std::uint64_t diskGeneration) {
    if (request->superseded)
        return deliver(request, nullptr);
    net::FormRequest get(request->url);
    get.setGet();
    get.startSynchronous();
    if (!get.succeeded())
        return deliver(request, nullptr);
    auto image = ui::Image::fromData(get.responseData());
    // Only pictures are kept on disk: what does not decode is never a cache hit.
    if (image)
        cache.disk().write(request->url, get.responseData(), diskGeneration);
    deliver(request, std::move(image));
}

void ImageLoader::deliver(const RequestPtr& request, std::shared_ptr<ui::Image> image) {
    fnd::RunLoop::main().post([request, image = std::move(image)] { shared().complete(request, image); });
}

void ImageLoader::complete(const RequestPtr& request, const std::shared_ptr<ui::Image>& image) {
    // Kept even for a superseded request, since a later call for the same URL can then use it.
    if (image)
        _cache.memory().insert(request->url, image, decodedBytes(*image));
    // The lookup works even after the view is gone, because owner_less orders by control block. If
    // the view moved from A to B meanwhile, the entry holds B's request, so A's reply stops here
    // and B keeps waiting.
    const auto found = _pending.find(request->imageView);
    if (found == _pending.end() || found->second != request)
        return;
    _pending.erase(found);
    const auto imageView = request->imageView.lock();
    if (image && imageView)
        imageView->setImage(image);
}

}  // namespace media
