/*
 * Keeps pictures in a list ordered by use, with an index of iterators into it for lookup by key.
 * List, index and byte total change together under one mutex.
 */
#include "platform/media/MemoryCache.h"

namespace media {

std::shared_ptr<ui::Image> MemoryCache::find(const std::string& key) {
    std::lock_guard lock(_mutex);
    const auto found = _index.find(key);
    if (found == _index.end())
        return nullptr;
    // Splicing moves the node without invalidating its iterator, so the index needs no update.
    _order.splice(_order.begin(), _order, found->second);
    return found->second->image;
}

void MemoryCache::insert(const std::string& key, std::shared_ptr<ui::Image> image, std::size_t bytes) {
    std::lock_guard lock(_mutex);
    if (const auto found = _index.find(key); found != _index.end())
        eraseLocked(found->second);
    if (!image || bytes > _maxBytes)
        return;
    // With a bound of 100, 90 held and 30 coming, entries leave from the back until at most 70
    // remain.
    while (_totalBytes + bytes > _maxBytes && !_order.empty())
        eraseLocked(std::prev(_order.end()));
    _order.push_front({ key, std::move(image), bytes });
    _index[key] = _order.begin();
    _totalBytes += bytes;
}

void MemoryCache::clear() {
    std::lock_guard lock(_mutex);
    _index.clear();
    _order.clear();
    _totalBytes = 0;
}

std::size_t MemoryCache::totalBytes() const {
    std::lock_guard lock(_mutex);
    return _totalBytes;
}

std::size_t MemoryCache::count() const {
    std::lock_guard lock(_mutex);
    return _order.size();
}

void MemoryCache::eraseLocked(Order::iterator entry) {
    _totalBytes -= entry->bytes;
    _index.erase(entry->key);
    _order.erase(entry);
}

}  // namespace media
