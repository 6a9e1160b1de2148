#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace media {

// Encoded pictures on disk, one file per URL. A file is named by the SHA-256 hex of the URL, so
// nothing a server sends ever becomes part of a path. Bounded by total size (the least recently
// written go first) and by age. Safe to use from several threads at once.
class DiskCache {
public:
    static constexpr std::uintmax_t defaultMaxBytes = 100u * 1024 * 1024;
    static constexpr std::chrono::hours defaultMaxAge { 24 * 7 };

    // An empty folder keeps nothing on disk.
    explicit DiskCache(std::filesystem::path folder = {}, std::uintmax_t maxBytes = defaultMaxBytes,
                       std::chrono::seconds maxAge = defaultMaxAge);

    // $MARLUNE_HOME/cache/images when MARLUNE_HOME is set, else $XDG_CACHE_HOME/marlune/images,
    // else ~/.cache/marlune/images; empty when none of these can be found.
    static std::filesystem::path defaultFolder();
    static std::string fileNameFor(std::string_view url);

    std::filesystem::path folder() const;
    // Moves the cache elsewhere (tests); writes stamped before the move are dropped.
    void setFolder(std::filesystem::path folder);
    std::filesystem::path pathFor(std::string_view url) const;

    // The bytes stored for the URL; nothing when absent, unreadable or expired (an expired file
    // is removed).
    std::optional<std::string> read(std::string_view url) const;

    // Stamped before a download starts: a write under a stamp older than the last clear() is
    // dropped, so a download that began before the clear does not bring its file back.
    std::uint64_t generation() const;
    // Writes through a temporary file and a rename, so a reader never sees half a file.
    bool write(std::string_view url, std::string_view bytes, std::uint64_t generation);
    bool write(std::string_view url, std::string_view bytes) { return write(url, bytes, generation()); }

    // Empties the folder at once by moving its files aside; deleting them (removeTrash) may run
    // later on another thread.
    void detachForClear();
    // Removes every folder that detachForClear has moved aside, including those of earlier runs.
    void removeTrash() const;

    std::uintmax_t totalBytes() const;

private:
    bool isExpired(const std::filesystem::path& file) const;
    bool isExpired(std::filesystem::file_time_type written) const;
    void trimLocked();
    void removeLeftoverTemporariesLocked() const;
    static std::string trashPrefix(const std::filesystem::path& folder);

    mutable std::mutex _mutex;
    std::filesystem::path _folder;
    std::uintmax_t _maxBytes;
    std::chrono::seconds _maxAge;
    std::uint64_t _generation { 0 };
    std::uint64_t _nextTrash { 0 };
    // Bytes known to be in the folder; nothing until the folder was first measured.
    std::optional<std::uintmax_t> _knownBytes;
};

}  // namespace media
