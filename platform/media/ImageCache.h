#pragma once

#include <filesystem>

#include "platform/media/DiskCache.h"
#include "platform/media/MemoryCache.h"
#include "platform/media/WorkerPool.h"

namespace media {

// The loader's copies of pictures: decoded ones in memory, encoded ones on disk, and the worker
// threads that read the disk and download.
class ImageCache {
public:
    static ImageCache& shared();

    ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    void clearMemory();
    // The folder is empty when this returns; its old files are deleted on a worker. A download
    // that started before the call does not write its file afterwards.
    void clearDisk();

    MemoryCache& memory() { return _memory; }
    DiskCache& disk() { return _disk; }
    WorkerPool& workers() { return _workers; }

    // --- Tests ---
    // Keeps the disk copies in the given folder from now on and forgets the memory copies.
    void useFolder(std::filesystem::path folder);
    // Waits until the workers have nothing queued or running; false when they did not in time.
    bool waitUntilIdle(double seconds);

private:
    MemoryCache _memory;
    DiskCache _disk { DiskCache::defaultFolder() };
    // Last, so that its threads are joined before the caches they use go away.
    WorkerPool _workers;
};

}  // namespace media
