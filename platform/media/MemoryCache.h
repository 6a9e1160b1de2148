#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ui {
class Image;
}

namespace media {

// Decoded pictures by URL, bounded by their decoded bytes; the least recently used go first.
// Safe to use from several threads at once.
class MemoryCache {
public:
    static constexpr std::size_t defaultMaxBytes = 64u * 1024 * 1024;

    explicit MemoryCache(std::size_t maxBytes = defaultMaxBytes) : _maxBytes(maxBytes) {}

    // Counts as a use.
    std::shared_ptr<ui::Image> find(const std::string& key);
    // A picture larger than the whole bound is not kept.
    void insert(const std::string& key, std::shared_ptr<ui::Image> image, std::size_t bytes);
    void clear();

    std::size_t totalBytes() const;
    std::size_t count() const;

private:
    struct Entry {
        std::string key;
        std::shared_ptr<ui::Image> image;
        std::size_t bytes { 0 };
    };
    using Order = std::list<Entry>;

    void eraseLocked(Order::iterator entry);

    mutable std::mutex _mutex;
    std::size_t _maxBytes;
    std::size_t _totalBytes { 0 };
    Order _order;  // most recently used first
    std::unordered_map<std::string, Order::iterator> _index;
};

}  // namespace media
