#include "platform/media/ImageCache.h"

#include "platform/foundation/RunLoop.h"

namespace media {

ImageCache& ImageCache::shared() {
    static ImageCache cache;
    return cache;
}

ImageCache::ImageCache() {
    // Workers post to the main loop until they are joined: the loop must be made first so that
    // it is destroyed after this cache at exit.
    fnd::RunLoop::main();
}

void ImageCache::clearMemory() {
    _memory.clear();
}

void ImageCache::clearDisk() {
    _disk.detachForClear();
    _workers.submit(WorkerPool::Lane::local, [this] { _disk.removeTrash(); });
}

void ImageCache::useFolder(std::filesystem::path folder) {
    _disk.setFolder(std::move(folder));
    _memory.clear();
}

bool ImageCache::waitUntilIdle(double seconds) {
    return _workers.waitUntilIdle(seconds);
}

}  // namespace media
