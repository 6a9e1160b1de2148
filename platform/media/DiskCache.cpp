/*
 * Stores downloaded bytes as files named by the hash of their URL, bounded by total size and age.
 * A write goes to a temporary file first and becomes visible by a rename under the mutex, after
 * which the folder is trimmed if needed. The generation number ties a write to the folder state
 * its caller saw: clearing or changing the folder raises it, and writes carrying an older number
 * are refused. Clearing has two steps, a quick detachForClear under the lock and then a slow
 * removeTrash outside it. An empty folder path switches reads and writes off.
 */
#include "platform/media/DiskCache.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"

namespace media {

namespace fs = std::filesystem;

namespace {

// A SHA-256 digest is 32 bytes, written as two hex digits each.
constexpr std::size_t hashHexLength = 64;
// Trimming goes below the bound so that it does not run again at the very next write.
constexpr double trimTargetRatio = 0.9;
constexpr std::string_view temporaryPrefix = ".tmp-";
// Another process may be half-way through writing a younger one.
constexpr std::chrono::hours leftoverTemporaryAge { 1 };

// Must agree with fileNameFor, lower case included. Anything else in the folder, temporary files
// among it, is neither counted nor trimmed as a cached copy.
bool isCacheFileName(const std::string& name) {
    return name.size() == hashHexLength
        && std::all_of(name.begin(), name.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<fs::path> absoluteVariable(std::string_view name) {
    const auto value = fnd::Settings::processEnvironment(name);
    if (!value || value->empty())
        return std::nullopt;
    fs::path path(*value);
    // A relative value is treated as unset, since it would make the cache follow the working
    // directory.
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

struct Entry {
    fs::path path;
    fs::file_time_type written;
    std::uintmax_t bytes;
};

// Uses error codes throughout, so a missing or unreadable folder gives an empty list instead of an
// exception.
std::vector<Entry> listEntries(const fs::path& folder) {
    std::vector<Entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        if (!isCacheFileName(it->path().filename().string()) || !it->is_regular_file(entryError))
            continue;
        const auto written = it->last_write_time(entryError);
        const auto bytes = it->file_size(entryError);
        if (!entryError)
            entries.push_back({ it->path(), written, bytes });
    }
    return entries;
}

}  // namespace

DiskCache::DiskCache(fs::path folder, std::uintmax_t maxBytes, std::chrono::seconds maxAge)
    : _folder(std::move(folder)), _maxBytes(maxBytes), _maxAge(maxAge) {}

fs::path DiskCache::defaultFolder() {
    if (const auto home = absoluteVariable("MARLUNE_HOME"))
        return *home / "cache" / "images";
    if (const auto cache = absoluteVariable("XDG_CACHE_HOME"))
        return *cache / "marlune" / "images";
    if (const auto home = absoluteVariable("HOME"))
        return *home / ".cache" / "marlune" / "images";
    return {};
}

// Hashing gives every URL a name of fixed length without "/" or other awkward characters. A byte
// 0xaf becomes "af". An empty result means the digest failed, and callers then treat the URL as
// not cacheable.
std::string DiskCache::fileNameFor(std::string_view url) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    if (EVP_Digest(url.data(), url.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::string name;
    name.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        name.push_back(hex[digest[i] >> 4]);
        name.push_back(hex[digest[i] & 0x0f]);
    }
    return name;
}

fs::path DiskCache::folder() const {
    std::lock_guard lock(_mutex);
    return _folder;
}

fs::path DiskCache::pathFor(std::string_view url) const {
    const auto name = fileNameFor(url);
    const auto base = folder();
    if (name.empty() || base.empty())
        return {};
    return base / name;
}

std::optional<std::string> DiskCache::read(std::string_view url) const {
    const auto path = pathFor(url);
    if (path.empty())
        return std::nullopt;
    // A missing file also counts as expired, so an ordinary miss leaves through this branch, where
    // the remove simply finds nothing.
    if (isExpired(path)) {
        std::lock_guard lock(_mutex);
        std::error_code ignored;
        // Checked again under the lock: a writer may have just put a fresh copy in its place.
        if (isExpired(path))
            fs::remove(path, ignored);
        return std::nullopt;
    }
    return fnd::readFileBytes(path);
}

bool DiskCache::isExpired(const fs::path& file) const {
    std::error_code error;
    const auto written = fs::last_write_time(file, error);
    // A file whose time cannot be read is reported as expired, which read() turns into a miss.
    return error || isExpired(written);
}

bool DiskCache::isExpired(fs::file_time_type written) const {
    return fs::file_time_type::clock::now() - written > _maxAge;
}

// Take this number before starting the work that leads to write(), so that a clear in between is
// noticed.
std::uint64_t DiskCache::generation() const {
    std::lock_guard lock(_mutex);
    return _generation;
}

// The bytes are written and flushed outside the lock, so workers do not wait on each other's
// disk; only the rename, which makes the copy visible, is checked against clear() under it.
bool DiskCache::write(std::string_view url, std::string_view bytes, std::uint64_t generation) {
    const auto name = fileNameFor(url);
    fs::path folder;
    {
        std::lock_guard lock(_mutex);
        // A single item larger than the whole bound is refused, as storing it would push out
        // everything else.
        if (_folder.empty() || name.empty() || generation != _generation || bytes.size() > _maxBytes)
            return false;
        folder = _folder;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    // Flushed before the rename: after a power cut a copy is whole or absent, never cut short (a
    // cut PNG can still decode, showing a partial picture).
    const auto temporary = fnd::writeDurableTemporary(folder, temporaryPrefix, bytes);
    if (!temporary)
        return false;
    std::lock_guard lock(_mutex);
    // The folder may have been cleared or changed while the bytes were being written. If clearing
    // moved the folder away, the temporary file went with it and this remove finds nothing.
    if (generation != _generation || folder != _folder) {
        fs::remove(*temporary, error);
        return false;
    }
    const auto target = _folder / name;
    // Measured before the rename, which overwrites the old copy. On error file_size returns a huge
    // value, so hadFile decides whether it may be used.
    const auto replaced = fs::file_size(target, error);
    const bool hadFile = !error;
    fs::rename(*temporary, target, error);
    if (error) {
        fs::remove(*temporary, error);
        return false;
    }
    // Keeps the running total without listing the folder: 1000 known bytes, 300 replaced and 500
    // written give 1200. The min stops the unsigned subtraction from wrapping when the total has
    // drifted, for instance because another process wrote here. While the total is unknown,
    // trimLocked counts it.
    if (_knownBytes)
        *_knownBytes = *_knownBytes - std::min(*_knownBytes, hadFile ? replaced : 0) + bytes.size();
    trimLocked();
    return true;
}

// Runs when the folder is first written in this process and whenever the bound is passed: it also
// sweeps out expired copies nobody asked for again and temporary files a crash left behind.
void DiskCache::trimLocked() {
    // The caller holds the mutex. An unset total means the folder has not been counted yet and
    // forces a full pass.
    if (_knownBytes && *_knownBytes <= _maxBytes)
        return;
    removeLeftoverTemporariesLocked();
    auto entries = listEntries(_folder);
    std::erase_if(entries, [this](const Entry& entry) {
        std::error_code error;
        // An expired copy that could not be removed stays in the list, so its bytes still count
        // towards the total.
        return isExpired(entry.written) && fs::remove(entry.path, error);
    });
    std::uintmax_t total = 0;
    for (const auto& entry : entries)
        total += entry.bytes;
    if (total > _maxBytes) {
        // Oldest written goes first; reading a copy does not renew it. With a bound of 1000 the
        // target is 900, so copies of 400, 400 and 300 bytes lose only the oldest and end at 700.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.written < b.written; });
        const auto target = static_cast<std::uintmax_t>(static_cast<double>(_maxBytes) * trimTargetRatio);
        for (const auto& entry : entries) {
            if (total <= target)
                break;
            std::error_code error;
            // Only a successful removal lowers the total, so a copy that cannot be deleted makes
            // the loop go on to the next one.
            if (fs::remove(entry.path, error))
                total -= entry.bytes;
        }
    }
    _knownBytes = total;
}

void DiskCache::removeLeftoverTemporariesLocked() const {
    std::error_code error;
    for (fs::directory_iterator it(_folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        const auto written = it->last_write_time(entryError);
        // The prefix is the one write() gives its temporary files, and the age limit spares those
        // still being written.
        if (!entryError && it->path().filename().string().starts_with(temporaryPrefix)
            && fs::file_time_type::clock::now() - written > leftoverTemporaryAge)
            fs::remove(it->path(), entryError);
    }
}

// Renaming the folder costs about the same however many files it holds, so the lock is held
// briefly. Readers then miss at once, and removeTrash deletes the files later.
void DiskCache::detachForClear() {
    std::lock_guard lock(_mutex);
    // Raised before the early returns, so writes already under way are refused even when there is
    // no folder to move.
    ++_generation;
    _knownBytes = 0;
    if (_folder.empty())
        return;
    std::error_code error;
    if (!fs::exists(_folder, error))
        return;
    // The trash lies beside the folder, as in "images.trash-4242-1" for process 4242. Process id
    // and counter keep names apart when several clears come before the trash is removed.
    const auto trash = _folder.parent_path() / (trashPrefix(_folder) + std::to_string(getpid()) + "-" + std::to_string(++_nextTrash));
    fs::rename(_folder, trash, error);
    if (error) {
        // Could not move it aside (another file system?): empty it in place, still under the lock.
        for (const auto& entry : listEntries(_folder))
            fs::remove(entry.path, error);
        return;
    }
    fs::create_directories(_folder, error);
}

// Matches the prefix alone, so trash left by an earlier run or another process is deleted as well.
// The mutex is held just to copy the folder path, not during the deletion.
void DiskCache::removeTrash() const {
    const auto base = folder();
    if (base.empty())
        return;
    const auto prefix = trashPrefix(base);
    std::error_code error;
    for (fs::directory_iterator it(base.parent_path(), error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with(prefix)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

std::string DiskCache::trashPrefix(const fs::path& folder) {
    return folder.filename().string() + ".trash-";
}

void DiskCache::setFolder(fs::path folder) {
    std::lock_guard lock(_mutex);
    _folder = std::move(folder);
    ++_generation;
    // The new folder's size is unknown, so the next successful write counts and trims it. Files in
    // the old folder stay where they are.
    _knownBytes.reset();
}

// Counts afresh from disk instead of using the running total, and includes expired copies not yet
// removed.
std::uintmax_t DiskCache::totalBytes() const {
    std::uintmax_t total = 0;
    for (const auto& entry : listEntries(folder()))
        total += entry.bytes;
    return total;
}

}  // namespace media
